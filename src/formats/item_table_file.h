// The item table inside the game's executable: a run of 216-byte item records from the
// table offset, record n present when its ItemNumber is n. Read only; nothing else of the
// executable is looked at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/item_record.h"
#include "storage/file_access.h"

namespace kova {

inline constexpr const char* DefaultItemTableOffset = "$105648";
// Records listed while the seal is closed, and once it is open.
inline constexpr int SealedTableLength = 272;
inline constexpr int UnsealedTableLength = 301;
// Positions the scan tests per read.
inline constexpr std::size_t ScanChunkPositions = 1024;

// The table offset a text names, by the text-to-integer rule ("$105648" is 1070664). A text
// that names a negative offset names no readable record.
std::int64_t ItemTableOffset(std::string_view text);

struct ItemTableListing {
    std::vector<std::string> entries;  // "%4d: %s" (number, name), in table order; CP932
    std::vector<std::string> effects;  // "%0.03d %s" (first effect code, name) in byte order, then "-01 ---"
};

// Lists records 0 to length - 1; reading stops at the first record the file does not hold
// whole. Fails only when the file cannot be opened.
FileError ListItemTable(const std::filesystem::path& path, std::int64_t offset, int length, ItemTableListing& listing);

// Record `number` of the table. A read that cannot open the file or comes back short leaves
// `buffer` as it was: half of one item is never mixed with half of another.
FileError ReadTableItem(const std::filesystem::path& path, std::int64_t offset, int number, ItemRecord& buffer);

// The first position p >= start where a table begins: byte p is 0 and bytes p + 4 to p + 9
// are "ダガー" in Shift-JIS. The file is read 1024 positions at a time, each read taking the
// nine bytes behind them as well; a candidate whose ten bytes do not all lie in the file does
// not count. `found` is empty when there is none.
FileError ScanItemTable(const std::filesystem::path& path, std::int64_t start, std::optional<std::int64_t>& found);
// The same test over bytes in memory; positions count from the buffer's start.
std::optional<std::size_t> FindTableStart(const std::uint8_t* bytes, std::size_t size, std::size_t positions);

// The record number at the head of a listing entry: its first four characters as a number.
int ItemNumberOfEntry(std::string_view entry);
// The offset as the offset field shows it: "$" and upper-case hexadecimal digits.
std::string ItemTableOffsetText(std::int64_t offset);

}  // namespace kova
