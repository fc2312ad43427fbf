// The rollback journal of one update: the save's size and the original bytes of every range
// the update writes, sealed by a checksum. It stands beside the save only while the save may
// hold a part of the update.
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
    friend bool operator==(const JournalRange&, const JournalRange&) = default;
};

struct SaveJournal {
    std::uint64_t saveSize = 0;
    std::vector<JournalRange> ranges;
    friend bool operator==(const SaveJournal&, const SaveJournal&) = default;
};

// "<save>.kova-journal"
std::filesystem::path JournalPath(const std::filesystem::path& save);

std::vector<std::uint8_t> EncodeJournal(const SaveJournal& journal);
// Nothing for bytes that are not a whole journal whose checksum holds, or whose ranges leave
// the save's size.
std::optional<SaveJournal> DecodeJournal(std::span<const std::uint8_t> bytes);

// CRC-32 (zlib's), for the journal and for the fingerprints of slots.
std::uint32_t Checksum(std::span<const std::uint8_t> bytes);

}  // namespace kova
