/*
 * Holds the questions and notices about the save-data file, so that every window words them alike.
 * The questions return whether the caller may go on, and the reports only tell. Texts are put
 * together as UTF-8 and converted to code page 932 just before they are shown; Reason supplies the
 * sentence that explains a file error.
 */
#include "dialogs/window_messages.h"

#include <optional>
#include <string>
#include <system_error>

#include "text/cp932.h"
#include "text/format_text.h"
#include "text/path_text.h"

namespace kova {

bool ConfirmDiscard(ui::Desktop& desktop, const AppState& state) {
    if (!state.Session.Modified()) return true;
    return ui::AskOkCancel(
        desktop, Cp932("データが変更されています。破棄しますか？"), kInformation, ui::MessageButton::Cancel);
}

bool ConfirmQuit(ui::Desktop& desktop, const AppState& state, bool onlyWhenModified) {
    const bool modified = state.Session.Modified();
    // Without edits the caller decides: the plain question still comes up when onlyWhenModified is
    // false. With edits the flag has no effect and the user is asked.
    if (!modified && onlyWhenModified) return true;
    return ui::AskOkCancel(desktop, Cp932(modified ? "データが変更されています。終了しますか？" : "終了しますか？"),
                           kInformation, ui::MessageButton::OK);
}

namespace {

// Why a file could not be read or written, UTF-8.
std::string Reason(FileError error, bool writing) {
    // The direction changes the wording only for a denied access and for the default, which also
    // catches any error without a text of its own; such an error still gets a general sentence.
    switch (error) {
        case FileError::InUse: return "ファイルが他のプログラムで使用中です。";
        case FileError::Missing: return "ファイルが見つかりません。";
        case FileError::NoPath: return "ファイルが指定されていません。";
        case FileError::NotAFile: return "指定されたものはファイルではありません。";
        case FileError::AccessDenied:
            return writing ? "ファイルに書き込む権限がありません。" : "ファイルを読む権限がありません。";
        case FileError::TooShort: return "ファイルが短すぎます。セーブデータではないようです。";
        case FileError::BackupFailed: return "書き込む前のバックアップを作成できませんでした。";
        case FileError::JournalDamaged:
            return "ファイルの横に壊れたジャーナル(.kova-journal)があります。確かめてから削除してください。";
        case FileError::NotRestored: return "中断された書き込みをジャーナルから元に戻せませんでした。";
        case FileError::ChangedOnDisk: return "ファイルがたった今、他のプログラムによって書き換えられました。";
        default: return writing ? "書き込みに失敗しました。" : "読み込みに失敗しました。";
    }
}

}  // namespace

bool RefuseTheOpenSave(ui::Desktop& desktop, const std::filesystem::path& target, const std::filesystem::path& save) {
    // A path that does not exist names no file, the open save included.
    std::error_code error;
    // equivalent compares the files themselves, not the spelling of the paths, so a relative path
    // or a hard link to the open save is caught too. It reports through error instead of throwing,
    // and error is read last, after the call has set it.
    if (target.empty() || save.empty() || !std::filesystem::equivalent(target, save, error) || error) return false;
    ui::Inform(desktop, Cp932("開いているセーブデータには書き出せません。\r\n別のファイル名を指定してください。"),
               kInformation);
    return true;
}

void ReportNotWritten(ui::Desktop& desktop, FileError error) {
    ui::Inform(desktop, Cp932("データを書き込めませんでした。\r\n" + Reason(error, true)), kInformation);
}

void ReportNotOpened(ui::Desktop& desktop, FileError error) {
    if (error == FileError::NotRestored) return;  // the journal's own notice has said why
    ui::Inform(desktop, Cp932("セーブデータを開けませんでした。\r\n" + Reason(error, false)), kInformation);
}

void ReportNotLoaded(ui::Desktop& desktop, FileError error) {
    // Unlike ReportNotOpened, this one also tells of NotRestored.
    ui::Inform(desktop, Cp932("キャラクタを読み込めませんでした。\r\n" + Reason(error, false)), kInformation);
}

void ReportJournal(ui::Desktop& desktop, const JournalNotice& notice) {
    std::string text;
    std::filesystem::path shown = notice.save;
    switch (notice.kind) {
        case JournalNotice::Kind::Restored: text = "前回中断された書き込みを、ジャーナルから元に戻しました。"; break;
        case JournalNotice::Kind::Damaged:
            text = "ファイルの横にあるジャーナル(.kova-journal)が壊れているか今のファイルのものではないため、"
                   "適用しませんでした。\r\n確かめてから削除してください。それまではこのファイルに書き込みできません。";
            // The text asks the user to delete the journal, so its path is shown here instead of
            // the save's.
            shown = notice.journal;
            break;
        case JournalNotice::Kind::NotRestored:
            text = "中断された書き込みをジャーナルから元に戻せませんでした。\r\n"
                   "元に戻せるまで、このファイルは読み込みません。";
            break;
    }
    // The path is shown when Shift-JIS can hold it; the notice stands without it.
    std::string message = Cp932(text);
    // The path comes back already in code page 932, so it is added after the text's conversion;
    // passing it through Cp932 as well would convert it twice.
    if (std::optional<std::string> bytes = PathToCp932(shown); bytes && !bytes->empty())
        message += Cp932("\r\n") + *bytes;
    ui::Inform(desktop, message, kInformation);
}

// The details are handed on as they come, without conversion, so the caller must supply them
// already in the encoding the messages use.
bool ConfirmOverwriteChanged(ui::Desktop& desktop, const std::string& details) {
    return ui::AskOkCancel(desktop,
                           Cp932("ファイルは読み込んだ後に他のプログラムによって書き換えられています。\r\n"
                                 "書き換えられた内容をエディタのデータで上書きしますか？"),
                           kInformation, ui::MessageButton::Cancel, ui::MessageIcon::Warning, details);
}

bool ConfirmExchangeChanged(ui::Desktop& desktop, int a, int b) {
    // The numbers are filled in while the text is still UTF-8, and the whole is converted once
    // below. Slots 7 and 12 appear as 007 and 012.
    const std::string text =
        FormatText("スロット %0.3d と %0.3d", {a, b}) +
        "のキャラクタは、一覧を読み込んだ後に他のプログラムによって書き換えられています。\r\n"
        "ファイルにある今のキャラクタのまま、この 2 つのスロットを入れ替えますか？\r\n"
        "(どのデータも上書きされません)";
    return ui::AskOkCancel(desktop, Cp932(text), kInformation, ui::MessageButton::Cancel, ui::MessageIcon::Warning);
}

}  // namespace kova
