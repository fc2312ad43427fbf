/*
 * Keeps one record and carries it through load, edit, undo and write. A commit gathers the pages,
 * makes the change, runs the rules, records a step and then notifies, while undo and redo put back
 * a whole record from the history. Each notice goes out after record_ is set, so listeners read
 * the new record.
 */
#include "dialogs/edit_session.h"

#include "formats/char_rules.h"

namespace kova {

void EditSession::Load(const CharRecord& record, int slot, const std::filesystem::path& file,
                       SlotFingerprint fingerprint) {
    record_ = record;
    asRead_ = record;
    slot_ = slot;
    file_ = file;
    fingerprint_ = fingerprint;
    imported_ = false;
    history_.Start(record_);
    // modified_ is cleared after this notice, so nothing the listeners do while refilling leaves a
    // freshly loaded record marked as edited.
    Notify(Notice::Loaded);
    modified_ = false;
}

void EditSession::Written(SlotFingerprint fingerprint) {
    asRead_ = record_;
    fingerprint_ = fingerprint;
    imported_ = false;
    modified_ = false;
    history_.Start(record_);
}

void EditSession::MarkEdited() {
    if (!notifying_) modified_ = true;
}

CharRecord EditSession::Gathered() const {
    CharRecord gathered = record_;
    if (gather_) gather_(gathered);
    return gathered;
}

bool EditSession::Commit(const Change& change, Rules rules) {
    // Taken before the gather, so that values typed into the pages and the change itself form a
    // single undo step.
    const CharRecord before = record_;
    if (gather_) gather_(record_);
    // The rules run only over a record that changed, unless told otherwise: a field merely
    // passed through leaves every byte as read.
    if (rules == Rules::BeforeChange && record_ != before) RecomputeDerived(record_);
    if (change) change(record_);
    const bool touched = record_ != before || rules == Rules::Always;
    if (rules == Rules::Always || (rules == Rules::IfChanged && touched)) RecomputeDerived(record_);
    if (!touched) return false;
    // A typed value the rules put back changes no byte, but the pages must show it put back.
    const bool changed = record_ != before;
    if (changed) history_.Record(before, record_);
    if (changed || rules == Rules::Always) modified_ = true;
    Notify(Notice::Edited);
    return changed;
}

bool EditSession::CommitPastThePages(const Change& change) {
    const CharRecord before = record_;
    // Unlike Commit, this calls the change without testing it, so it must not be empty.
    change(record_);
    if (record_ == before) return false;
    history_.Record(before, record_);
    modified_ = true;
    return true;
}

void EditSession::Import(const CharRecord& record) {
    const CharRecord before = record_;
    record_ = record;
    history_.Record(before, record_);
    imported_ = true;
    modified_ = true;
    Notify(Notice::Edited);
}

bool EditSession::Undo() {
    std::optional<CharRecord> record = history_.Undo();
    if (record) Restore(*record);
    return record.has_value();
}

bool EditSession::Redo() {
    std::optional<CharRecord> record = history_.Redo();
    if (record) Restore(*record);
    return record.has_value();
}

void EditSession::Restore(const CharRecord& record) {
    record_ = record;
    Notify(Notice::Restored);
    // Asked of the history rather than set to true, because a step can lead back to the record as
    // read or written.
    modified_ = !history_.IsAsRead(record_);
}

void EditSession::Notify(Notice notice) {
    notifying_ = true;
    for (const auto& listener : listeners_) listener(notice);
    notifying_ = false;
}

}  // namespace kova
