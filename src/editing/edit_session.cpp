#include "editing/edit_session.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "formats/char_rules.h"

namespace kova {
namespace {

void Put(CharRecord& record, const ByteRange& range) {
    std::span<std::uint8_t> bytes = record.span();
    if (range.offset >= bytes.size()) return;
    const std::size_t count = std::min(range.bytes.size(), bytes.size() - range.offset);
    std::copy_n(range.bytes.begin(), count, bytes.begin() + static_cast<std::ptrdiff_t>(range.offset));
}

void Put(CharRecord& record, const FieldBytes& value) {
    for (const ByteRange& range : value) Put(record, range);
}

bool SameField(const FieldBytes& a, const FieldBytes& b) {
    return !a.empty() && !b.empty() && a.front().offset == b.front().offset;
}

std::int32_t Stepped(std::int32_t value, bool down) {
    if (down) return value > 0 ? value - 1 : value;
    return value < 100 ? value + 1 : value;
}

}  // namespace

void EditSession::Load(const CharRecord& record, int slot, const std::filesystem::path& file,
                       SlotFingerprint fingerprint) {
    record_ = record;
    slot_ = slot;
    file_ = file;
    Written(fingerprint);  // as read, the record is what the slot holds on disk
    Notify(Notice::Loaded);
}

void EditSession::Written(SlotFingerprint fingerprint) {
    asRead_ = record_;
    fingerprint_ = fingerprint;
    imported_ = false;
    countsAsEdit_ = false;
    typing_.clear();
    history_.Start(record_);
}

CharRecord EditSession::Typed() const {
    CharRecord typed = record_;
    for (const FieldBytes& value : typing_) Put(typed, value);
    return typed;
}

bool EditSession::Modified() const { return countsAsEdit_ || Typed() != asRead_; }

void EditSession::FieldTyped(FieldBytes value) {
    if (notifying_ || value.empty()) return;
    std::erase_if(typing_, [&](const FieldBytes& typed) { return SameField(typed, value); });
    typing_.push_back(std::move(value));
    // The typing is the newest step: what was undone before can no longer come back.
    if (TypingChanges()) history_.DropRedo();
}

CharRecord EditSession::WithTyping() const {
    CharRecord typed = Typed();
    if (typed != record_) RecomputeDerived(typed);
    return typed;
}

bool EditSession::CommitTyping() {
    if (typing_.empty()) return false;
    const CharRecord before = record_;
    for (const FieldBytes& value : std::exchange(typing_, {})) Put(record_, value);
    return FinishField(before);
}

bool EditSession::LeaveField(const FieldBytes& value) {
    std::erase_if(typing_, [&](const FieldBytes& typed) { return SameField(typed, value); });
    const CharRecord before = record_;
    Put(record_, value);
    return FinishField(before);
}

bool EditSession::FinishField(const CharRecord& before) {
    // A value typed and left that the rules put back changes no byte, yet counts as an edit.
    const bool typed = record_ != before;
    const bool changed = Finish(before, {Edit::FieldLeft}, Rules::IfChanged, false, false);
    if (typed && !changed) countsAsEdit_ = true;
    return changed;
}

bool EditSession::PutInto(int place, const ItemRecord& item, Edit edit, bool listed) {
    if (!listed) {
        // The pages stand for no character: what they hold stays theirs, the rules wait.
        const CharRecord before = record_;
        record_.SetHeld(place, item);
        return Finish(before, {edit, place, false, true}, Rules::Never, true, true);
    }
    CommitTyping();
    const CharRecord before = record_;
    record_.SetHeld(place, item);
    return Finish(before, {edit, place}, Rules::Always, true, true);
}

bool EditSession::PutHeldItem(int place, const ItemRecord& item, bool listed) {
    return PutInto(place, item, Edit::HeldItemPut, listed);
}

bool EditSession::RemoveHeldItem(int place, bool listed) {
    ItemRecord item = record_.Held(place);
    item.SetItemNumber(-1);
    return PutInto(place, item, Edit::HeldItemRemoved, listed);
}

bool EditSession::ApplyItem(int place, const ItemRecord& item) { return PutInto(place, item, Edit::ItemApplied, true); }

bool EditSession::ApplyDump(const std::vector<ByteRange>& bytes) {
    CommitTyping();
    const CharRecord before = record_;
    for (const ByteRange& range : bytes) Put(record_, range);
    return Finish(before, {Edit::DumpApplied}, Rules::Never, false, true);
}

void EditSession::Import(const CharRecord& record) {
    CommitTyping();
    const CharRecord before = record_;
    record_ = record;
    imported_ = true;
    Finish(before, {Edit::Imported}, Rules::Never, true, true);
}

bool EditSession::Step(EditDetail detail, bool down) {
    CommitTyping();
    const CharRecord before = record_;
    if (detail.fame)
        record_.SetFame(detail.place, Stepped(record_.Fame(detail.place), down));
    else
        record_.SetLike(detail.place, Stepped(record_.Like(detail.place), down));
    return Finish(before, detail, Rules::Never, true, false);
}

bool EditSession::StepLike(int slot, bool down) { return Step({Edit::RelationStepped, slot, false}, down); }

bool EditSession::StepFame(int city, bool down) { return Step({Edit::RelationStepped, city, true}, down); }

void EditSession::EditWithoutChange() {
    if (!notifying_) countsAsEdit_ = true;
}

bool EditSession::Finish(const CharRecord& before, EditDetail detail, Rules rules, bool countsAsEdit,
                         bool alwaysNotify) {
    // The rules run only over a record that changed, unless the edit wants them anyway: a
    // field merely passed through leaves every byte as read.
    const bool touched = record_ != before || rules == Rules::Always;
    if (rules == Rules::Always || (rules == Rules::IfChanged && touched)) RecomputeDerived(record_);
    const bool changed = record_ != before;
    if (changed) history_.Record(before, record_);
    if (countsAsEdit) countsAsEdit_ = true;
    // A typed value the rules put back changes no byte, but the pages must show it put back.
    if (touched || alwaysNotify) {
        // The pages refill from the record: no typing stands any more, unless they stay as they are.
        if (!detail.pastThePages) typing_.clear();
        last_ = detail;
        Notify(Notice::Edited);
    }
    return changed;
}

bool EditSession::Undo() {
    CommitTyping();
    std::optional<CharRecord> record = history_.Undo();
    if (record) Restore(*record);
    return record.has_value();
}

bool EditSession::Redo() {
    // Typing that changes the record is the newest step: nothing lies beyond it.
    if (TypingChanges()) return false;
    std::optional<CharRecord> record = history_.Redo();
    if (record) Restore(*record);
    return record.has_value();
}

void EditSession::Restore(const CharRecord& record) {
    record_ = record;
    typing_.clear();
    countsAsEdit_ = false;
    Notify(Notice::Restored);
}

void EditSession::Notify(Notice notice) {
    notifying_ = true;
    for (const auto& listener : listeners_) listener(notice);
    notifying_ = false;
}

}  // namespace kova
