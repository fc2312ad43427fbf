#include "main_window/dialog_links.h"

#include <utility>

#include "dialogs/dump_dialog.h"
#include "dialogs/formation_dialog.h"
#include "dialogs/item_dialog.h"
#include "dialogs/profile_dialog.h"
#include "dialogs/table_dialog.h"

namespace kova {
namespace {

// A dialog is made on first use and gets its view then.
template <typename Dialog, typename... Target>
Dialog& MadeOnFirstUse(std::unique_ptr<Dialog>& dialog, AppState& state, ui::Desktop& desktop, Target&... target) {
    if (!dialog) {
        dialog = std::make_unique<Dialog>(state, desktop, target...);
        desktop.FormCreated(*dialog);
    }
    return *dialog;
}

}  // namespace

DialogLinks::DialogLinks(AppState& state, ui::Desktop& desktop) : state_(state), desktop_(desktop) {
    // An undo or a redo shows the record as it stood, in the dialogs too, and the dump's Apply
    // the item buffer it wrote. Other changes leave them as they are, keeping what was typed
    // into them: their own guards refuse to write over a record changed since their fill.
    state_.Session.Subscribe([this](EditSession::Notice notice) {
        if (notice == EditSession::Notice::Restored) {
            RefreshItemDialog();
            RefreshDumpDialog();
        } else if (notice == EditSession::Notice::Edited &&
                   state_.Session.LastEdit().edit == EditSession::Edit::DumpApplied) {
            RefreshItemGrid();
        }
    });
}

DialogLinks::~DialogLinks() = default;

ItemDialog& DialogLinks::Item() { return MadeOnFirstUse(itemDialog_, state_, desktop_, std::as_const(target_)); }

DumpDialog& DialogLinks::Dump() { return MadeOnFirstUse(dumpDialog_, state_, desktop_, std::as_const(target_)); }

ProfileDialog& DialogLinks::Profile() { return MadeOnFirstUse(profileDialog_, state_, desktop_); }

FormationDialog& DialogLinks::Formation() { return MadeOnFirstUse(formationDialog_, state_, desktop_); }

void DialogLinks::ShowItemDialog() {
    ItemDialog& dialog = Item();
    if (dialog.visible()) {
        dialog.FormShow();
        dialog.Show();  // to the front
    } else {
        dialog.Show();  // its showing fills it
    }
}

void DialogLinks::RefreshItemDialog() {
    if (itemDialog_ && itemDialog_->visible()) itemDialog_->FormShow();
}

void DialogLinks::RefreshItemGrid() {
    if (itemDialog_ && itemDialog_->visible()) itemDialog_->RefillFromCurrentItem();
}

void DialogLinks::RefreshDumpDialog() {
    if (dumpDialog_ && dumpDialog_->visible()) dumpDialog_->FormShow();
}

void DialogLinks::BBDumpClick(ui::Control&) {
    if (target_.page == DialogTarget::Page::ItemTable) {
        if (target_.tableItem != -1)
            state_.Catalogue.ReadItem(target_.tableItem, state_.CurrentItem);  // a failed read keeps it
    } else if (target_.page == DialogTarget::Page::Belongings && target_.heldLine >= 0) {
        state_.CurrentItem = state_.Session.Record().Held(target_.heldLine + 1);
    }
    RefreshItemGrid();
    Dump().Show();  // a dialog already shown comes to the front without a new fill
}

void DialogLinks::BBFormationClick(ui::Control&) { Formation().Show(); }

void DialogLinks::ShowTable(std::function<void(int slot)> goToSlot) {
    TableDialog& table = MadeOnFirstUse(tableDialog_, state_, desktop_, goToSlot);
    if (table.visible()) table.Refill(true);
    table.Show();  // a first showing reads it
}

}  // namespace kova
