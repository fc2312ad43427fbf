// The main window's dialogs: it makes each on first use, shows them (the buttons "ﾀﾞﾝﾌﾟ" and
// "ﾌｫｰﾒｰｼｮﾝ", the item menu's "詳細表示") and refreshes them while they are visible. It keeps
// the target the item and dump dialogs are opened on, which the window and its areas tell as
// their page and selections change; the dialogs know nothing else of the main window.
#pragma once

#include <functional>
#include <memory>

#include "dialogs/dialog_target.h"
#include "editing/app_state.h"
#include "ui/controls.h"
#include "ui/desktop.h"

namespace kova {

class ItemDialog;
class DumpDialog;
class ProfileDialog;
class FormationDialog;
class TableDialog;

class DialogLinks {
public:
    DialogLinks(AppState& state, ui::Desktop& desktop);
    ~DialogLinks();

    void BBDumpClick(ui::Control& sender);
    // What the main window shows now.
    void ShowingPage(DialogTarget::Page page) { target_.page = page; }
    void HeldLineSelected(int line) { target_.heldLine = line; }
    void TableItemSelected(int number) { target_.tableItem = number; }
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
    // Shows "一覧表" (read afresh when it already shows); `goToSlot` is its rows' way to a
    // character, given when it is made.
    void ShowTable(std::function<void(int slot)> goToSlot);
    TableDialog* TableIfMade() const { return tableDialog_.get(); }

private:
    AppState& state_;
    ui::Desktop& desktop_;
    DialogTarget target_;
    std::unique_ptr<ItemDialog> itemDialog_;
    std::unique_ptr<DumpDialog> dumpDialog_;
    std::unique_ptr<ProfileDialog> profileDialog_;
    std::unique_ptr<FormationDialog> formationDialog_;
    std::unique_ptr<TableDialog> tableDialog_;
};

}  // namespace kova
