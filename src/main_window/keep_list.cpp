// The keep list below the character list, the exchange of two slots in the file, the
// character pop-up menu that both lists open with the right button, and the jump from an
// entry of the keep list or the relations lists to its character.
#include "formats/cp932.h"
#include "formats/save_data_file.h"
#include "main_window/form1.h"
#include "main_window/write_back_messages.h"

namespace kova {

void TForm1::WireKeepList() {
    LBCharList->OnDblClick.Set([this](ui::Control&) { MKeepClick(); });
    MKeep->OnClick.Set([this](ui::MenuItem&) { MKeepClick(); });
    MDelete->OnClick.Set([this](ui::MenuItem&) { MDeleteClick(); });
    MExchange->OnClick.Set([this](ui::MenuItem&) { MExchangeClick(); });
}

void TForm1::MKeepClick() {
    int index = LBCharList->itemIndex();
    if (index >= 0) LBKeep->Add(LBCharList->Entry(index));  // sorted in; the same entry may stand twice
}

void TForm1::MDeleteClick() {
    int index = LBKeep->itemIndex();
    if (index >= 0) LBKeep->Delete(index);
}

void TForm1::MExchangeClick() {
    if (!ConfirmDiscard()) return;
    const int a = SelectedSlot(*LBCharList);
    const int kept = LBKeep->itemIndex();
    if (a < 0 || kept < 0) return;
    const int b = SlotOfEntry(LBKeep->Entry(kept));
    if (!IsSlotNumber(b)) return;
    if (!ListMatchesSaveData()) {
        // The slots of the lists are those of another file than the one now named.
        ReportListFromOtherFile(desktop());
        return;
    }
    FileError error =
        SwapSlots(state_.Saves, state_.SaveDataPath, a, b, state_.ScratchChar, state_.SwapChar, &state_.SlotsAsRead);
    if (error == FileError::ChangedOnDisk) {
        if (!ConfirmOverwriteChanged(desktop())) return;
        error = SwapSlots(state_.Saves, state_.SaveDataPath, a, b, state_.ScratchChar, state_.SwapChar);
    }
    if (error != FileError::None) {
        ReportNotWritten(error);
        return;
    }
    state_.SlotsAsRead[static_cast<std::size_t>(a)] = FingerprintOf(state_.SwapChar);
    state_.SlotsAsRead[static_cast<std::size_t>(b)] = FingerprintOf(state_.ScratchChar);
    // The record being edited has moved to the other slot: until a load succeeds it stands for none.
    if (state_.CurrentSlot == a || state_.CurrentSlot == b) state_.CurrentCharFile.clear();
    LoadCharList(true);
    LoadSlot(a);
    // The kept entries of both slots now name the characters that moved there.
    LBKeep->BeginUpdate();
    for (int i = 0; i < LBKeep->Count(); ++i)
        if (std::optional<std::string> entry = EntryOfSlot(SlotOfEntry(LBKeep->Entry(i)))) LBKeep->SetEntry(i, *entry);
    LBKeep->EndUpdate();
    SelectSlot(*LBCharList, a);
    LBKeep->SetItemIndex(kept);
    ui::Inform(desktop(), Cp932("キャラクタデータを交換しました\r\n(ｷｬﾗ書戻は必要ありません)"), kInformation);
}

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
