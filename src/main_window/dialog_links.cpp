// The main window's links to its dialogs: it makes them on first use, shows them and
// refreshes them when they are visible.
#include "dialogs/dump_dialog.h"
#include "dialogs/formation_dialog.h"
#include "dialogs/item_dialog.h"
#include "dialogs/profile_dialog.h"
#include "main_window/form1.h"

namespace kova {
namespace {

// A dialog is made on first use and gets its view then.
template <typename Dialog, typename... Main>
Dialog& MadeOnFirstUse(std::unique_ptr<Dialog>& dialog, AppState& state, ui::Desktop& desktop, Main&... main) {
    if (!dialog) {
        dialog = std::make_unique<Dialog>(state, desktop, main...);
        desktop.FormCreated(*dialog);
    }
    return *dialog;
}

}  // namespace

TForm2& TForm1::ItemDialog() { return MadeOnFirstUse(itemDialog_, state_, desktop(), *this); }

TForm3& TForm1::DumpDialog() { return MadeOnFirstUse(dumpDialog_, state_, desktop(), *this); }

void TForm1::LBHoldClick(ui::Control&) { RefreshItemDialog(); }

void TForm1::MItemEditClick(ui::Control*) {
    TForm2& dialog = ItemDialog();
    if (dialog.visible()) {
        dialog.FormShow();
        dialog.Show();  // to the front
    } else {
        dialog.Show();  // its showing fills it
    }
}

void TForm1::RefreshItemDialog() {
    if (itemDialog_ && itemDialog_->visible()) itemDialog_->FormShow();
}

void TForm1::RefreshItemGrid() {
    if (itemDialog_ && itemDialog_->visible()) itemDialog_->FillItemGrid();
}

void TForm1::BBDumpClick(ui::Control&) {
    if (TabNote->pageIndex() == ItemTablePage) {
        int number = SelectedTableItem();
        if (number != -1) ReadTableItem(number, state_.CurrentItem);  // a failed read keeps it
    } else if (TabNote->pageIndex() == BelongingsPage && LBHold->itemIndex() >= 0) {
        state_.CurrentItem = state_.CurrentChar.Held(LBHold->itemIndex() + 1);
    }
    ItemDialog();
    RefreshItemGrid();
    DumpDialog().Show();  // a dialog already shown comes to the front without a new fill
}

void TForm1::RefreshDumpDialog() {
    if (dumpDialog_ && dumpDialog_->visible()) dumpDialog_->FormShow();
}

TForm4& TForm1::ProfileDialog() { return MadeOnFirstUse(profileDialog_, state_, desktop()); }

TForm5& TForm1::FormationDialog() { return MadeOnFirstUse(formationDialog_, state_, desktop()); }

void TForm1::BBFormationClick(ui::Control&) { FormationDialog().Show(); }

}  // namespace kova
