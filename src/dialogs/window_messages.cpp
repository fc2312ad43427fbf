#include "dialogs/window_messages.h"

#include <optional>
#include <string>

#include "text/cp932.h"
#include "text/path_text.h"

namespace kova {

bool ConfirmDiscard(ui::Desktop& desktop, const AppState& state) {
    if (!state.Modified) return true;
    return ui::AskOkCancel(
        desktop, Cp932("データが変更されています。破棄しますか？"), kInformation, ui::MessageButton::Cancel);
}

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
        case FileError::ChangedOnDisk: reason = "ファイルがたった今、他のプログラムによって書き換えられました。"; break;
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

}  // namespace kova
