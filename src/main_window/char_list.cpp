/*
 * Shows the save's occupied slots as text entries and turns clicks, searches and jumps into loads
 * of the edit session. An entry's slot is read back out of its text, so building and parsing must
 * use the same format. A reading runs from Document.Open through its notice to ShowList and the
 * listeners, and only then does ReadList select and load a slot. LoadSlot and ReadList do not ask
 * about unsaved edits; the handlers that lead to them ask first.
 */
#include "main_window/char_list.h"

#include "dialogs/window_messages.h"
#include "main_window/dialog_links.h"
#include "main_window/list_search.h"
#include "text/format_text.h"
#include "text/number_text.h"

namespace kova {
namespace {

// By name, a space, 47 bytes of padded name and "=" put the number at byte 50; by slot, slot 7
// starts " 007". SlotOfEntry relies on these places, which hold for names up to 47 bytes and slots
// up to 999.
std::string EntryText(int slot, const std::string& name, bool byName) {
    return byName ? FormatText(" %-47s=%0.3d", {name, slot}) : FormatText(" %0.3d: %s", {slot, name});
}

}  // namespace

CharList::CharList(ui::Form& form, AppState& state, ui::Desktop& desktop, DialogLinks& dialogs)
    : state_(state),
      desktop_(desktop),
      dialogs_(dialogs),
      MMFind(form.Add<ui::Memo>("MMFind", nullptr, ui::Rect{100, 6, 61, 20})),
      LBCharList(form.Add<ui::ListBox>("LBCharList", nullptr, ui::Rect{8, 28, 153, 253})) {
    MMFind.wantReturns = false;
    MMFind.wordWrap = false;
    MMFind.SetHint("Find String");
    // Entries are ordered by their text, which is why the number is padded with zeros: " 007"
    // comes before " 010".
    LBCharList.SetSorted(true);
    MMFind.OnChange.Set([this](ui::Control& sender) { MMFindChange(&sender); });
    MMFind.OnKeyDown.Set([this](ui::Control& sender, int& key, ui::ShiftState shift) {
        MMFindKeyDown(sender, key, shift);
    });
    LBCharList.OnClick.Set([this](ui::Control& sender) { LBCharListClick(sender); });
    state_.Document.Subscribe([this] { ShowList(); });
}

void CharList::OnListMouseUp(std::function<void(ui::Control&, ui::MouseButton, ui::Point)> handler) {
    LBCharList.OnMouseUp.Set(std::move(handler));
}

void CharList::OnListDoubleClick(std::function<void()> handler) {
    LBCharList.OnDblClick.Set([handler = std::move(handler)](ui::Control&) { handler(); });
}

void CharList::LoadSlot(int slot) {
    CharRecord record;
    SaveDocument& document = state_.Document;
    if (FileError error = document.ReadSlot(slot, record); error != FileError::None) {
        ReportNotLoaded(desktop_, error);
        // The list points at the character the pages still show, where there is one.
        SelectSlot(state_.EditedSlot());
        return;
    }
    state_.Session.Load(record, slot, document.Path(), document.FingerprintAsRead(slot));
}

bool CharList::OpenSaveData(const std::filesystem::path& path) {
    if (FileError error = ReadList(path, false); error != FileError::None) {
        ReportNotOpened(desktop_, error);
        return false;
    }
    return true;
}

void CharList::LoadCharList(bool keepKeepList) { ReadList(state_.Document.Path(), keepKeepList); }

// The document's notice calls ShowList without arguments while Open is still running, so the flag
// for the listeners travels in keepKeepList_. It is set before Open and cleared before the error
// check, so a failed reading does not leave it set for the next one.
FileError CharList::ReadList(const std::filesystem::path& path, bool keepKeepList) {
    int previous = SelectedSlot();  // read in the format the entries were built in
    keepKeepList_ = keepKeepList;
    FileError error = state_.Document.Open(path);  // the list follows its notice
    keepKeepList_ = false;
    if (error != FileError::None) return error;
    if (previous == -1) previous = 0;
    SelectSlot(previous);
    LoadSlot(previous);  // also when the slot has no entry
    return FileError::None;
}

void CharList::ShowList() {
    LBCharList.BeginUpdate();
    LBCharList.Clear();
    // The format is noted together with the entries it builds. Until the next rebuild, SlotOfEntry
    // goes by this note and not by the menu's setting.
    entriesByName_ = state_.ListByName == 1;
    for (const SlotName& entry : state_.Document.Occupied())
        LBCharList.Add(EntryText(entry.slot, entry.name, entriesByName_));
    LBCharList.EndUpdate();
    for (const auto& listener : listReadListeners_) listener(keepKeepList_);
}

// substr throws when it starts past the end, so a by-name entry too short to hold a number is
// answered with 0.
int CharList::SlotOfEntry(const std::string& entry) const {
    // By slot: bytes 1 to 4 (" 007"); by name: bytes 50 to 52.
    if (entriesByName_) return entry.size() > 49 ? TextToInt(std::string_view(entry).substr(49, 3)) : 0;
    return TextToInt(std::string_view(entry).substr(0, 4));
}

int CharList::SelectedSlot(const ui::ListBox& list) const {
    int index = list.itemIndex();
    return index < 0 ? -1 : SlotOfEntry(list.Entry(index));
}

void CharList::SelectSlot(int slot) {
    for (int i = 0; i < LBCharList.Count(); ++i) {
        if (SlotOfEntry(LBCharList.Entry(i)) == slot) {
            LBCharList.SetItemIndex(i);
            return;
        }
    }
    LBCharList.SetItemIndex(-1);
}

std::optional<std::string> CharList::EntryOfSlot(int slot) const {
    for (const std::string& entry : LBCharList.Entries())
        if (SlotOfEntry(entry) == slot) return entry;
    return std::nullopt;
}

std::optional<std::string> CharList::SelectedEntry() const {
    int index = LBCharList.itemIndex();
    if (index < 0) return std::nullopt;
    return LBCharList.Entry(index);
}

// The list has already moved its selection when this runs, so a refusal has to move it back.
void CharList::LBCharListClick(ui::Control&) {
    if (!ConfirmDiscard(desktop_, state_)) {
        SelectSlot(state_.EditedSlot());  // back to the record still being edited
        return;
    }
    int slot = SelectedSlot();
    if (slot >= 0) LoadSlot(slot);
    dialogs_.RefreshDumpDialog();
}

// Without a match, the selection and the loaded record stay as they are.
void CharList::MMFindChange(ui::Control* sender) {
    if (!ConfirmDiscard(desktop_, state_)) return;
    int found = NextMatch(LBCharList, MMFind.text(), !sender);
    if (found < 0) return;
    LBCharList.SetItemIndex(found);
    LoadSlot(SelectedSlot());
}

void CharList::MMFindKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == ui::key::Return) MMFindChange(nullptr);
}

// The new order takes effect by reading the save again, which also reloads the selected slot and
// would drop unsaved edits; hence the question first. If the reading fails, the old entries stay
// and are still parsed in their old format.
void CharList::MSortClick() {
    if (!ConfirmDiscard(desktop_, state_)) return;
    state_.ListByName = state_.ListByName == 1 ? 0 : 1;
    LoadCharList();
}

// With nothing selected in `list` the slot is -1: the selection here is cleared and nothing is
// loaded.
void CharList::JumpToEntry(const ui::ListBox& list) {
    if (!ConfirmDiscard(desktop_, state_)) return;
    int slot = SelectedSlot(list);
    SelectSlot(slot);
    if (slot >= 0) LoadSlot(slot);
    dialogs_.RefreshDumpDialog();
}

void CharList::GoToSlot(int slot) {
    // Going to the character already being edited must neither ask about its edits nor reload over
    // them.
    if (slot == state_.EditedSlot()) return;
    if (!ConfirmDiscard(desktop_, state_)) return;
    if (!state_.Document.NameOfSlot(slot)) state_.Document.Reread();  // the list follows its notice
    SelectSlot(slot);
    LoadSlot(slot);
    dialogs_.RefreshDumpDialog();
}

}  // namespace kova
