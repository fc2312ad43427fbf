#include "main_window/char_files.h"

#include <system_error>

#include "dialogs/profile_dialog.h"
#include "dialogs/window_messages.h"
#include "formats/character_file.h"
#include "main_window/dialog_links.h"
#include "text/cp932.h"

namespace kova {
namespace {

// Whether two paths name one file; a path that does not exist names none.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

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
    if (SameFile(target, state_.Document.Path())) {
        // 6464 bytes of a character over the save's first bytes would ruin it.
        ui::Inform(desktop_, Cp932("開いているセーブデータには書き出せません。\r\n別のファイル名を指定してください。"),
                   kInformation);
        return;
    }
    if (WriteCharacterFile(target, state_.Session.Record(), state_.Profile) != FileError::None) {
        ui::Inform(desktop_, Cp932("保存に失敗しました"), kInformation);
        return;
    }
    ui::Inform(desktop_, Cp932("キャラクタデータを保存しました"), kInformation);
}

void CharFiles::MLoadClick(bool askForFile, int slot) {
    StartInTheSavesFolder(OpenDialog3);
    if (askForFile && !desktop_.RunOpenDialog(OpenDialog3)) return;
    CharRecord imported;
    if (ReadCharacterFile(OpenDialog3.fileName, imported, state_.Profile) != FileError::None) {
        ui::Inform(desktop_, Cp932("読み込みに失敗しました"), kInformation);
        return;
    }
    if (dialogs_.Profile().ShowModal() != ui::ModalResult::OK) return;
    imported.SetSlotNo(slot);
    state_.Session.Import(imported);
    ui::Inform(desktop_, Cp932("キャラクタデータを読み込みました"), kInformation);
}

}  // namespace kova
