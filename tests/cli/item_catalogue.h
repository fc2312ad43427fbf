// An item table for the item-table commands, made by code, and the keys of an item as kova-cli
// prints it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/item_record.h"

namespace kova::test {

inline constexpr std::size_t kTable = 0x200, kNextTable = 0x10ABC;

// Record n of the catalogue: its own number, "ダガー", "ｱｲﾃﾑ" or "品n", a few effect codes.
ItemRecord CatalogueItem(int n);

// Varied bytes with 301 records at `table` (record 7 carrying 8 when `gap`) and a second
// table start at kNextTable when the file reaches it.
std::vector<std::uint8_t> CatalogueExe(bool gap, std::size_t table = kTable);

// What `items` prints for the first `length` records of CatalogueExe(gap).
std::string CatalogueLines(int length, bool gap);

// The keys of an item's JSON object, in the record's order.
extern const std::vector<std::string> kItemKeys;

}  // namespace kova::test
