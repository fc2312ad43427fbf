// The held items on "持ち物" and the item pop-up menu: copy a held item or a catalogue item
// into the item clipboard, paste it over a held item, delete one.
#include "formats/cp932.h"
#include "formats/format_text.h"
#include "main_window/form1.h"

namespace kova {

std::string TForm1::HeldLine(int k, const std::string& name, std::int32_t number) {
    return FormatText("%3d: %s(%d)", {k, name, number});
}

void TForm1::WireHeldItems() {
    LBHold->OnMouseUp.Set([this](ui::Control& sender, ui::MouseButton button, ui::Point at) {
        LBHoldMouseUp(sender, button, at);
    });
    LBHold->OnClick.Set([this](ui::Control& sender) { LBHoldClick(sender); });
    LBHold->OnDblClick.Set([this](ui::Control& sender) { MItemEditClick(&sender); });
    PMItem->OnPopup.Set([this](ui::PopupMenu&) { PMItemPopup(); });
    MItemCopy->OnClick.Set([this](ui::MenuItem&) { MItemCopyClick(); });
    MItemPaste->OnClick.Set([this](ui::MenuItem&) { MItemPasteClick(); });
    MItemDel->OnClick.Set([this](ui::MenuItem&) { MItemDelClick(); });
    MItemEdit->OnClick.Set([this](ui::MenuItem&) { MItemEditClick(nullptr); });
}

void TForm1::LBHoldMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at) {
    if (button != ui::MouseButton::Right) return;
    PMItem->Popup(sender, at);
}

void TForm1::PMItemPopup() {
    for (ui::MenuItem* item : {MItemCopy, MItemPaste, MItemDel, MItemEdit}) item->enabled = false;
    if (TabNote->pageIndex() == ItemTablePage) {
        if (LBItemList->itemIndex() >= 0) MItemCopy->enabled = MItemEdit->enabled = true;
    } else if (LBHold->itemIndex() >= 0) {
        for (ui::MenuItem* item : {MItemCopy, MItemPaste, MItemDel, MItemEdit}) item->enabled = true;
    }
    if (Sealed()) MItemCopy->enabled = MItemPaste->enabled = false;
}

void TForm1::MItemCopyClick() {
    if (TabNote->pageIndex() == ItemTablePage) {
        int number = SelectedTableItem();
        if (number != -1) ReadTableItem(number, state_.ItemClipboard);  // a failed read keeps the clipboard
        return;
    }
    int line = LBHold->itemIndex();
    if (line < 0) return;
    // Held items change only through the item commands, which write the record at once.
    state_.ItemClipboard = state_.CurrentChar.Held(line + 1);
}

void TForm1::MItemPasteClick() {
    int line = LBHold->itemIndex();
    if (line < 0) return;
    const int k = line + 1;
    state_.CurrentChar.SetHeld(k, state_.ItemClipboard);
    const ItemRecord& pasted = state_.ItemClipboard;
    // The name is shown even for an empty item until the refill shows "[なし]".
    ReplaceHeldEntries(k, HeldLine(k, pasted.ItemName(), pasted.ItemNumber()), pasted.ItemName());
    AfterHeldItemChange();
}

void TForm1::MItemDelClick() {
    int line = LBHold->itemIndex();
    if (line < 0) return;
    const int k = line + 1;
    // -1 alone empties the place; the other words stay as they were.
    ItemRecord item = state_.CurrentChar.Held(k);
    item.SetItemNumber(-1);
    state_.CurrentChar.SetHeld(k, item);
    const std::string none = Cp932("[なし]");
    ReplaceHeldEntries(k, HeldLine(k, none, -1), none);
    AfterHeldItemChange();
}

void TForm1::ReplaceHeldEntries(int k, const std::string& line, const std::string& name) {
    LBHold->SetEntry(k - 1, line);
    for (ui::ComboBox* list : EquipLists())
        if (k < list->Count()) list->SetEntry(k, name);
}

void TForm1::AfterHeldItemChange() {
    state_.Modified = true;
    int slot = SelectedSlot(*LBCharList);
    if (slot < 0) return;
    GatherPages();  // edits still standing in the page controls reach the record first
    RecomputeDerived();
    FillPages(slot);
}

}  // namespace kova
