// The character pop-up menu that both character lists open with the right button, and the
// jump from an entry of the keep list or the relations lists to its character.
#include "main_window/form1.h"

namespace kova {

void TForm1::LBCharListMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at) {
    auto& list = static_cast<ui::ListBox&>(sender);
    if (button != ui::MouseButton::Right || list.itemIndex() < 0) return;
    bool onCharList = &list == LBCharList;
    MKeep->enabled = onCharList;
    MDelete->enabled = !onCharList;
    MExchange->enabled = CanExchange();
    MLoad->enabled = !Sealed();
    MSave->enabled = true;
    MSort->enabled = true;
    PMChar->Popup(list, at);
}

bool TForm1::CanExchange() const {
    if (state_.ListByName != 0) return false;
    if (LBCharList->itemIndex() < 0 || LBKeep->itemIndex() < 0) return false;
    return SelectedSlot(*LBCharList) != SelectedSlot(*LBKeep);
}

void TForm1::LBKeepDblClick(ui::Control& sender) {
    if (!ConfirmDiscard()) return;
    int slot = SelectedSlot(static_cast<ui::ListBox&>(sender));
    SelectSlot(*LBCharList, slot);
    if (slot >= 0) LoadSlot(slot);
    RefreshDumpDialog();
}

}  // namespace kova
