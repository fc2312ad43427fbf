/*
 * Builds test data as plain byte buffers computed from a seed, so a test meets the same data on
 * each run. Records are copies: to change a save file, a slot is read out of the buffer, edited as
 * a record and written back over the same bytes. SaveFixture takes that path on a patterned file,
 * so what it does not set stays varied.
 */
#include "support/fixtures.h"

#include <algorithm>

#include "storage/little_endian.h"

namespace kova::test {

// The state wraps modulo 2^32. Bits 16 to 23 are used because the low bits of such a generator
// repeat after few steps; seed 0 starts the state at 12345 and yields 220 as its first byte.
std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

CharRecord PatternRecord(std::uint32_t seed) {
    CharRecord record;
    std::vector<std::uint8_t> bytes = PatternBytes(CharRecord::Size, seed);
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin());
    return record;
}

ItemRecord PatternItem(std::uint32_t seed) {
    ItemRecord item;
    std::vector<std::uint8_t> bytes = PatternBytes(ItemRecord::Size, seed);
    std::copy(bytes.begin(), bytes.end(), item.bytes().begin());
    return item;
}

std::vector<std::size_t> DifferingBytes(const CharRecord& a, const CharRecord& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < CharRecord::Size; ++i)
        if (a.bytes()[i] != b.bytes()[i]) offsets.push_back(i);
    return offsets;
}

// The range is not checked: the file must hold SlotOffset(slot) + CharRecord::Size bytes.
CharRecord RecordAt(const std::vector<std::uint8_t>& file, int slot) {
    CharRecord record;
    auto from = file.begin() + static_cast<std::ptrdiff_t>(SlotOffset(slot));
    std::copy(from, from + CharRecord::Size, record.bytes().begin());
    return record;
}

void PutRecord(std::vector<std::uint8_t>& file, int slot, const CharRecord& record) {
    std::copy(record.bytes().begin(), record.bytes().end(),
              file.begin() + static_cast<std::ptrdiff_t>(SlotOffset(slot)));
}

void PutFormation(std::vector<std::uint8_t>& file, const FormationTable& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        StoreLE32(file.data() + FormationOffset + 4 * i, static_cast<std::uint32_t>(table[i]));
}

std::vector<std::uint8_t> SaveFixture(const std::vector<std::pair<int, std::string>>& occupied, std::size_t extra) {
    std::vector<std::uint8_t> file = PatternBytes(SaveDataMinSize + extra, 1);
    for (int slot = 0; slot < SlotCount; ++slot) {
        CharRecord record = RecordAt(file, slot);
        record.SetSlotNo(slot);
        char_field::Status.SetNumber(record, 0);
        PutRecord(file, slot, record);
    }
    // Must follow the loop above, which zeroes each Status. A slot listed twice keeps the later
    // name.
    for (const auto& [slot, name] : occupied) {
        CharRecord record = RecordAt(file, slot);
        char_field::Status.SetNumber(record, 1);
        record.SetName(name);
        PutRecord(file, slot, record);
    }
    return file;
}

}  // namespace kova::test
