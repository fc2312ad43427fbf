/*
 * Shows the held items and the five equipment lists chosen from them, and runs the item menu.
 * Commands and choices go to the edit session; the display is then updated from the session's
 * notices, either by a full refill or by changing the entries of one item. The menu is shared with
 * the item catalogue: menuTableItem_ has a value when the catalogue opened it and is empty when
 * the held list did, so it must be set before the menu pops up. The dialogs are told the selected
 * line before they are shown or refreshed.
 */
#include "main_window/held_items.h"

#include "main_window/dialog_links.h"
#include "main_window/page_label.h"
#include "main_window/page_words.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova {

HeldItems::HeldItems(ui::Form& form, ui::TabPage& page, AppState& state, DialogLinks& dialogs)
    : state_(state), dialogs_(dialogs), LBHold(form.Add<ui::ListBox>("LBHold", &page, ui::Rect{12, 4, 209, 201})) {
    const char* names[] = {"CBWeapon", "CBShield", "CBHelmet", "CBArmour", "CBMisc"};
    for (int place = 0; place < CharRecord::EquipCount; ++place) {
        auto& list = form.Add<ui::ComboBox>(names[place], &page, ui::Rect{76, 208 + 20 * place, 145, 20});
        list.dropDownCount = 17;
        // The handlers below keep a reference to this element, so the elements of equipLists_ must
        // stay where they are for as long as the lists can call them.
        equipLists_[static_cast<std::size_t>(place)] = {&list, &char_field::Equip, place};
        // A choice is typing until the list is left, which commits it while the pages stand for
        // a character of the list.
        const FieldControl& bound = equipLists_[static_cast<std::size_t>(place)];
        // The value is gathered over the session's record, so a list with no selection gives the
        // bytes already stored.
        list.OnChange.Set([this, &bound](ui::Control&) {
            state_.Session.FieldTyped(ValueOf(bound, state_.Session.Record()));
        });
        list.OnExit.Set([this, &bound](ui::Control&) {
            if (state_.EditedSlot() >= 0) state_.Session.LeaveField(ValueOf(bound, state_.Session.Record()));
        });
    }
    AddLabel(form, &page, "装備：", 12, 212);
    for (int i = 0; i < 5; ++i) AddLabel(form, &page, kEquipPlaces[static_cast<std::size_t>(i)], 52, 212 + 20 * i);
    BuildMenu(form);

    LBHold.OnMouseUp.Set([this](ui::Control& sender, ui::MouseButton button, ui::Point at) {
        LBHoldMouseUp(sender, button, at);
    });
    LBHold.OnClick.Set([this](ui::Control& sender) { LBHoldClick(sender); });
    LBHold.OnDblClick.Set([this](ui::Control& sender) { MItemEditClick(&sender); });
    // An edit marked pastThePages changes just the entries of its place. Every other notice,
    // including other edits, rebuilds all the lists from the record.
    state_.Session.Subscribe([this](EditSession::Notice notice) {
        const EditSession::EditDetail& edit = state_.Session.LastEdit();
        if (notice == EditSession::Notice::Edited && edit.pastThePages)
            ShowHeldItem(edit.place, edit.edit == EditSession::Edit::HeldItemRemoved);
        else
            FillHeldItems();
    });
}

void HeldItems::BuildMenu(ui::Form& form) {
    PMItem = &form.AddMenu("PMItem");
    MItemCopy = &PMItem->AddItem("MItemCopy", Cp932("コピー"));
    MItemPaste = &PMItem->AddItem("MItemPaste", Cp932("貼り付け"));
    MItemDel = &PMItem->AddItem("MItemDel", Cp932("削除"));
    MItemEdit = &PMItem->AddItem("MItemEdit", Cp932("詳細表示"));
    PMItem->OnPopup.Set([this](ui::PopupMenu&) { PMItemPopup(); });
    MItemCopy->OnClick.Set([this](ui::MenuItem&) { MItemCopyClick(); });
    MItemPaste->OnClick.Set([this](ui::MenuItem&) { MItemPasteClick(); });
    MItemDel->OnClick.Set([this](ui::MenuItem&) { MItemDelClick(); });
    // The menu passes no sender, so the dialogs keep the target they were last told instead of
    // taking the line of LBHold, which may not be the list the menu was opened on.
    MItemEdit->OnClick.Set([this](ui::MenuItem&) { MItemEditClick(nullptr); });
}

// `k` counts from 1, as the record's held items do, while list lines count from 0.
std::string HeldItems::HeldLine(int k, const std::string& name, std::int32_t number) {
    return FormatText("%3d: %s(%d)", {k, name, number});
}

void HeldItems::FillHeldItems() {
    const CharRecord& r = state_.Session.Record();
    // Clearing loses the selection, so it is saved first. The refill adds HeldCount lines again,
    // empty places included, so the same index means the same place.
    int heldLine = LBHold.itemIndex();
    LBHold.BeginUpdate();
    LBHold.Clear();
    for (int k = 1; k <= CharRecord::HeldCount; ++k) {
        ItemRecord item = r.Held(k);
        LBHold.Add(HeldLine(k, ShownItemName(item), item.ItemNumber()));
    }
    LBHold.SetItemIndex(heldLine);
    LBHold.EndUpdate();

    // The equipment lists are built from the held items, and a list's selection must refer
    // to its new entries.
    for (const FieldControl& bound : equipLists_) {
        auto& list = static_cast<ui::ComboBox&>(*bound.control);
        list.BeginUpdate();
        list.Clear();
        // This first entry takes index 0, which puts held item k at entry k in each equipment
        // list.
        list.Add(Cp932(kNotEquipped));
        for (int k = 1; k <= CharRecord::HeldCount; ++k) list.Add(ShownItemName(r.Held(k)));
        list.EndUpdate();
        // Must follow the adding of entries: an index beyond the list's count would select
        // nothing.
        FillField(bound, r);
    }
}

// A click from another list refreshes the item dialog too but leaves the held line as it was.
void HeldItems::LBHoldClick(ui::Control& sender) {
    if (&sender == &LBHold) dialogs_.HeldLineSelected(LBHold.itemIndex());
    dialogs_.RefreshItemDialog();
}

void HeldItems::MItemEditClick(ui::Control* sender) {
    if (sender == &LBHold) dialogs_.HeldLineSelected(LBHold.itemIndex());
    dialogs_.ShowItemDialog();
}

void HeldItems::LBHoldMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at) {
    dialogs_.HeldLineSelected(LBHold.itemIndex());  // a right click marks a line
    if (button != ui::MouseButton::Right) return;
    // Emptied before the popup, since PMItemPopup and the commands read it to learn which list the
    // menu is for.
    menuTableItem_.reset();
    PMItem->Popup(sender, at);
}

// `tableItem` is the catalogue's selected record number, or -1 for none, in which case the menu
// opens with its items disabled.
void HeldItems::CatalogueMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at, int tableItem) {
    if (button != ui::MouseButton::Right) return;
    menuTableItem_ = tableItem;
    PMItem->Popup(sender, at);
}

// Starts from everything disabled and enables what the source allows: copy and details for a
// catalogue item, all four for a held line. The seal is tested last because it overrides both,
// leaving a held line with delete and details.
void HeldItems::PMItemPopup() {
    for (ui::MenuItem* item : {MItemCopy, MItemPaste, MItemDel, MItemEdit}) item->enabled = false;
    if (OnItemTablePage()) {
        if (*menuTableItem_ != -1) MItemCopy->enabled = MItemEdit->enabled = true;
    } else if (LBHold.itemIndex() >= 0) {
        for (ui::MenuItem* item : {MItemCopy, MItemPaste, MItemDel, MItemEdit}) item->enabled = true;
    }
    if (state_.Catalogue.Sealed()) MItemCopy->enabled = MItemPaste->enabled = false;
}

void HeldItems::MItemCopyClick() {
    if (OnItemTablePage()) {
        int number = *menuTableItem_;
        if (number != -1) state_.Catalogue.ReadItem(number, state_.ItemClipboard);  // a failed read keeps the clipboard
        return;
    }
    int line = LBHold.itemIndex();
    if (line < 0) return;
    // Held items change only through the item commands, which commit at once.
    state_.ItemClipboard = state_.Session.Record().Held(line + 1);
}

// The clipboard item replaces the one at the selected line. The last argument tells the session
// whether a character of the list is being edited; the display changes through the notice, not
// here.
void HeldItems::MItemPasteClick() {
    int line = LBHold.itemIndex();
    if (line < 0) return;
    state_.Session.PutHeldItem(line + 1, state_.ItemClipboard, state_.EditedSlot() >= 0);
}

void HeldItems::MItemDelClick() {
    int line = LBHold.itemIndex();
    if (line < 0) return;
    state_.Session.RemoveHeldItem(line + 1, state_.EditedSlot() >= 0);
}

void HeldItems::ShowHeldItem(int k, bool removed) {
    // With no character selected only the place's own entries change. A pasted item shows its
    // name even when empty, where no refill follows to show "[なし]".
    const ItemRecord item = state_.Session.Record().Held(k);
    const std::string shownName = removed ? Cp932(kNothingHeld) : item.ItemName();
    // The two kinds of list are offset by one: for k = 3 the held line is index 2, while the
    // equipment entry is index 3, after "not equipped".
    LBHold.SetEntry(k - 1, HeldLine(k, shownName, item.ItemNumber()));
    for (const FieldControl& bound : equipLists_) {
        auto& list = static_cast<ui::ComboBox&>(*bound.control);
        // Before their first fill the equipment lists lack these entries, so a missing one is
        // skipped.
        if (k < list.Count()) list.SetEntry(k, shownName);
    }
}

}  // namespace kova
