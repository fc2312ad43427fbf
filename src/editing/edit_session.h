// The character being edited: its record, the slot and file it was read from, its fingerprint
// there, whether it holds edits not yet written, and one undo history of its edits and of the
// typing not yet committed. Every change of the record is one of the named edits below and ends
// in one notice, which the pages, the relations, the held items and the dialogs follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "editing/edit_history.h"
#include "formats/char_record.h"
#include "formats/item_record.h"
#include "formats/save_data_file.h"

namespace kova {

// Bytes of the record as an edit gives them, from `offset` on.
struct ByteRange {
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes;
};
// What a page field holds, as leaving it would store it: the field's own bytes first, which
// name the field, then any it sets along (an alignment partner).
using FieldBytes = std::vector<ByteRange>;

class EditSession {
public:
    enum class Notice {
        Loaded,    // read from its slot or from the list's new file
        Edited,    // one of the edits below; LastEdit() says which
        Restored,  // an undo or a redo put a record back as it stood
    };
    enum class Edit {
        None,
        FieldLeft,        // a page field's value; the rules run when it changed the record
        HeldItemPut,      // a paste; the rules run, and it counts as an edit whatever it changed
        HeldItemRemoved,  // a delete: the place's number -1, its other words kept; as a paste
        ItemApplied,      // the item dialog's Apply into a held place; as a paste
        DumpApplied,      // the dump's Apply: its bytes as given, no rules
        Imported,         // a character file's record as it stands, no rules; counts as an edit
        RelationStepped,  // a like or a fame one up or down, no rules; counts as an edit at the end of the range too
    };
    struct EditDetail {
        Edit edit = Edit::None;
        // The held place (1 to 16) of a put, a delete or an item's Apply; the slot of a like or
        // the city of a fame stepped.
        int place = -1;
        bool fame = false;  // a step of a fame, not a like
        // A held item put in while the pages stand for no listed character: no rules ran, and
        // only the place's own entries change.
        bool pastThePages = false;
    };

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
    // Whether the record, with the typing not yet committed, differs from the one read or
    // written, or a command ran since that counts as an edit where it changed no byte (a value
    // typed and left that the rules put back among them). An undo or a redo back to the record
    // as read leaves nothing modified.
    bool Modified() const;
    // The record came from a character file since its slot was read or written.
    bool ImportedSinceRead() const { return imported_; }
    // The typing not yet committed is the newest step: undo takes it back first.
    bool CanUndo() const { return TypingChanges() || history_.CanUndo(); }
    bool CanRedo() const { return !TypingChanges() && history_.CanRedo(); }
    // The edit of the last Edited notice.
    const EditDetail& LastEdit() const { return last_; }

    // Called with each notice, in the order of subscription.
    void Subscribe(std::function<void(Notice)> listener) { listeners_.push_back(std::move(listener)); }
    // The listeners go, with the windows they belong to.
    void Detach() { listeners_.clear(); }

    // `record` as read from `slot` of `file`: a new history, nothing modified.
    void Load(const CharRecord& record, int slot, const std::filesystem::path& file, SlotFingerprint fingerprint);
    // The record is now on disk with this fingerprint: a new history, nothing modified.
    void Written(SlotFingerprint fingerprint);
    // Its slot no longer holds the record (an exchange moved it).
    void ForgetFile() { file_.clear(); }

    // A page field now holds `value`, typed or chosen and not yet left. Until it is left only
    // Modified and the history see it; a newer value of the same field replaces it. A fill's
    // own change events are no typing.
    void FieldTyped(FieldBytes value);
    // The record as committing the typing would leave it, its rules run.
    CharRecord WithTyping() const;
    // The typing goes in as leaving its field would: one step. True when the record changed.
    bool CommitTyping();

    // The named edits. Each but a field left first commits the typing as its own step, as
    // leaving the field would; true when the edit itself changed the record.
    bool LeaveField(const FieldBytes& value);
    // `listed`: the pages stand for a character of the list. Without one the item goes in past
    // them: the typing stays, no rules run.
    bool PutHeldItem(int place, const ItemRecord& item, bool listed = true);
    bool RemoveHeldItem(int place, bool listed = true);
    bool ApplyItem(int place, const ItemRecord& item);
    // The bytes the dump's cells changed. Its notice comes also when they changed none: the
    // item buffer the dialogs show may have changed.
    bool ApplyDump(const std::vector<ByteRange>& bytes);
    // A character file's record in place of this one.
    void Import(const CharRecord& record);
    // A like (of `slot`) or a fame (of `city`) one up or down, within 0 to 100.
    bool StepLike(int slot, bool down);
    bool StepFame(int city, bool down);
    // A command that counts as an edit although it changes no byte (a click on the child list).
    void EditWithoutChange();

    // The record before the last step, or after the last step undone; false without one.
    // Typing not yet committed is committed first, as its own step, and undone. Back at the
    // record as read or written, nothing is left to write.
    bool Undo();
    bool Redo();

private:
    enum class Rules { IfChanged, Always, Never };
    // The record with the typing, as typed.
    CharRecord Typed() const;
    bool TypingChanges() const { return !typing_.empty() && Typed() != record_; }
    // The end of every edit: the rules, one step when the record changed, and the notice
    // unless nothing was touched.
    bool Finish(const CharRecord& before, EditDetail detail, Rules rules, bool countsAsEdit, bool alwaysNotify);
    bool FinishField(const CharRecord& before);
    bool PutInto(int place, const ItemRecord& item, Edit edit, bool listed);
    bool Step(EditDetail detail, bool down);
    void Notify(Notice notice);
    void Restore(const CharRecord& record);

    CharRecord record_;
    CharRecord asRead_;
    int slot_ = 0;
    std::filesystem::path file_;
    SlotFingerprint fingerprint_ = 0;
    bool countsAsEdit_ = false;
    bool imported_ = false;
    bool notifying_ = false;          // the refill's own change events are no typing
    std::vector<FieldBytes> typing_;  // at most one per field
    EditDetail last_;
    EditHistory history_;
    std::vector<std::function<void(Notice)>> listeners_;
};

}  // namespace kova
