// The write-back: the button "ｷｬﾗ書戻" asks, gathers the pages into the record and writes it
// into the slot it was read from, and says why when nothing could be written.
#include "formats/cp932.h"
#include "formats/save_data_file.h"
#include "main_window/form1.h"
#include "main_window/write_back_messages.h"

namespace kova {

bool TForm1::ListMatchesSaveData() const { return !listSource_.empty() && listSource_ == state_.SaveDataPath; }

void ReportNotWritten(ui::Desktop& desktop, FileError error) {
    std::string reason;
    switch (error) {
        case FileError::InUse: reason = "ファイルが他のプログラムで使用中です。"; break;
        case FileError::Missing: reason = "ファイルが見つかりません。"; break;
        case FileError::NoPath: reason = "ファイルが指定されていません。"; break;
        case FileError::NotAFile: reason = "指定されたものはファイルではありません。"; break;
        case FileError::AccessDenied: reason = "ファイルに書き込む権限がありません。"; break;
        case FileError::TooShort: reason = "ファイルが短すぎます。セーブデータではないようです。"; break;
        default: reason = "書き込みに失敗しました。"; break;
    }
    ui::Inform(desktop, Cp932("データを書き込めませんでした。\r\n" + reason), kInformation);
}

void ReportListFromOtherFile(ui::Desktop& desktop) {
    ui::Inform(desktop,
               Cp932("キャラクタ一覧が今のファイルから読み込まれていないため、書き込みませんでした。\r\n"
                     "ファイルを開き直してください。"),
               kInformation);
}

void TForm1::ReportNotWritten(FileError error) { kova::ReportNotWritten(desktop(), error); }

void TForm1::BBSaveClick(ui::Control&) {
    int slot = SelectedSlot(*LBCharList);
    if (slot < 0) return;
    if (!ListMatchesSaveData()) {
        // The list and the record come from another file than the one now named.
        ReportListFromOtherFile(desktop());
        return;
    }
    if (slot != state_.CurrentSlot) {
        // A failed load moved the selection but left the record of another slot.
        ui::Inform(desktop(),
                   Cp932("キャラクタ一覧で選んだキャラクタが読み込まれていないため、書き込みませんでした。\r\n"
                         "キャラクタを選び直してください。"),
                   kInformation);
        return;
    }
    if (!ConfirmWrite(Label28->caption())) return;
    FileError error = WriteSlot(state_.SaveDataPath, slot, state_.CurrentChar, [this] { GatherPages(); });
    if (error != FileError::None) {
        ReportNotWritten(error);
        return;
    }
    LoadCharList();
    state_.Modified = false;
}

bool TForm1::ConfirmWrite(const std::string& name) {
    std::string text = Cp932("「") + name + Cp932("」のデータを書き込んでよろしいですか？");
    return ui::AskOkCancel(desktop(), text, kInformation, ui::MessageButton::OK);
}

}  // namespace kova
