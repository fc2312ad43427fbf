/*
 * Collects character entries in a second list and uses the one selected there as the partner when
 * two slots of the save file trade places. One pop-up menu serves both lists; its items are
 * enabled afresh each time it opens, from the list clicked, the selections, the seal and the edit
 * history. Kept entries are plain text, and their slot numbers are read back through the character
 * list. An exchange therefore loads the character list first and rewrites the kept entries from it
 * afterwards.
 */
#include "main_window/keep_list.h"

#include "dialogs/window_messages.h"
#include "formats/save_data_file.h"
#include "main_window/char_files.h"
#include "main_window/char_list.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova {
namespace {

// Which two characters traded places: "スロット 003: アリス → ジン", one line per slot.
std::string ExchangeDetails(int a, const CharRecord& nowInA, int b, const CharRecord& nowInB) {
    auto line = [](int slot, const CharRecord& before, const CharRecord& after) {
        return Cp932("スロット ") + FormatText("%0.3d", {slot}) + ": " + before.Name() + Cp932(" → ") + after.Name();
    };
    // What a slot held before is what the other slot holds now, so the old names need not be
    // saved. With ジン now in 3 and アリス now in 5, slot 3 reads アリス → ジン and slot 5 reads ジン → アリス.
    return line(a, nowInB, nowInA) + "\r\n" + line(b, nowInA, nowInB);
}

}  // namespace

KeepList::KeepList(ui::Form& form, AppState& state, ui::Desktop& desktop, CharList& charList, CharFiles& charFiles)
    : state_(state),
      desktop_(desktop),
      charList_(charList),
      charFiles_(charFiles),
      LBKeep(form.Add<ui::ListBox>("LBKeep", nullptr, ui::Rect{8, 284, 153, 65})) {
    LBKeep.SetSorted(true);
    BuildMenu(form);
    auto charMenu = [this](ui::Control& sender, ui::MouseButton button, ui::Point at) {
        LBCharListMouseUp(sender, button, at);
    };
    LBKeep.OnMouseUp.Set(charMenu);
    LBKeep.OnDblClick.Set([this](ui::Control& sender) { charList_.JumpToEntry(static_cast<ui::ListBox&>(sender)); });
    charList_.OnListMouseUp(charMenu);
    charList_.OnListDoubleClick([this] { MKeepClick(); });
    // Kept entries only name slots of the file they were read from, so they go when the list is
    // read anew, unless the reader asks to keep them.
    charList_.OnListRead([this](bool keepKeepList) {
        if (!keepKeepList) LBKeep.Clear();
    });
}

void KeepList::BuildMenu(ui::Form& form) {
    PMChar = &form.AddMenu("PMChar");
    MKeep = &PMChar->AddItem("MKeep", Cp932("一時保持"));
    MDelete = &PMChar->AddItem("MDelete", Cp932("削除"));
    MExchange = &PMChar->AddItem("MExchange", Cp932("ｷｬﾗ交換"));
    MLoad = &PMChar->AddItem("MLoad", Cp932("ｷｬﾗ読み込み"));
    MSave = &PMChar->AddItem("MSave", Cp932("ｷｬﾗ書き出し"));
    MSort = &PMChar->AddItem("MSort", Cp932("名前順"));
    MUndo = &PMChar->AddItem("MUndo", Cp932("元に戻す"));
    MRedo = &PMChar->AddItem("MRedo", Cp932("やり直し"));
    MTable = &PMChar->AddItem("MTable", Cp932("一覧表"));
    MKeep->OnClick.Set([this](ui::MenuItem&) { MKeepClick(); });
    MDelete->OnClick.Set([this](ui::MenuItem&) { MDeleteClick(); });
    MExchange->OnClick.Set([this](ui::MenuItem&) { MExchangeClick(); });
    MLoad->OnClick.Set([this](ui::MenuItem&) { charFiles_.MLoadClick(true, charList_.SelectedSlot()); });
    MSave->OnClick.Set([this](ui::MenuItem&) { charFiles_.MSaveClick(); });
    MSort->OnClick.Set([this](ui::MenuItem&) {
        charList_.MSortClick();
        // Read back from the state after the click instead of being toggled here, so the mark
        // cannot drift from the list's real order.
        MSort->checked = state_.ListByName == 1;
    });
    MUndo->OnClick.Set([this](ui::MenuItem&) { state_.Session.Undo(); });
    MRedo->OnClick.Set([this](ui::MenuItem&) { state_.Session.Redo(); });
    MTable->OnClick.Set([this](ui::MenuItem&) { MTableClick(); });
}

void KeepList::MKeepClick() {
    // Sorted in; the same entry may stand twice.
    if (std::optional<std::string> entry = charList_.SelectedEntry()) LBKeep.Add(*entry);
}

void KeepList::MDeleteClick() {
    int index = LBKeep.itemIndex();
    if (index >= 0) LBKeep.Delete(index);
}

void KeepList::MExchangeClick() {
    // Asked first because the exchange ends in a load, which replaces the record being edited.
    if (!ConfirmDiscard(desktop_, state_)) return;
    const int a = charList_.SelectedSlot();
    const int kept = LBKeep.itemIndex();
    if (a < 0 || kept < 0) return;
    const int b = charList_.SlotOfEntry(LBKeep.Entry(kept));
    if (!IsSlotNumber(b)) return;
    CharRecord nowInA, nowInB;
    // The first try insists on an unchanged file. Only when it reports a change on disk is the
    // user asked, and a confirmed question repeats the exchange without that demand.
    FileError error = state_.Document.ExchangeSlots(a, b, true, nowInA, nowInB);
    if (error == FileError::ChangedOnDisk) {
        if (!ConfirmExchangeChanged(desktop_, a, b)) return;
        error = state_.Document.ExchangeSlots(a, b, false, nowInA, nowInB);
    }
    if (error != FileError::None) {
        ReportNotWritten(desktop_, error);
        return;
    }
    const std::string details = ExchangeDetails(a, nowInA, b, nowInB);
    // The record being edited has moved to the other slot: until a load succeeds it stands for none.
    if (state_.Session.Slot() == a || state_.Session.Slot() == b) state_.Session.ForgetFile();
    // Reselects slot a and loads it; a load that fails is told once and leaves no entry
    // standing for the record the pages still show.
    charList_.LoadCharList(true);
    // The kept entries of both slots now name the characters that moved there.
    LBKeep.BeginUpdate();
    // Goes over the whole list, since the same slot may be kept twice. An entry whose slot gives
    // no text stays as it is.
    for (int i = 0; i < LBKeep.Count(); ++i)
        if (std::optional<std::string> entry = charList_.EntryOfSlot(charList_.SlotOfEntry(LBKeep.Entry(i))))
            LBKeep.SetEntry(i, *entry);
    LBKeep.EndUpdate();
    // The position taken at the start is selected again, so the same pair is ready to be exchanged
    // back.
    LBKeep.SetItemIndex(kept);
    ui::Inform(desktop_, Cp932("キャラクタデータを交換しました\r\n(ｷｬﾗ書戻は必要ありません)"), kInformation,
               ui::MessageIcon::Information, details);
}

void KeepList::LBCharListMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at) {
    auto& list = static_cast<ui::ListBox&>(sender);
    // The menu opens only over a list that has a selected entry.
    if (button != ui::MouseButton::Right || list.itemIndex() < 0) return;
    // The lists are told apart by address, because both send their clicks to this one handler.
    bool onCharList = &list != &LBKeep;
    MKeep->enabled = onCharList;
    MDelete->enabled = !onCharList;
    MExchange->enabled = CanExchange();
    // Importing a character follows the seal, as it does for a character file dropped on the
    // window.
    MLoad->enabled = !state_.Catalogue.Sealed();
    MSave->enabled = true;
    MSort->enabled = true;
    MUndo->enabled = state_.Session.CanUndo();
    MRedo->enabled = state_.Session.CanRedo();
    PMChar->Popup(list, at);
}

// Needs the list not ordered by name, a selection in both lists and two different slots. With slot
// 3 selected above and a kept entry of slot 3 selected below, there is nothing to exchange.
bool KeepList::CanExchange() const {
    if (state_.ListByName != 0) return false;
    if (!charList_.SelectedEntry() || LBKeep.itemIndex() < 0) return false;
    return charList_.SelectedSlot() != charList_.SelectedSlot(LBKeep);
}

}  // namespace kova
