// Character files: "ｷｬﾗ書き出し" writes the character being edited with a profile into a
// ".chr" file, "ｷｬﾗ読み込み" (or a dropped ".chr") puts a file's character in place of the
// selected slot's, to be written back like any edit.
#pragma once

#include "dialogs/app_state.h"
#include "ui/desktop.h"

namespace kova {

class CharList;
class CharPages;
class DialogLinks;

struct CharFilesControls {
    ui::FileDialog& OpenDialog3;
    ui::FileDialog& SaveDialog1;
};

class CharFiles : private CharFilesControls {
public:
    CharFiles(const CharFilesControls& controls, AppState& state, ui::Desktop& desktop, const CharList& charList,
              CharPages& pages, DialogLinks& dialogs);

    void MSaveClick();
    // Asks for the file unless it was dropped (OpenDialog3 then names it).
    void MLoadClick(bool askForFile);

private:
    void StartInTheSavesFolder(ui::FileDialog& dialog) const;

    AppState& state_;
    ui::Desktop& desktop_;
    const CharList& charList_;
    CharPages& pages_;
    DialogLinks& dialogs_;
};

}  // namespace kova
