// The main window's dialogs: it makes each on first use, shows them (the buttons "ﾀﾞﾝﾌﾟ" and
// "ﾌｫｰﾒｰｼｮﾝ", the item menu's "詳細表示") and refreshes them while they are visible. The
// dialogs see the main window through its MainWindowLink only.
#pragma once

#include <memory>

#include "dialogs/app_state.h"
#include "dialogs/main_window_link.h"
#include "ui/controls.h"
#include "ui/desktop.h"

namespace kova {

class TForm2;
class TForm3;
class TForm4;
class TForm5;

class DialogLinks {
public:
    DialogLinks(AppState& state, ui::Desktop& desktop, MainWindowLink& main);
    ~DialogLinks();

    void BBDumpClick(ui::Control& sender);
    void BBFormationClick(ui::Control& sender);

    TForm2& ItemDialog();
    TForm3& DumpDialog();
    TForm4& ProfileDialog();
    TForm5& FormationDialog();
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
    std::unique_ptr<TForm2> itemDialog_;
    std::unique_ptr<TForm3> dumpDialog_;
    std::unique_ptr<TForm4> profileDialog_;
    std::unique_ptr<TForm5> formationDialog_;
};

}  // namespace kova
