// The character list: its entries carry their slot numbers in their own text, in one of
// two formats; loading a slot, rebuilding the list, the search and the switch of order.
#include "formats/cp932.h"
#include "formats/format_text.h"
#include "formats/number_text.h"
#include "formats/save_data_file.h"
#include "main_window/form1.h"

namespace kova {
namespace {

std::string EntryText(int slot, const std::string& name, bool byName) {
    return byName ? FormatText(" %-47s=%0.3d", {name, slot}) : FormatText(" %0.3d: %s", {slot, name});
}

}  // namespace

void TForm1::LoadSlot(int slot) {
    if (ReadSlot(state_.Saves, state_.SaveDataPath, slot, state_.CurrentChar) != FileError::None) return;
    state_.CurrentCharAsRead = state_.SlotsAsRead[static_cast<std::size_t>(slot)] = FingerprintOf(state_.CurrentChar);
    state_.CurrentCharFile = state_.SaveDataPath;
    FillPages(slot);
    state_.Modified = false;  // the fill's change events set it
    state_.CurrentSlot = slot;
}

void TForm1::LoadCharList(bool keepKeepList) {
    SetListCaption();
    std::vector<SlotName> occupied;
    // Not through CurrentChar: should the load below fail, it still holds the record shown.
    CharRecord scanned;
    if (ScanSlots(state_.Saves, state_.SaveDataPath, scanned, occupied, &state_.SlotsAsRead) != FileError::None)
        return;
    listSource_ = state_.SaveDataPath;
    int previous = SelectedSlot(*LBCharList);  // read in the format the entries were built in

    LBCharList->BeginUpdate();
    CBMate->BeginUpdate();
    LBCharList->Clear();
    if (!keepKeepList) LBKeep->Clear();
    CBMate->Clear();
    CBMate->Add(Cp932("[配偶者なし]"));
    mateSlots_.clear();
    entriesByName_ = state_.ListByName == 1;
    for (const SlotName& entry : occupied) {
        LBCharList->Add(EntryText(entry.slot, entry.name, entriesByName_));
        CBMate->Add(entry.name);
        mateSlots_.push_back(entry.slot);
    }
    CBMate->EndUpdate();
    LBCharList->EndUpdate();

    if (previous == -1) previous = 0;
    SelectSlot(*LBCharList, previous);
    LoadSlot(previous);  // also when the slot has no entry
}

int TForm1::SlotOfEntry(const std::string& entry) const {
    // By slot: bytes 1 to 4 (" 007"); by name: bytes 50 to 52.
    if (entriesByName_) return entry.size() > 49 ? TextToInt(std::string_view(entry).substr(49, 3)) : 0;
    return TextToInt(std::string_view(entry).substr(0, 4));
}

int TForm1::SelectedSlot(const ui::ListBox& list) const {
    int index = list.itemIndex();
    return index < 0 ? -1 : SlotOfEntry(list.Entry(index));
}

void TForm1::SelectSlot(ui::ListBox& list, int slot) {
    for (int i = 0; i < list.Count(); ++i) {
        if (SlotOfEntry(list.Entry(i)) == slot) {
            list.SetItemIndex(i);
            return;
        }
    }
    list.SetItemIndex(-1);
}

std::optional<std::string> TForm1::EntryOfSlot(int slot) const {
    for (const std::string& entry : LBCharList->Entries())
        if (SlotOfEntry(entry) == slot) return entry;
    return std::nullopt;
}

void TForm1::LBCharListClick(ui::Control&) {
    if (!ConfirmDiscard()) {
        SelectSlot(*LBCharList, state_.CurrentSlot);  // back to the record still being edited
        return;
    }
    int slot = SelectedSlot(*LBCharList);
    if (slot >= 0) LoadSlot(slot);
    RefreshDumpDialog();
}

int TForm1::NextMatch(const ui::ListBox& list, const std::string& text, bool fromNext) {
    int start = list.itemIndex();
    if (fromNext) ++start;  // Enter searches on from the next entry
    if (start < 0) start = 0;
    for (int i = start; i < list.Count(); ++i)
        if (Cp932Find(list.Entry(i), text) != std::string::npos) return i;  // bytes, from a character start
    // Nothing further down: back to the top, so that repeated searches cycle.
    return start > 0 && list.Count() > 0 ? 0 : -1;
}

void TForm1::MMFindChange(ui::Control* sender) {
    if (!ConfirmDiscard()) return;
    int found = NextMatch(*LBCharList, MMFind->text(), !sender);
    if (found < 0) return;
    LBCharList->SetItemIndex(found);
    LoadSlot(SelectedSlot(*LBCharList));
}

void TForm1::MMFindKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == ui::key::Return) MMFindChange(nullptr);
}

void TForm1::MSortClick() {
    if (!ConfirmDiscard()) return;
    if (MSort->checked) {
        state_.ListByName = 0;
        MSort->checked = false;
    } else {
        state_.ListByName = 1;
        MSort->checked = true;
    }
    LoadCharList();
}

}  // namespace kova
