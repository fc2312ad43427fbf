// Character files: "ｷｬﾗ書き出し" writes the character being edited with a profile into a
// ".chr" file, "ｷｬﾗ読み込み" (or a dropped ".chr") puts a file's character in place of the
// selected slot's, to be written back like any edit.
#include <system_error>

#include "dialogs/profile_dialog.h"
#include "formats/character_file.h"
#include "formats/cp932.h"
#include "main_window/form1.h"

namespace kova {
namespace {

// Whether two paths name one file; a path that does not exist names none.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

void TForm1::MSaveClick() {
    state_.ScratchChar = state_.CurrentChar;  // as the record stands; the pages are not gathered
    const ui::LocalDateTime now = desktop().Now();
    PrepareProfile(state_.ScratchChar, DateTimeText({now.shortDate, now.longTime, now.midnight}), state_.Profile);
    if (ProfileDialog().ShowModal() != ui::ModalResult::OK) return;
    if (!desktop().RunSaveDialog(SaveDialog1)) return;
    const std::filesystem::path target = SaveDialog1.fileName;
    if (SameFile(target, state_.SaveDataPath)) {
        // 6464 bytes of a character over the save's first bytes would ruin it.
        ui::Inform(desktop(), Cp932("開いているセーブデータには書き出せません。\r\n別のファイル名を指定してください。"),
                   kInformation);
        return;
    }
    if (WriteCharacterFile(target, state_.CurrentChar, state_.Profile) != FileError::None) {
        ui::Inform(desktop(), Cp932("保存に失敗しました"), kInformation);
        return;
    }
    ui::Inform(desktop(), Cp932("キャラクタデータを保存しました"), kInformation);
}

void TForm1::MLoadClick(bool askForFile) {
    if (askForFile && !desktop().RunOpenDialog(OpenDialog3)) return;
    if (ReadCharacterFile(OpenDialog3.fileName, state_.ScratchChar, state_.Profile) != FileError::None) {
        ui::Inform(desktop(), Cp932("読み込みに失敗しました"), kInformation);
        return;
    }
    const int slot = SelectedSlot(*LBCharList);
    if (ProfileDialog().ShowModal() != ui::ModalResult::OK) return;
    state_.CurrentChar = state_.ScratchChar;
    state_.CurrentChar.SetSlotNo(slot);
    FillPages(slot);
    ui::Inform(desktop(), Cp932("キャラクタデータを読み込みました"), kInformation);
    state_.Modified = true;
}

}  // namespace kova
