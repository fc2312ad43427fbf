// The seed corpus of every fuzz target, made by code from the demo data: real-shaped saves,
// journals, character files, item tables, texts, numbers and formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kova::fuzz {

struct Seed {
    std::string name;  // the file name in the target's corpus folder
    std::vector<std::uint8_t> bytes;
};

// The targets, by the names of their corpus folders.
const std::vector<std::string>& FuzzTargets();

// Throws std::invalid_argument for a name FuzzTargets does not hold.
std::vector<Seed> SeedsFor(std::string_view target);

}  // namespace kova::fuzz
