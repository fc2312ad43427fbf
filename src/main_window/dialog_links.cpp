// The main window's links to its dialogs: it makes them on first use, shows them and
// refreshes them when they are visible.
#include "dialogs/dump_dialog.h"
#include "dialogs/formation_dialog.h"
#include "dialogs/item_dialog.h"
#include "main_window/form1.h"

namespace kova {
namespace {

constexpr int kBelongingsPage = 2;
constexpr int kItemTablePage = 4;

}  // namespace

TForm2& TForm1::ItemDialog() {
    if (!itemDialog_) {
        itemDialog_ = std::make_unique<TForm2>(state_, desktop(), *this);
        desktop().FormCreated(*itemDialog_);
    }
    return *itemDialog_;
}

TForm3& TForm1::DumpDialog() {
    if (!dumpDialog_) {
        dumpDialog_ = std::make_unique<TForm3>(state_, desktop(), *this);
        desktop().FormCreated(*dumpDialog_);
    }
    return *dumpDialog_;
}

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
    if (TabNote->pageIndex() == kItemTablePage) {
        int number = SelectedTableItem();
        if (number != -1) ReadTableItem(number, state_.CurrentItem);  // a failed read keeps it
    } else if (TabNote->pageIndex() == kBelongingsPage && LBHold->itemIndex() >= 0) {
        state_.CurrentItem = state_.CurrentChar.Held(LBHold->itemIndex() + 1);
    }
    ItemDialog();
    RefreshItemGrid();
    DumpDialog().Show();  // a dialog already shown comes to the front without a new fill
}

void TForm1::RefreshDumpDialog() {
    if (dumpDialog_ && dumpDialog_->visible()) dumpDialog_->FormShow();
}

TForm5& TForm1::FormationDialog() {
    if (!formationDialog_) {
        formationDialog_ = std::make_unique<TForm5>(state_, desktop());
        desktop().FormCreated(*formationDialog_);
    }
    return *formationDialog_;
}

void TForm1::BBFormationClick(ui::Control&) { FormationDialog().Show(); }

}  // namespace kova
