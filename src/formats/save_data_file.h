// The two tables of a save-data file the editor knows: 256 character slots and, right
// behind them, the 11-value formation table. Nothing else in the file is read or written.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/char_record.h"
#include "storage/file_access.h"
#include "storage/save_update.h"

namespace kova {

inline constexpr std::uint64_t CharTableOffset = 593925;   // 0x91005
inline constexpr std::uint64_t FormationOffset = 2156549;  // 0x20E805, where slot 255 ends
inline constexpr int FormationCount = 11;
// A file shorter than this cannot hold both tables and is refused by every operation.
inline constexpr std::uint64_t SaveDataMinSize = FormationOffset + 4 * FormationCount;

constexpr std::uint64_t SlotOffset(int slot) {
    return CharTableOffset + static_cast<std::uint64_t>(slot) * CharRecord::Size;
}

struct SlotName {
    int slot;
    std::string name;  // CP932
    friend bool operator==(const SlotName&, const SlotName&) = default;
};

using FormationTable = std::array<std::int32_t, FormationCount>;

// What a slot held when it was last read, to tell whether another program changed it since.
using SlotFingerprint = std::uint32_t;
using SlotFingerprints = std::array<SlotFingerprint, SlotCount>;
SlotFingerprint FingerprintOf(const CharRecord& record);

// Every operation first applies or reports a rollback journal beside the file (RecoverSave);
// every change goes through UpdateSave.

// The occupied slots (Status not zero) in slot order. `fingerprints`, when given, receives
// those of all 256 slots.
FileError ScanSlots(SaveRun& run, const std::filesystem::path& path, std::vector<SlotName>& occupied,
                    SlotFingerprints* fingerprints = nullptr);

// On failure `record` keeps what it held.
FileError ReadSlot(SaveRun& run, const std::filesystem::path& path, int slot, CharRecord& record);

// Writes `record` into the slot. With `expected`, a slot whose bytes on disk no longer have
// that fingerprint is left alone (ChangedOnDisk) and handed back in `onDisk`.
FileError WriteSlot(SaveRun& run, const std::filesystem::path& path, int slot, const CharRecord& record,
                    std::optional<SlotFingerprint> expected = {}, CharRecord* onDisk = nullptr);

// Exchanges bytes 4 ... 6103 of two slots; each place keeps its first word (SlotNo).
// `scratch` and `swap` are the work buffers and end holding the records as written to b and a.
// With `expected`, either slot changed on disk since it was read stops the exchange (ChangedOnDisk).
FileError SwapSlots(SaveRun& run, const std::filesystem::path& path, int a, int b, CharRecord& scratch,
                    CharRecord& swap, const SlotFingerprints* expected = nullptr);

// Both tables of a save, read under one lock, and the file's size.
struct SaveTables {
    std::vector<CharRecord> records;  // SlotCount records, by slot
    FormationTable formation{};
    std::uint64_t fileSize = 0;
    friend bool operator==(const SaveTables&, const SaveTables&) = default;
};
FileError ReadTables(SaveRun& run, const std::filesystem::path& path, SaveTables& tables);

// The slots and whether the formation in which two saves' tables differ.
struct TablesDifference {
    std::vector<int> slotNumbers;  // ascending
    bool formation = false;
    friend bool operator==(const TablesDifference&, const TablesDifference&) = default;
};
TablesDifference DifferingTables(const SaveTables& save, const SaveTables& copy);

// Writes back the slots and the formation in which `copy` (the tables of a backup, from
// ReadTables) differs from the save, in one update; every other byte stays as it is. A copy
// read from a file of another size is refused (SizeDiffers) and nothing is written. Nothing
// to write is no update. `restored` receives what was written.
FileError RestoreTables(SaveRun& run, const std::filesystem::path& path, const SaveTables& copy,
                        TablesDifference& restored);

FileError ReadFormation(SaveRun& run, const std::filesystem::path& path, FormationTable& table);
// With `expected`, a table on disk that differs from it stops the write (ChangedOnDisk) and is
// handed back in `onDisk`.
FileError WriteFormation(SaveRun& run, const std::filesystem::path& path, const FormationTable& table,
                         const FormationTable* expected = nullptr, FormationTable* onDisk = nullptr);

struct SlotRecord {
    int slot;
    CharRecord record;
    friend bool operator==(const SlotRecord&, const SlotRecord&) = default;
};

// Every occupied slot's record in slot order and the formation, from one open of the file.
// `fingerprints`, when given, receives those of all 256 slots.
FileError ReadOccupiedSlots(SaveRun& run, const std::filesystem::path& path, std::vector<SlotRecord>& occupied,
                            FormationTable& formation, SlotFingerprints* fingerprints = nullptr);

// Writes each record into its slot and, when given, the formation, in one update: all of it
// or nothing. The slots must differ. With `expected`, any written slot changed on disk since
// it was read stops the whole write (ChangedOnDisk).
FileError WriteSlots(SaveRun& run, const std::filesystem::path& path, std::span<const SlotRecord> records,
                     const FormationTable* formation = nullptr, const SlotFingerprints* expected = nullptr);

}  // namespace kova
