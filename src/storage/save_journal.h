// The rollback journal of one update: the save's size, and the original and the new bytes of
// every range the update writes, sealed by a checksum. It stands beside the save only while
// the save may hold a part of the update. The new bytes tie it to that file: it is applied
// only where every byte is still the original or the new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace kova {

struct JournalRange {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> original;
    std::vector<std::uint8_t> updated;  // as long as `original`
    friend bool operator==(const JournalRange&, const JournalRange&) = default;
};

struct SaveJournal {
    std::uint64_t saveSize = 0;
    std::vector<JournalRange> ranges;
    friend bool operator==(const SaveJournal&, const SaveJournal&) = default;
};

// Throws std::invalid_argument for a range whose two byte lists differ in length.
std::vector<std::uint8_t> EncodeJournal(const SaveJournal& journal);
// Nothing for bytes that are not a whole journal whose checksum holds, or whose ranges leave
// the save's size.
std::optional<SaveJournal> DecodeJournal(std::span<const std::uint8_t> bytes);

// Whether `onDisk`, read at the range, holds at every byte the original or the new byte: what
// an update of this file leaves, however far it got.
bool RangeBelongs(const JournalRange& range, std::span<const std::uint8_t> onDisk);

// CRC-32 (zlib's), for the journal and for the fingerprints of slots.
std::uint32_t Checksum(std::span<const std::uint8_t> bytes);

}  // namespace kova
