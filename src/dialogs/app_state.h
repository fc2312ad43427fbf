// The shared state of one run: the main window, its areas and every dialog get a reference to
// the same instance.
#pragma once

#include <filesystem>

#include "dialogs/edit_history.h"
#include "formats/char_record.h"
#include "formats/character_file.h"
#include "formats/item_record.h"
#include "formats/save_data_file.h"
#include "storage/save_update.h"

namespace kova {

struct AppState {
    CharRecord CurrentChar;  // the record being edited
    ItemRecord CurrentItem;  // what the item and dump dialogs show
    ItemRecord ItemClipboard;
    CharRecord ScratchChar;  // work buffers of the exchange and the character file
    CharRecord SwapChar;
    ProfileBlock Profile;  // of the last exported or imported character file
    std::filesystem::path SaveDataPath;
    std::filesystem::path GameExePath;
    SaveRun Saves;                          // journals found, backups made in this run
    SlotFingerprints SlotsAsRead{};         // of the list's file, as last read or written: changes by others show
    SlotFingerprint CurrentCharAsRead = 0;  // the slot of CurrentChar as it was loaded or last written
    bool Modified = false;
    // CurrentChar came from a character file since its slot was read or written.
    bool ImportedSinceRead = false;
    // The committed changes of CurrentChar since it was read or written.
    EditHistory History;
    int ListByName = 0;   // 0: the list by slot number, 1: by name
    int CurrentSlot = 0;  // the slot CurrentChar was last loaded from
    // The file CurrentChar was loaded from (into CurrentSlot); empty once that slot no longer
    // holds it. A write-back writes only into that slot of that file.
    std::filesystem::path CurrentCharFile;
    int ItemGridRow = 0;
    int ItemGridCol = 0;
};

}  // namespace kova
