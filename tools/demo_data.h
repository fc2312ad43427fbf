// Deterministic demo files: a save-data file with a dozen characters (or with every slot
// occupied), a stand-in game executable holding an item table, and one character file.
// Used by ./run.sh, the tests and the benchmarks.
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
// The demo save with its free slots filled by generated characters (distinct names, no
// relations), so every slot is occupied; the rest of the file is the demo save's.
std::vector<std::uint8_t> BuildFullSave();
std::vector<std::uint8_t> BuildGameExe();
std::vector<std::uint8_t> BuildCharacterFile();

struct Files {
    std::filesystem::path save;       // demo.lde
    std::filesystem::path gameExe;    // lde.exe
    std::filesystem::path character;  // demo.chr
};
enum class Occupancy { Demo, EverySlot };
// Writes the three files into `dir` (created when missing); throws on failure.
Files WriteFiles(const std::filesystem::path& dir, Occupancy occupancy = Occupancy::Demo);

}  // namespace kova::demo
