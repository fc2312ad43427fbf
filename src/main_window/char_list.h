// The character list and its search: its entries carry their slot numbers in their own text,
// in one of two formats (by slot or by name, the menu's "名前順"); loading a slot, rebuilding
// the list from the save-data file, the search field and the switch of order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "dialogs/app_state.h"
#include "formats/save_data_file.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/menu.h"

namespace kova {

class CharPages;
class DialogLinks;
class KeepList;

struct CharListControls {
    ui::Memo& MMFind;
    ui::ListBox& LBCharList;
    ui::MenuItem& MSort;  // its check mark: the list by name
};

class CharList : private CharListControls {
public:
    CharList(const CharListControls& controls, AppState& state, ui::Desktop& desktop, CharPages& pages,
             KeepList& keepList, DialogLinks& dialogs);

    void LBCharListClick(ui::Control& sender);
    // `sender` is null for Enter, which searches on from the next entry.
    void MMFindChange(ui::Control* sender);
    void MMFindKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    void MSortClick();

    // Reads slot `slot` of SaveDataPath into CurrentChar and fills the pages; a failed read
    // is told, and leaves the record and the pages as they were, the list pointing at them.
    void LoadSlot(int slot);
    // Makes `path` the save-data file and reads its list as LoadCharList does. A file that
    // cannot be read is told, and the file open, its list and the pages stay.
    bool OpenSaveData(const std::filesystem::path& path);
    // Rebuilds the list (and the mate list) from SaveDataPath, selects the slot selected before
    // (else slot 0) and loads it; the keep list is emptied unless `keepKeepList`. A file that
    // cannot be read leaves the list as it was.
    void LoadCharList(bool keepKeepList = false);
    // Whether SaveDataPath is the file the list was read from; a record of the list is written
    // into no other file.
    bool ListMatchesSaveData() const;

    // The slot an entry of this list (or of a list of its entries) stands for.
    int SlotOfEntry(const std::string& entry) const;
    // The slot of the selected entry of `list`, or -1.
    int SelectedSlot(const ui::ListBox& list) const;
    int SelectedSlot() const { return SelectedSlot(LBCharList); }
    // Selects the entry of `slot`, or none when the slot has no entry; nothing is loaded.
    void SelectSlot(int slot);
    std::optional<std::string> EntryOfSlot(int slot) const;
    std::optional<std::string> SelectedEntry() const;
    // The name of the character in `slot` as the list was last read, CP932.
    std::optional<std::string> NameOfSlot(int slot) const;

private:
    FileError ReadList(const std::filesystem::path& path, bool keepKeepList);

    AppState& state_;
    ui::Desktop& desktop_;
    CharPages& pages_;
    KeepList& keepList_;
    DialogLinks& dialogs_;
    bool entriesByName_ = false;        // the format the entries were built in
    std::filesystem::path listSource_;  // the file the list was read from
    std::vector<SlotName> occupied_;    // as the list was read from it
};

}  // namespace kova
