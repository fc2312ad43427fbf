// The character being edited: its record, the slot and file it was read from, its fingerprint
// there, whether it holds edits not yet written, and the undo history of its committed changes.
// Every change of the record goes through here and ends in one notice, which the pages, the
// relations and the dialogs follow.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "dialogs/edit_history.h"
#include "formats/char_record.h"
#include "formats/save_data_file.h"

namespace kova {

class EditSession {
public:
    enum class Notice {
        Loaded,    // read from its slot or from the list's new file
        Edited,    // a committed change
        Restored,  // an undo or a redo put a record back as it stood
    };
    // When the game's rules recompute the derived values in a commit.
    enum class Rules {
        Always,        // after the change, whatever it did, which counts as an edit: an item put in or deleted
        IfChanged,     // after the pages and the change, when they changed the record: a field left
        BeforeChange,  // after the pages when they changed the record, then the change: raw bytes stay as given
        Never,         // the record as given: a relation's step, the write-back's gather
    };
    using Change = std::function<void(CharRecord&)>;

    const CharRecord& Record() const { return record_; }
    // The slot the record was last loaded from.
    int Slot() const { return slot_; }
    // The file it was loaded from into Slot(); empty once that slot no longer holds it. A
    // write-back writes only into that slot of that file.
    const std::filesystem::path& File() const { return file_; }
    // Of the slot as it was loaded or last written: another program's change shows.
    SlotFingerprint FingerprintAsRead() const { return fingerprint_; }
    // The record as it was loaded or last written, against which that change is told.
    const CharRecord& RecordAsRead() const { return asRead_; }
    // Edits not yet written: typed into the pages or committed.
    bool Modified() const { return modified_; }
    // The record came from a character file since its slot was read or written.
    bool ImportedSinceRead() const { return imported_; }
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

    // What the pages hold goes into the record through this, at each commit.
    void SetGatherer(std::function<void(CharRecord&)> gather) { gather_ = std::move(gather); }
    // Called with each notice, in the order of subscription.
    void Subscribe(std::function<void(Notice)> listener) { listeners_.push_back(std::move(listener)); }
    // The gatherer and the listeners go, with the windows they belong to.
    void Detach() {
        gather_ = nullptr;
        listeners_.clear();
    }

    // `record` as read from `slot` of `file`: a new history, nothing modified.
    void Load(const CharRecord& record, int slot, const std::filesystem::path& file, SlotFingerprint fingerprint);
    // The record is now on disk with this fingerprint: a new history, nothing modified.
    void Written(SlotFingerprint fingerprint);
    // Its slot no longer holds the record (an exchange moved it).
    void ForgetFile() { file_.clear(); }
    // A page control's value changed (the commit follows when it is left), or a command ran
    // that counts as an edit even where it changed no byte.
    void MarkEdited();

    // One committed change: the pages gathered, `change` made, the rules run where `rules`
    // says; when the record changed, one step of the history; and one notice unless nothing
    // was touched. True when the record changed.
    bool Commit(const Change& change, Rules rules);
    // A change made past the pages, which keep what they show: no gather, no rules, no notice;
    // one step of the history all the same.
    bool CommitPastThePages(const Change& change);
    // What a commit would store from the pages now, without committing.
    CharRecord Gathered() const;
    // A character file's record in place of this one, as it stands (its rules not run).
    void Import(const CharRecord& record);
    // The record before the last step, or after the last step undone; false without one.
    // Back at the record as read or written, nothing is left to write.
    bool Undo();
    bool Redo();

private:
    void Notify(Notice notice);
    void Restore(const CharRecord& record);

    CharRecord record_;
    CharRecord asRead_;
    int slot_ = 0;
    std::filesystem::path file_;
    SlotFingerprint fingerprint_ = 0;
    bool modified_ = false;
    bool imported_ = false;
    bool notifying_ = false;  // the refill's own change events are no typing
    EditHistory history_;
    std::function<void(CharRecord&)> gather_;
    std::vector<std::function<void(Notice)>> listeners_;
};

}  // namespace kova
