// Deterministic demo files: a save-data file with a dozen characters, a stand-in game
// executable holding an item table, and one character file. Used by ./run.sh and the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kova::demo {

inline constexpr std::uint64_t ItemTableOffset = 0x105648;
inline constexpr int ItemTableRecords = 301;
inline constexpr int MissingItemNumber = 150;  // the record at this place carries another number
// A second table start (first byte 0, name "ダガー") further on, for the scan.
inline constexpr std::uint64_t SecondTableOffset = 0x11A000;
// Occupied slots of the demo save, in slot order.
inline const std::vector<int> OccupiedSlots = {0, 1, 2, 3, 5, 7, 10, 42, 100, 128, 200, 255};

std::vector<std::uint8_t> BuildSave();
std::vector<std::uint8_t> BuildGameExe();
std::vector<std::uint8_t> BuildCharacterFile();

struct Files {
    std::filesystem::path save;       // demo.lde
    std::filesystem::path gameExe;    // lde.exe
    std::filesystem::path character;  // demo.chr
};
// Writes the three files into `dir` (created when missing); throws on failure.
Files WriteFiles(const std::filesystem::path& dir);

}  // namespace kova::demo
