// Fixture data built by code: varied byte patterns, records and save-data files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/char_record.h"
#include "formats/item_record.h"
#include "formats/save_data_file.h"

namespace kova::test {

// Deterministic, varied bytes (no long runs of one value), different for each seed.
std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed);

// The little-endian 16-bit word at `offset` of a block (the profile's flags).
template <typename Block>
std::uint16_t Word16At(const Block& block, std::size_t offset) {
    return static_cast<std::uint16_t>(block.bytes().at(offset) | block.bytes().at(offset + 1) << 8);
}

// A record whose every byte is varied.
CharRecord PatternRecord(std::uint32_t seed);
ItemRecord PatternItem(std::uint32_t seed);

// The offsets at which two records differ, in ascending order.
std::vector<std::size_t> DifferingBytes(const CharRecord& a, const CharRecord& b);

CharRecord RecordAt(const std::vector<std::uint8_t>& file, int slot);
void PutRecord(std::vector<std::uint8_t>& file, int slot, const CharRecord& record);
void PutFormation(std::vector<std::uint8_t>& file, const FormationTable& table);

// A save-data file of SaveDataMinSize + `extra` varied bytes: every slot holds its number
// and a zero Status, except the listed slots, which get a nonzero Status and the name.
std::vector<std::uint8_t> SaveFixture(const std::vector<std::pair<int, std::string>>& occupied,
                                      std::size_t extra = 333);

}  // namespace kova::test
