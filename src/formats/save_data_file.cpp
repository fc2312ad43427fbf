/*
 * Reads and changes the slot table and the formation table of a save file. Each operation on the
 * file opens it through OpenSaveData, which settles a leftover journal and checks the size. A
 * change compares and reads what it needs through that one open file, then passes its writes to
 * UpdateSave in a single call, so no other run can come between check and write. Fingerprints or a
 * table from an earlier read, given back as expected values, reveal a change made since. Read
 * results are gathered in locals and handed out once the reads have succeeded.
 */
#include "formats/save_data_file.h"

#include <algorithm>
#include <stdexcept>

#include "storage/little_endian.h"
#include "storage/save_journal.h"

namespace kova {
namespace {

// Opens the save-data file (at its FileLocation), once a journal beside it is dealt with, and
// refuses one that cannot hold both tables.
FileError OpenSaveData(SaveRun& run, LockedFile& file, const std::filesystem::path& save, OpenMode mode) {
    if (FileError error = file.Open(save, mode); error != FileError::None) return error;
    // With the lock held no update of another run is under way: what stands beside the save
    // now was left by one that ended.
    if (NeedsRecovery(save)) {
        // RecoverSave gets only the path, so this handle is given up first. The file is opened
        // again afterwards, and the size check below then sees the recovered file.
        file.Close();
        if (FileError error = RecoverSave(run, save); error != FileError::None) return error;
        if (FileError error = file.Open(save, mode); error != FileError::None) return error;
    }
    // The least size is 2156549 + 4 * 11 = 2156593 bytes, the end of the formation table.
    if (file.Size() < SaveDataMinSize) {
        file.Close();
        return FileError::TooShort;
    }
    // Reached only by a file that passed all checks; a run without a fault plan has a null pointer
    // here.
    if (run.faults) run.faults->Opened();
    file.CountReadsIn(run.faults);
    return FileError::None;
}

// Called before the file is opened, so a bad number touches nothing. The offset arithmetic has no
// bound of its own: slot 256 would give 593925 + 256 * 6104 = 2156549, which is the formation
// table.
void RequireSlot(int slot) {
    if (!IsSlotNumber(slot)) throw std::out_of_range("slot number out of range");
}

// A slot changed since it was read is handed back in `onDisk`, when given.
FileError CheckUnchanged(LockedFile& file, int slot, SlotFingerprint expected, CharRecord* onDisk = nullptr) {
    // Reads through the caller's open file, so the slot cannot be changed by another run between
    // this check and the write that follows. A failed read is returned as its own error and leaves
    // `onDisk` alone.
    CharRecord now;
    if (FileError error = file.ReadExact(SlotOffset(slot), now.span()); error != FileError::None) return error;
    if (FingerprintOf(now) == expected) return FileError::None;
    if (onDisk) *onDisk = now;
    return FileError::ChangedOnDisk;
}

using FormationBytes = std::array<std::uint8_t, 4 * FormationCount>;

// Lays the 11 values out as 44 little-endian bytes whatever the machine's own order: value 3 takes
// bytes 12 to 15, and -1 becomes four bytes of 0xFF.
FormationBytes EncodeFormation(const FormationTable& table) {
    FormationBytes raw{};
    for (int i = 0; i < FormationCount; ++i) {
        StoreLE32(raw.data() + 4 * static_cast<std::size_t>(i),
                  static_cast<std::uint32_t>(table[static_cast<std::size_t>(i)]));
    }
    return raw;
}

// The exact reverse of EncodeFormation; the cast from unsigned brings negative values back, so a
// table survives the round trip unchanged.
FormationTable DecodeFormation(const FormationBytes& raw) {
    FormationTable table{};
    for (int i = 0; i < FormationCount; ++i) {
        std::size_t at = 4 * static_cast<std::size_t>(i);
        table[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(LoadLE32(raw.data() + at));
    }
    return table;
}

// Takes an open file so that callers can combine it with other reads or a write under one lock.
// `table` is set only after all 44 bytes have arrived.
FileError ReadFormationFrom(LockedFile& file, FormationTable& table) {
    FormationBytes raw{};
    if (FileError error = file.ReadExact(FormationOffset, raw); error != FileError::None) return error;
    table = DecodeFormation(raw);
    return FileError::None;
}

// Reads slot by slot and then the formation, all through the caller's open file, so the parts
// belong to one state of the save. An error part way leaves `tables` as it was.
FileError ReadTablesFrom(LockedFile& file, SaveTables& tables) {
    SaveTables read;
    read.records.resize(SlotCount);
    for (int slot = 0; slot < SlotCount; ++slot)
        if (FileError error = file.ReadExact(SlotOffset(slot), read.records[static_cast<std::size_t>(slot)].span());
            error != FileError::None)
            return error;
    if (FileError error = ReadFormationFrom(file, read.formation); error != FileError::None) return error;
    // RestoreTables compares this size with the save's before it writes a copy back.
    read.fileSize = file.Size();
    tables = std::move(read);
    return FileError::None;
}

}  // namespace

// Covers the whole record, its slot number included. After a slot has been written, its
// fingerprint must be taken again from the new record, or the next write with the old one is
// stopped as ChangedOnDisk.
SlotFingerprint FingerprintOf(const CharRecord& record) { return Checksum(record.span()); }

FileError ScanSlots(SaveRun& run, const std::filesystem::path& path, std::vector<SlotName>& occupied,
                    SlotFingerprints* fingerprints) {
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::Read); error != FileError::None) return error;
    // Record after record through one buffer: a table-sized buffer costs more in fresh pages
    // than the reads it saves.
    std::vector<SlotName> result;
    SlotFingerprints prints{};
    CharRecord record;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (FileError error = file.ReadExact(SlotOffset(slot), record.span()); error != FileError::None) return error;
        if (record.IsOccupied()) result.push_back({slot, record.Name()});
        // Empty slots get a fingerprint too, since a later write may go into one and has to be
        // checked the same way.
        if (fingerprints) prints[static_cast<std::size_t>(slot)] = FingerprintOf(record);
    }
    file.Close();
    // Both results are handed over together after the last read, so the list and the fingerprints
    // describe the same state of the file.
    occupied = std::move(result);
    if (fingerprints) *fingerprints = prints;
    return FileError::None;
}

FileError ReadSlot(SaveRun& run, const std::filesystem::path& path, int slot, CharRecord& record) {
    RequireSlot(slot);
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::Read); error != FileError::None) return error;
    // Read into a local first: a short read could otherwise leave half of a new record in the
    // caller's.
    CharRecord read;
    if (FileError error = file.ReadExact(SlotOffset(slot), read.span()); error != FileError::None) return error;
    record = read;
    return FileError::None;
}

FileError WriteSlot(SaveRun& run, const std::filesystem::path& path, int slot, const CharRecord& record,
                    std::optional<SlotFingerprint> expected, CharRecord* onDisk) {
    RequireSlot(slot);
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::ReadWrite); error != FileError::None) return error;
    // Without an expected fingerprint the slot is overwritten whatever it holds now.
    if (expected)
        if (FileError error = CheckUnchanged(file, slot, *expected, onDisk); error != FileError::None) return error;
    // The record goes out as it stands. Its own slot number is not compared with `slot` or
    // adjusted to it, so the caller has to set it.
    const SaveWrite write{SlotOffset(slot), record.span()};
    return UpdateSave(run, save, file, {&write, 1});
}

FileError SwapSlots(SaveRun& run, const std::filesystem::path& path, int a, int b, CharRecord& scratch,
                    CharRecord& swap, const SlotFingerprints* expected) {
    RequireSlot(a);
    RequireSlot(b);
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::ReadWrite); error != FileError::None) return error;
    // Both slots are checked before either is read for the exchange, so a change in one of them
    // leaves both as they are.
    if (expected)
        for (int slot : {a, b})
            if (FileError error = CheckUnchanged(file, slot, (*expected)[static_cast<std::size_t>(slot)]);
                error != FileError::None)
                return error;
    CharRecord first, second;
    if (FileError error = file.ReadExact(SlotOffset(a), first.span()); error != FileError::None) return error;
    if (FileError error = file.ReadExact(SlotOffset(b), second.span()); error != FileError::None) return error;
    // Each place keeps its own slot number.
    std::int32_t slotA = first.SlotNo();
    // The numbers are exchanged in memory because the whole records then change places. With
    // numbers 3 and 7, the record from a takes 7 and goes to b, and the one from b takes 3 and
    // goes to a, so each place ends with the number it had.
    first.SetSlotNo(second.SlotNo());
    second.SetSlotNo(slotA);
    // Set before the update, so the buffers hold the exchanged records even when UpdateSave then
    // returns an error.
    scratch = first;
    swap = second;
    // One slot onto itself is one write.
    const SaveWrite writes[] = {{SlotOffset(b), first.span()}, {SlotOffset(a), second.span()}};
    // Both writes go into one update, so that a character is not left in two places or in none.
    return UpdateSave(run, save, file, {writes, a == b ? 1u : 2u});
}

FileError ReadFormation(SaveRun& run, const std::filesystem::path& path, FormationTable& table) {
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::Read); error != FileError::None) return error;
    // The result is passed on as it is; on failure `table` keeps its values.
    return ReadFormationFrom(file, table);
}

FileError WriteFormation(SaveRun& run, const std::filesystem::path& path, const FormationTable& table,
                         const FormationTable* expected, FormationTable* onDisk) {
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::ReadWrite); error != FileError::None) return error;
    if (expected) {
        FormationTable now{};
        if (FileError error = ReadFormationFrom(file, now); error != FileError::None) return error;
        // The table is small enough to compare value by value, so no fingerprint is used here. The
        // caller gets the values now on disk and can decide anew.
        if (now != *expected) {
            if (onDisk) *onDisk = now;
            return FileError::ChangedOnDisk;
        }
    }
    // Encoded into a local that outlives the UpdateSave call below.
    const FormationBytes raw = EncodeFormation(table);
    const SaveWrite write{FormationOffset, raw};
    return UpdateSave(run, save, file, {&write, 1});
}

FileError ReadTables(SaveRun& run, const std::filesystem::path& path, SaveTables& tables) {
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::Read); error != FileError::None) return error;
    return ReadTablesFrom(file, tables);
}

TablesDifference DifferingTables(const SaveTables& save, const SaveTables& copy) {
    // A default SaveTables has no records, and the loop indexes all slots of both sides, so
    // incomplete tables are refused before it.
    if (save.records.size() != SlotCount || copy.records.size() != SlotCount)
        throw std::invalid_argument("not the tables of a save");
    TablesDifference difference;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (save.records[static_cast<std::size_t>(slot)] != copy.records[static_cast<std::size_t>(slot)])
            difference.slotNumbers.push_back(slot);
    // The formation counts as one unit: a single differing value marks all of it.
    difference.formation = save.formation != copy.formation;
    return difference;
}

FileError RestoreTables(SaveRun& run, const std::filesystem::path& path, const SaveTables& copy,
                        TablesDifference& restored) {
    // A caller's mistake throws before the file is opened; a copy of another size, in contrast, is
    // an ordinary error result.
    if (copy.records.size() != SlotCount) throw std::invalid_argument("not the tables of a save");
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::ReadWrite); error != FileError::None) return error;
    if (file.Size() != copy.fileSize) return FileError::SizeDiffers;
    // The save is read again under the write lock, so the differences are those of this moment and
    // not of an earlier comparison shown to the user.
    SaveTables now;
    if (FileError error = ReadTablesFrom(file, now); error != FileError::None) return error;

    TablesDifference difference = DifferingTables(now, copy);
    std::vector<SaveWrite> writes;
    for (int slot : difference.slotNumbers)
        writes.push_back({SlotOffset(slot), copy.records[static_cast<std::size_t>(slot)].span()});
    // Encoded outside the condition so that the bytes last until UpdateSave has run.
    const FormationBytes raw = EncodeFormation(copy.formation);
    if (difference.formation) writes.push_back({FormationOffset, raw});
    // With equal tables UpdateSave is not called, and `restored` comes back with no slots and
    // `formation` false.
    if (!writes.empty())
        if (FileError error = UpdateSave(run, save, file, writes); error != FileError::None) return error;
    // Handed over only after the update succeeded, so on an error `restored` does not claim slots
    // that were not written.
    restored = std::move(difference);
    return FileError::None;
}

FileError ReadOccupiedSlots(SaveRun& run, const std::filesystem::path& path, std::vector<SlotRecord>& occupied,
                            FormationTable& formation, SlotFingerprints* fingerprints) {
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::Read); error != FileError::None) return error;
    // All slots and the formation are read before any result is filled, so the fingerprints can go
    // straight into the caller's array below without being left half new.
    SaveTables tables;
    if (FileError error = ReadTablesFrom(file, tables); error != FileError::None) return error;
    std::vector<SlotRecord> result;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const CharRecord& record = tables.records[static_cast<std::size_t>(slot)];
        if (record.IsOccupied()) result.push_back({slot, record});
        if (fingerprints) (*fingerprints)[static_cast<std::size_t>(slot)] = FingerprintOf(record);
    }
    occupied = std::move(result);
    formation = tables.formation;
    return FileError::None;
}

FileError WriteSlots(SaveRun& run, const std::filesystem::path& path, std::span<const SlotRecord> records,
                     const FormationTable* formation, const SlotFingerprints* expected) {
    // Two writes to one slot would make the result depend on their order, so a repeated number
    // throws before the file is opened.
    std::vector<bool> seen(SlotCount, false);
    for (const SlotRecord& r : records) {
        RequireSlot(r.slot);
        if (seen[static_cast<std::size_t>(r.slot)]) throw std::invalid_argument("a slot written twice in one update");
        seen[static_cast<std::size_t>(r.slot)] = true;
    }
    const std::filesystem::path save = FileLocation(path);
    LockedFile file;
    if (FileError error = OpenSaveData(run, file, save, OpenMode::ReadWrite); error != FileError::None) return error;
    // Only the slots about to be written are compared; changes in other slots do not stop the
    // update, and the formation is not compared. Every check comes before the first write.
    if (expected)
        for (const SlotRecord& r : records)
            if (FileError error = CheckUnchanged(file, r.slot, (*expected)[static_cast<std::size_t>(r.slot)]);
                error != FileError::None)
                return error;
    std::vector<SaveWrite> writes;
    for (const SlotRecord& r : records) writes.push_back({SlotOffset(r.slot), r.record.span()});
    // Declared outside the condition, as its bytes are needed until UpdateSave returns.
    FormationBytes raw{};
    if (formation) {
        raw = EncodeFormation(*formation);
        writes.push_back({FormationOffset, raw});
    }
    // Slots and formation travel in one list, so the formation cannot be updated without the
    // records that belong to it.
    return UpdateSave(run, save, file, writes);
}

}  // namespace kova
