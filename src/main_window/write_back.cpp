#include "main_window/write_back.h"

#include "dialogs/window_messages.h"
#include "formats/save_data_file.h"
#include "main_window/char_list.h"
#include "main_window/write_back_details.h"
#include "text/cp932.h"

namespace kova {

WriteBack::WriteBack(AppState& state, ui::Desktop& desktop, CharList& charList)
    : state_(state), desktop_(desktop), charList_(charList) {}

void WriteBack::BBSaveClick(ui::Control&) {
    int slot = charList_.SelectedSlot();
    if (slot < 0) return;
    if (!charList_.ListMatchesSaveData()) {
        // The list and the record come from another file than the one now named.
        ReportListFromOtherFile(desktop_);
        return;
    }
    EditSession& session = state_.Session;
    if (slot != session.Slot() || session.File() != state_.SaveDataPath) {
        // A failed load moved the selection, or left a record of another file or one that an
        // exchange moved away.
        ui::Inform(desktop_,
                   Cp932("キャラクタ一覧で選んだキャラクタが読み込まれていないため、書き込みませんでした。\r\n"
                         "キャラクタを選び直してください。"),
                   kInformation);
        return;
    }
    if (!ConfirmWrite(session.Record().Name(), DetailsOfWrite(slot))) return;
    // What the pages hold goes in as it stands, as the question's details showed it; should
    // the write not happen, the record keeps it as leaving the field would have.
    session.Commit({}, EditSession::Rules::Never);
    SaveRun& run = state_.Saves;
    // Against the record as it was loaded: a list reload since (whose slot load may have failed)
    // does not make another program's change look like ours.
    FileError error = WriteSlot(run, state_.SaveDataPath, slot, session.Record(), session.FingerprintAsRead());
    if (error == FileError::ChangedOnDisk) {
        CharRecord onDisk;
        error = ReadSlot(run, state_.SaveDataPath, slot, onDisk);
        if (error == FileError::None) {
            if (!ConfirmOverwriteChanged(desktop_, DetailsOfChange(session.RecordAsRead(), onDisk))) return;
            // Only what the question showed is overwritten: a change made since is told instead.
            error = WriteSlot(run, state_.SaveDataPath, slot, session.Record(), FingerprintOf(onDisk));
        }
    }
    if (error != FileError::None) {
        ReportNotWritten(desktop_, error);
        return;
    }
    // What is on disk now is ours, also should the reload below fail.
    const SlotFingerprint written = FingerprintOf(session.Record());
    state_.SlotsAsRead[static_cast<std::size_t>(slot)] = written;
    session.Written(written);
    charList_.LoadCharList();
}

std::string WriteBack::DetailsOfWrite(int slot) {
    CharRecord onDisk;
    if (ReadSlot(state_.Saves, state_.SaveDataPath, slot, onDisk) != FileError::None) return {};
    // What the write will store: the pages gathered as the write gathers them, into a copy.
    return WriteBackDetails(
        onDisk, state_.Session.Gathered(), [this](int other) { return charList_.NameOfSlot(other); },
        state_.Session.ImportedSinceRead() ? DetailsForm::Summary : DetailsForm::EveryField);
}

std::string WriteBack::DetailsOfChange(const CharRecord& asRead, const CharRecord& onDisk) {
    return WriteBackDetails(asRead, onDisk, [this](int other) { return charList_.NameOfSlot(other); });
}

bool WriteBack::ConfirmWrite(const std::string& name, const std::string& details) {
    std::string text = Cp932("「") + name + Cp932("」のデータを書き込んでよろしいですか？");
    return ui::AskOkCancel(desktop_, text, kInformation, ui::MessageButton::OK, ui::MessageIcon::Information, details);
}

}  // namespace kova
