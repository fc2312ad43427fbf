// The character list and its search, a view of the open save's list of occupied slots: its
// entries carry their slot numbers in their own text, in one of two formats (by slot or by
// name, the menu's "名前順"); loading a slot into the edit session, reading the list again, the
// search field and the switch of order.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "editing/app_state.h"
#include "formats/save_data_file.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/form.h"

namespace kova {

class DialogLinks;

class CharList {
public:
    CharList(ui::Form& form, AppState& state, ui::Desktop& desktop, DialogLinks& dialogs);

    void LBCharListClick(ui::Control& sender);
    // `sender` is null for Enter, which searches on from the next entry.
    void MMFindChange(ui::Control* sender);
    void MMFindKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    // The menu's "名前順": the list by name, or by slot number again.
    void MSortClick();

    // Reads slot `slot` of the open save into the edit session, which fills the pages; a failed
    // read is told, and leaves the record and the pages as they were, the list pointing at them.
    void LoadSlot(int slot);
    // Opens `path` as the save and shows its list as LoadCharList does. A file that cannot be
    // read is told, and the save open, its list and the pages stay.
    bool OpenSaveData(const std::filesystem::path& path);
    // Reads the open save's list again, selects the slot selected before (else slot 0) and
    // loads it. A file that cannot be read leaves the list as it was.
    void LoadCharList(bool keepKeepList = false);
    // After the discard question, to the character an entry of `list` stands for (the keep
    // list's, the party's, the likes'): selected here and loaded.
    void JumpToEntry(const ui::ListBox& list);
    // After the discard question, to a slot's character (a row of the table): selected here and
    // loaded. The character being edited stays as it is; a slot the list does not hold yet
    // (written by another program since) has the list read again first.
    void GoToSlot(int slot);

    // Called once the list's entries stand for a new list of the save, before its selected
    // slot is loaded; `keepKeepList` as LoadCharList was given it (false for another file).
    void OnListRead(std::function<void(bool keepKeepList)> listener) {
        listReadListeners_.push_back(std::move(listener));
    }
    // The list's right button and double click, which the keep list's menu serves.
    void OnListMouseUp(std::function<void(ui::Control&, ui::MouseButton, ui::Point)> handler);
    void OnListDoubleClick(std::function<void()> handler);

    // The slot an entry of this list (or of a list of its entries) stands for.
    int SlotOfEntry(const std::string& entry) const;
    // The slot of the selected entry of `list`, or -1.
    int SelectedSlot(const ui::ListBox& list) const;
    int SelectedSlot() const { return SelectedSlot(LBCharList); }
    // Selects the entry of `slot`, or none when the slot has no entry; nothing is loaded.
    void SelectSlot(int slot);
    std::optional<std::string> EntryOfSlot(int slot) const;
    std::optional<std::string> SelectedEntry() const;

private:
    FileError ReadList(const std::filesystem::path& path, bool keepKeepList);
    // The entries of the document's list, in the format the menu chose.
    void ShowList();

    AppState& state_;
    ui::Desktop& desktop_;
    DialogLinks& dialogs_;
    ui::Memo& MMFind;
    ui::ListBox& LBCharList;
    std::vector<std::function<void(bool)>> listReadListeners_;
    bool entriesByName_ = false;  // the format the entries were built in
    bool keepKeepList_ = false;   // for the list being read
};

}  // namespace kova
