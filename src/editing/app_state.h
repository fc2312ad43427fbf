// The state of one run: the open save, the character being edited, the item catalogue, the
// item clipboard and the last profile. The main window, its areas and every dialog get a
// reference to the same instance.
#pragma once

#include "editing/edit_session.h"
#include "editing/item_catalogue.h"
#include "editing/save_document.h"
#include "formats/character_file.h"
#include "formats/item_record.h"

namespace kova {

struct AppState {
    SaveDocument Document;  // the open save
    EditSession Session;    // the character being edited
    ItemCatalogue Catalogue;
    ItemRecord CurrentItem;  // what the item and dump dialogs show
    ItemRecord ItemClipboard;
    ProfileBlock Profile;  // of the last exported or imported character file
    int ListByName = 0;    // 0: the list by slot number, 1: by name
    int ItemGridRow = 0;
    int ItemGridCol = 0;

    // The occupied slot of the open save the record being edited was read from or written to,
    // or -1 when it stands for none of its list (nothing read, an empty slot, another file's,
    // moved by an exchange).
    int EditedSlot() const {
        const bool ofThisList =
            Document.IsOpen() && Session.File() == Document.Path() && Document.NameOfSlot(Session.Slot()).has_value();
        return ofThisList ? Session.Slot() : -1;
    }
};

}  // namespace kova
