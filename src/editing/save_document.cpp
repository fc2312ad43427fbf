/*
 * Passes the reads and writes of one save file to the slot and formation functions, and keeps a
 * fingerprint per slot against which an exchange can be guarded. Open replaces path, list and
 * fingerprints together; a slot read, write or exchange then refreshes only the fingerprints of
 * the slots it touched. The names change in Open and Close alone, so after a slot write they are
 * stale until the list is reread.
 */
#include "editing/save_document.h"

namespace kova {

std::optional<std::string> SaveDocument::NameOfSlot(int slot) const {
    for (const SlotName& entry : occupied_)
        if (entry.slot == slot) return entry.name;
    return std::nullopt;
}

// No listener is called, so a caller that closes the save must refresh its views itself.
void SaveDocument::Close() {
    path_.clear();
    occupied_.clear();
    slotsAsRead_ = {};
}

FileError SaveDocument::Open(const std::filesystem::path& path) {
    std::vector<SlotName> occupied;
    SlotFingerprints fingerprints{};
    // Scanned into locals first: an early return here must not leave a new list beside the old
    // path.
    if (FileError error = ScanSlots(run_, path, occupied, &fingerprints); error != FileError::None) return error;
    // Reread passes path_ itself, so this can be a self-assignment, which changes nothing.
    path_ = path;
    occupied_ = std::move(occupied);
    slotsAsRead_ = fingerprints;
    // Last, so that listeners already see the new path, names and fingerprints.
    for (const auto& listener : listeners_) listener();
    return FileError::None;
}

FileError SaveDocument::ReadSlot(int slot, CharRecord& record) {
    // Without the qualifier the name would find this member, not the free function.
    FileError error = kova::ReadSlot(run_, path_, slot, record);
    if (error == FileError::None) slotsAsRead_[static_cast<std::size_t>(slot)] = FingerprintOf(record);
    return error;
}

FileError SaveDocument::ReadOccupiedRecords(std::vector<SlotRecord>& records) {
    if (!IsOpen()) return FileError::NoPath;
    std::vector<SlotRecord> read;
    FormationTable formation{};
    if (FileError error = ReadOccupiedSlots(run_, path_, read, formation); error != FileError::None) return error;
    records = std::move(read);
    return FileError::None;
}

void SaveDocument::Written() {
    for (const auto& listener : writeListeners_) listener();
}

FileError SaveDocument::WriteSlot(int slot, const CharRecord& record, std::optional<SlotFingerprint> expected,
                                  CharRecord* onDisk) {
    FileError error = kova::WriteSlot(run_, path_, slot, record, expected, onDisk);
    // What is on disk now is ours, also should a reread of the list fail.
    if (error == FileError::None) slotsAsRead_[static_cast<std::size_t>(slot)] = FingerprintOf(record);
    return error;
}

FileError SaveDocument::ExchangeSlots(int a, int b, bool guarded, CharRecord& nowInA, CharRecord& nowInB) {
    // The outputs go in crossed, nowInB first: the record that was in `a` ends in `b`. A null last
    // argument turns the guard off.
    FileError error = SwapSlots(run_, path_, a, b, nowInB, nowInA, guarded ? &slotsAsRead_ : nullptr);
    if (error != FileError::None) return error;
    slotsAsRead_[static_cast<std::size_t>(a)] = FingerprintOf(nowInA);
    slotsAsRead_[static_cast<std::size_t>(b)] = FingerprintOf(nowInB);
    return FileError::None;
}

FileError SaveDocument::ReadFormation(FormationTable& table) { return kova::ReadFormation(run_, path_, table); }

FileError SaveDocument::WriteFormation(const FormationTable& table, const FormationTable* expected,
                                       FormationTable* onDisk) {
    FileError error = kova::WriteFormation(run_, path_, table, expected, onDisk);
    if (error == FileError::None) Written();
    return error;
}

}  // namespace kova
