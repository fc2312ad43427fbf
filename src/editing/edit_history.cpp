/*
 * Keeps edits as pairs of whole records on two stacks; undoing or redoing moves a pair across and
 * returns the record to restore.
 */
#include "editing/edit_history.h"

namespace kova {

void EditHistory::Start(const CharRecord& asRead) {
    asRead_ = asRead;
    undo_.clear();
    redo_.clear();
}

void EditHistory::Record(const CharRecord& before, const CharRecord& after) {
    // Returning before redo_ is cleared keeps the undone steps when nothing changed.
    if (before == after) return;
    if (undo_.size() == MaxSteps) undo_.pop_front();
    undo_.push_back({before, after});
    redo_.clear();
}

std::optional<CharRecord> EditHistory::Undo() {
    if (undo_.empty()) return std::nullopt;
    Step step = undo_.back();
    undo_.pop_back();
    redo_.push_back(step);
    return step.before;
}

std::optional<CharRecord> EditHistory::Redo() {
    if (redo_.empty()) return std::nullopt;
    Step step = redo_.back();
    redo_.pop_back();
    undo_.push_back(step);
    return step.after;
}

}  // namespace kova
