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
    const int slot = state_.EditedSlot();
    if (slot < 0) return;  // no record of this file's slots is shown
    EditSession& session = state_.Session;
    if (!ConfirmWrite(session.Record().Name(), DetailsOfWrite())) return;
    // Typing not yet committed goes in as leaving its field would, as the question's details
    // showed it; should the write not happen, the record keeps it.
    session.CommitTyping();
    SaveDocument& document = state_.Document;
    // Against the record as it was loaded: a list reload since (whose slot load may have failed)
    // does not make another program's change look like ours. No lock is held while asking.
    CharRecord onDisk;
    FileError error = document.WriteSlot(slot, session.Record(), session.FingerprintAsRead(), &onDisk);
    if (error == FileError::ChangedOnDisk) {
        if (!ConfirmOverwriteChanged(desktop_, DetailsOfChange(session.RecordAsRead(), onDisk))) return;
        // Only what the question showed is overwritten: a change made since is told instead.
        error = document.WriteSlot(slot, session.Record(), FingerprintOf(onDisk), &onDisk);
    }
    if (error != FileError::None) {
        ReportNotWritten(desktop_, error);
        return;
    }
    session.Written(document.FingerprintAsRead(slot));
    charList_.LoadCharList();
}

std::string WriteBack::DetailsOfWrite() {
    // Against the record as read or last written, which is what the slot holds unless another
    // program changed it; that change has a question of its own.
    return WriteBackDetails(
        state_.Session.RecordAsRead(), state_.Session.WithTyping(),
        [this](int other) { return state_.Document.NameOfSlot(other); },
        state_.Session.ImportedSinceRead() ? DetailsForm::Summary : DetailsForm::EveryField);
}

std::string WriteBack::DetailsOfChange(const CharRecord& asRead, const CharRecord& onDisk) {
    return WriteBackDetails(asRead, onDisk, [this](int other) { return state_.Document.NameOfSlot(other); });
}

bool WriteBack::ConfirmWrite(const std::string& name, const std::string& details) {
    std::string text = Cp932("「") + name + Cp932("」のデータを書き込んでよろしいですか？");
    return ui::AskOkCancel(desktop_, text, kInformation, ui::MessageButton::OK, ui::MessageIcon::Information, details);
}

}  // namespace kova
