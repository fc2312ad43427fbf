// The write-back: the button "ｷｬﾗ書戻" asks, gathers the pages into the record and writes it
// into the slot it was read from, and says why when nothing could be written.
#pragma once

#include <string>

#include "editing/app_state.h"
#include "formats/char_record.h"
#include "ui/controls.h"
#include "ui/desktop.h"

namespace kova {

class CharList;

class WriteBack {
public:
    WriteBack(AppState& state, ui::Desktop& desktop, CharList& charList);

    void BBSaveClick(ui::Control& sender);

private:
    // What the write will change, in the pages' words, for the question's details.
    std::string DetailsOfWrite();
    // What another program changed in the slot since it was read, in the same words.
    std::string DetailsOfChange(const CharRecord& asRead, const CharRecord& onDisk);
    bool ConfirmWrite(const std::string& name, const std::string& details);

    AppState& state_;
    ui::Desktop& desktop_;
    CharList& charList_;
};

}  // namespace kova
