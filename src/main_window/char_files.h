// Character files: "ｷｬﾗ書き出し" writes the character being edited with a profile into a
// ".chr" file, "ｷｬﾗ読み込み" (or a dropped ".chr") puts a file's character in place of the
// selected slot's, to be written back like any edit.
#pragma once

#include "editing/app_state.h"
#include "ui/desktop.h"

namespace kova {

class DialogLinks;

class CharFiles {
public:
    CharFiles(AppState& state, ui::Desktop& desktop, DialogLinks& dialogs);

    void MSaveClick();
    // Asks for the file unless it was dropped (OpenDialog3 then names it); the character takes
    // the number of `slot`, the one the list selects (-1 for none).
    void MLoadClick(bool askForFile, int slot);

    // They keep the file chosen between uses.
    ui::FileDialog OpenDialog3{"OpenDialog3", {}, "Lunatic dawn 3 char file(*.chr)|*.chr", "", false, false, false, {}};
    // Asks before it replaces a file, as the platform's save dialogs do.
    ui::FileDialog SaveDialog1{
        "SaveDialog1", {}, "Lunatic dawn 3 char file(*.chr)|*.chr", "chr", false, false, true, {}};

private:
    void StartInTheSavesFolder(ui::FileDialog& dialog) const;

    AppState& state_;
    ui::Desktop& desktop_;
    DialogLinks& dialogs_;
};

}  // namespace kova
