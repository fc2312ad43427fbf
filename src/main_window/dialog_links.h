// The main window's dialogs: it makes each on first use, shows them (the buttons "ﾀﾞﾝﾌﾟ" and
// "ﾌｫｰﾒｰｼｮﾝ", the item menu's "詳細表示") and refreshes them while they are visible. The
// dialogs see the main window through its MainWindowLink only.
#pragma once

#include <memory>

#include "dialogs/main_window_link.h"
#include "editing/app_state.h"
#include "ui/controls.h"
#include "ui/desktop.h"

namespace kova {

class ItemDialog;
class DumpDialog;
class ProfileDialog;
class FormationDialog;

class DialogLinks {
public:
    DialogLinks(AppState& state, ui::Desktop& desktop, MainWindowLink& main);
    ~DialogLinks();

    void BBDumpClick(ui::Control& sender);
    void BBFormationClick(ui::Control& sender);

    ItemDialog& Item();
    DumpDialog& Dump();
    ProfileDialog& Profile();
    FormationDialog& Formation();
    bool HasItemDialog() const { return itemDialog_ != nullptr; }
    bool HasDumpDialog() const { return dumpDialog_ != nullptr; }

    // Shows the item dialog, or fills it again and brings it to the front.
    void ShowItemDialog();
    // FormShow of the item dialog when it is visible.
    void RefreshItemDialog();
    // Its grid refilled from CurrentItem when it is visible.
    void RefreshItemGrid();
    // The dump's fill when it is visible.
    void RefreshDumpDialog();

private:
    AppState& state_;
    ui::Desktop& desktop_;
    MainWindowLink& main_;
    std::unique_ptr<ItemDialog> itemDialog_;
    std::unique_ptr<DumpDialog> dumpDialog_;
    std::unique_ptr<ProfileDialog> profileDialog_;
    std::unique_ptr<FormationDialog> formationDialog_;
};

}  // namespace kova
