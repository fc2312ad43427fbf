#include "main_window/held_items.h"

#include "dialogs/main_window_link.h"
#include "main_window/char_list.h"
#include "main_window/char_pages.h"
#include "main_window/dialog_links.h"
#include "main_window/item_table_page.h"
#include "main_window/page_words.h"
#include "main_window/relations_page.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova {

HeldItems::HeldItems(const HeldItemsControls& controls, AppState& state, const CharList& charList, CharPages& pages,
                     RelationsPage& relations, const ItemTablePage& itemTable, DialogLinks& dialogs)
    : HeldItemsControls(controls),
      state_(state),
      charList_(charList),
      pages_(pages),
      relations_(relations),
      itemTable_(itemTable),
      dialogs_(dialogs) {}

std::string HeldItems::HeldLine(int k, const std::string& name, std::int32_t number) {
    return FormatText("%3d: %s(%d)", {k, name, number});
}

bool HeldItems::OnItemTablePage() const { return TabNote.pageIndex() == MainWindowLink::ItemTablePageIndex; }

void HeldItems::FillHeldList() {
    const CharRecord& r = state_.CurrentChar;
    int heldLine = LBHold.itemIndex();
    LBHold.BeginUpdate();
    LBHold.Clear();
    for (int k = 1; k <= CharRecord::HeldCount; ++k) {
        ItemRecord item = r.Held(k);
        LBHold.Add(HeldLine(k, ShownItemName(item), item.ItemNumber()));
    }
    LBHold.SetItemIndex(heldLine);
    LBHold.EndUpdate();
}

void HeldItems::LBHoldClick(ui::Control&) { dialogs_.RefreshItemDialog(); }

void HeldItems::MItemEditClick(ui::Control*) { dialogs_.ShowItemDialog(); }

void HeldItems::LBHoldMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at) {
    if (button != ui::MouseButton::Right) return;
    PMItem.Popup(sender, at);
}

void HeldItems::PMItemPopup() {
    for (ui::MenuItem* item : {&MItemCopy, &MItemPaste, &MItemDel, &MItemEdit}) item->enabled = false;
    if (OnItemTablePage()) {
        if (itemTable_.HasSelectedItem()) MItemCopy.enabled = MItemEdit.enabled = true;
    } else if (LBHold.itemIndex() >= 0) {
        for (ui::MenuItem* item : {&MItemCopy, &MItemPaste, &MItemDel, &MItemEdit}) item->enabled = true;
    }
    if (itemTable_.Sealed()) MItemCopy.enabled = MItemPaste.enabled = false;
}

void HeldItems::MItemCopyClick() {
    if (OnItemTablePage()) {
        int number = itemTable_.SelectedTableItem();
        if (number != -1) itemTable_.ReadTableItem(number, state_.ItemClipboard);  // a failed read keeps the clipboard
        return;
    }
    int line = LBHold.itemIndex();
    if (line < 0) return;
    // Held items change only through the item commands, which write the record at once.
    state_.ItemClipboard = state_.CurrentChar.Held(line + 1);
}

void HeldItems::MItemPasteClick() {
    int line = LBHold.itemIndex();
    if (line < 0) return;
    const int k = line + 1;
    const CharRecord before = state_.CurrentChar;
    state_.CurrentChar.SetHeld(k, state_.ItemClipboard);
    const ItemRecord& pasted = state_.ItemClipboard;
    // The name is shown even for an empty item until the refill shows "[なし]".
    ReplaceHeldEntries(k, HeldLine(k, pasted.ItemName(), pasted.ItemNumber()), pasted.ItemName());
    AfterHeldItemChange(before);
}

void HeldItems::MItemDelClick() {
    int line = LBHold.itemIndex();
    if (line < 0) return;
    const int k = line + 1;
    const CharRecord before = state_.CurrentChar;
    // -1 alone empties the place; the other words stay as they were.
    ItemRecord item = state_.CurrentChar.Held(k);
    item.SetItemNumber(-1);
    state_.CurrentChar.SetHeld(k, item);
    const std::string none = Cp932(kNothingHeld);
    ReplaceHeldEntries(k, HeldLine(k, none, -1), none);
    AfterHeldItemChange(before);
}

void HeldItems::ReplaceHeldEntries(int k, const std::string& line, const std::string& name) {
    LBHold.SetEntry(k - 1, line);
    pages_.ReplaceEquipEntry(k, name);
}

void HeldItems::AfterHeldItemChange(const CharRecord& before) {
    state_.Modified = true;
    int slot = charList_.SelectedSlot();
    if (slot >= 0) {
        pages_.GatherPages();  // edits still standing in the page controls reach the record first
        relations_.RecomputeDerived();
        pages_.FillPages(slot);
    }
    state_.History.Record(before, state_.CurrentChar);
}

}  // namespace kova
