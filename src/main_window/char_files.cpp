/*
 * Carries one character between the edit session and a character file, with the profile dialog in
 * between in both directions. Saving prepares the profile, asks for it and for the target, and
 * only then writes; loading reads the file first, asks, and hands the record to the session last.
 */
#include "main_window/char_files.h"

#include <filesystem>

#include "dialogs/profile_dialog.h"
#include "dialogs/window_messages.h"
#include "formats/character_file.h"
#include "main_window/dialog_links.h"
#include "text/cp932.h"

namespace kova {
// A bare file name has no parent path, so the path is made absolute before its folder is taken.
void CharFiles::StartInTheSavesFolder(ui::FileDialog& dialog) const {
    // Character files are kept beside the save; once one was chosen, the dialog starts there.
    if (state_.Document.IsOpen()) dialog.initialDir = std::filesystem::absolute(state_.Document.Path()).parent_path();
}

CharFiles::CharFiles(AppState& state, ui::Desktop& desktop, DialogLinks& dialogs)
    : state_(state), desktop_(desktop), dialogs_(dialogs) {}

void CharFiles::MSaveClick() {
    const CharRecord& record = state_.Session.Record();  // as it stands; the pages are not gathered
    const ui::LocalDateTime now = desktop_.Now();
    PrepareProfile(record, DateTimeText({now.shortDate, now.longTime, now.midnight}), state_.Profile);
    if (dialogs_.Profile().ShowModal() != ui::ModalResult::OK) return;
    StartInTheSavesFolder(SaveDialog1);
    if (!desktop_.RunSaveDialog(SaveDialog1)) return;
    const std::filesystem::path target = SaveDialog1.fileName;
    if (RefuseTheOpenSave(desktop_, target, state_.Document.Path())) return;  // 6464 bytes over its first ones
    if (WriteCharacterFile(target, state_.Session.Record(), state_.Profile) != FileError::None) {
        ui::Inform(desktop_, Cp932("保存に失敗しました"), kInformation);
        return;
    }
    ui::Inform(desktop_, Cp932("キャラクタデータを保存しました"), kInformation);
}

// The file is read into a local record, so a failed read or a cancelled dialog leaves the
// character being edited as it was.
void CharFiles::MLoadClick(bool askForFile, int slot) {
    StartInTheSavesFolder(OpenDialog3);
    if (askForFile && !desktop_.RunOpenDialog(OpenDialog3)) return;
    CharRecord imported;
    if (ReadCharacterFile(OpenDialog3.fileName, imported, state_.Profile) != FileError::None) {
        ui::Inform(desktop_, Cp932("読み込みに失敗しました"), kInformation);
        return;
    }
    if (dialogs_.Profile().ShowModal() != ui::ModalResult::OK) return;
    // The number goes in before Import, so the session receives the character under the selected
    // slot's number and not the file's.
    imported.SetSlotNo(slot);
    state_.Session.Import(imported);
    ui::Inform(desktop_, Cp932("キャラクタデータを読み込みました"), kInformation);
}

}  // namespace kova
