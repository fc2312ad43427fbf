// The write-back: the button "ｷｬﾗ書戻" asks, gathers the pages into the record and writes it
// into the slot it was read from, and says why when nothing could be written.
#include "formats/cp932.h"
#include "formats/path_text.h"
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
        case FileError::BackupFailed: reason = "書き込む前のバックアップを作成できませんでした。"; break;
        case FileError::JournalDamaged:
            reason = "ファイルの横に壊れたジャーナル(.kova-journal)があります。確かめてから削除してください。";
            break;
        case FileError::NotRestored: reason = "中断された書き込みをジャーナルから元に戻せませんでした。"; break;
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

void ReportJournal(ui::Desktop& desktop, const JournalNotice& notice) {
    std::string text;
    std::filesystem::path shown = notice.save;
    switch (notice.kind) {
        case JournalNotice::Kind::Restored: text = "前回中断された書き込みを、ジャーナルから元に戻しました。"; break;
        case JournalNotice::Kind::Damaged:
            text = "ファイルの横にあるジャーナル(.kova-journal)が壊れているか今のファイルのものではないため、"
                   "適用しませんでした。\r\n確かめてから削除してください。それまではこのファイルに書き込みできません。";
            shown = notice.journal;
            break;
        case JournalNotice::Kind::NotRestored:
            text = "中断された書き込みをジャーナルから元に戻せませんでした。\r\n"
                   "元に戻せるまで、このファイルは読み込みません。";
            break;
    }
    // The path is shown when Shift-JIS can hold it; the notice stands without it.
    std::string message = Cp932(text);
    if (std::optional<std::string> bytes = PathToCp932(shown); bytes && !bytes->empty())
        message += Cp932("\r\n") + *bytes;
    ui::Inform(desktop, message, kInformation);
}

bool ConfirmOverwriteChanged(ui::Desktop& desktop) {
    return ui::AskOkCancel(desktop,
                           Cp932("ファイルは読み込んだ後に他のプログラムによって書き換えられています。\r\n"
                                 "書き換えられた内容をエディタのデータで上書きしますか？"),
                           kInformation, ui::MessageButton::Cancel, ui::MessageIcon::Warning);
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
    if (slot != state_.CurrentSlot || state_.CurrentCharFile != state_.SaveDataPath) {
        // A failed load moved the selection, or left a record of another file or one that an
        // exchange moved away.
        ui::Inform(desktop(),
                   Cp932("キャラクタ一覧で選んだキャラクタが読み込まれていないため、書き込みませんでした。\r\n"
                         "キャラクタを選び直してください。"),
                   kInformation);
        return;
    }
    if (!ConfirmWrite(Label28->caption())) return;
    auto gather = [this] { GatherPages(); };
    SaveRun& run = state_.Saves;
    // Against the record as it was loaded: a list reload since (whose slot load may have failed)
    // does not make another program's change look like ours.
    FileError error = WriteSlot(run, state_.SaveDataPath, slot, state_.CurrentChar, gather, state_.CurrentCharAsRead);
    if (error == FileError::ChangedOnDisk) {
        if (!ConfirmOverwriteChanged(desktop())) return;
        error = WriteSlot(run, state_.SaveDataPath, slot, state_.CurrentChar, gather);
    }
    if (error != FileError::None) {
        ReportNotWritten(error);
        return;
    }
    // What is on disk now is ours, also should the reload below fail.
    state_.CurrentCharAsRead = state_.SlotsAsRead[static_cast<std::size_t>(slot)] = FingerprintOf(state_.CurrentChar);
    LoadCharList();
    state_.Modified = false;
}

bool TForm1::ConfirmWrite(const std::string& name) {
    std::string text = Cp932("「") + name + Cp932("」のデータを書き込んでよろしいですか？");
    return ui::AskOkCancel(desktop(), text, kInformation, ui::MessageButton::OK);
}

}  // namespace kova
