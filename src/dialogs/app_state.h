// The shared state of one run: the main window, its areas and every dialog get a reference to
// the same instance.
#pragma once

#include <filesystem>

#include "dialogs/edit_session.h"
#include "formats/char_record.h"
#include "formats/character_file.h"
#include "formats/item_record.h"
#include "formats/save_data_file.h"
#include "storage/save_update.h"

namespace kova {

struct AppState {
    EditSession Session;     // the character being edited
    ItemRecord CurrentItem;  // what the item and dump dialogs show
    ItemRecord ItemClipboard;
    CharRecord ScratchChar;  // work buffers of the exchange and the character file
    CharRecord SwapChar;
    ProfileBlock Profile;  // of the last exported or imported character file
    std::filesystem::path SaveDataPath;
    std::filesystem::path GameExePath;
    SaveRun Saves;                   // journals found, backups made in this run
    SlotFingerprints SlotsAsRead{};  // of the list's file, as last read or written: changes by others show
    int ListByName = 0;              // 0: the list by slot number, 1: by name
    int ItemGridRow = 0;
    int ItemGridCol = 0;
};

}  // namespace kova
