// The steps of the character being edited: each committed edit (a field left, a paste or
// delete of a held item, the item dialog's or the dump's Apply, an import, a step of the
// relations) is one step that can be undone and redone. A load or a write-back starts a new
// history from the record as read or written.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "formats/char_record.h"

namespace kova {

class EditHistory {
public:
    // So many steps are kept; the oldest go first.
    static constexpr std::size_t MaxSteps = 200;

    // A new history: `asRead` is the record as read from its slot or last written there.
    void Start(const CharRecord& asRead);
    // One committed change; nothing when the record stayed the same. Whatever was undone
    // before can no longer be redone.
    void Record(const CharRecord& before, const CharRecord& after);
    // New typing: what was undone can no longer be redone.
    void DropRedo() { redo_.clear(); }
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The record as it stood before the last step, which moves to the redo side.
    std::optional<CharRecord> Undo();
    // The record as the last undone step left it.
    std::optional<CharRecord> Redo();
    // Whether `record` is the one as read or last written: then nothing is left to write.
    bool IsAsRead(const CharRecord& record) const { return record == asRead_; }

private:
    struct Step {
        CharRecord before, after;
    };
    CharRecord asRead_;
    std::deque<Step> undo_, redo_;
};

}  // namespace kova
