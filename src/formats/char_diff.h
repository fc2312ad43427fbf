// What differs between two character records, field by field as the field table names them,
// and between two formation tables. Plain data: kova-cli prints it, the window can word it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "formats/char_record.h"
#include "formats/save_data_file.h"

namespace kova {

// A value as its field reads it: a number, or a text's CP932 bytes.
using FieldValue = std::variant<std::int32_t, std::string>;

struct CharChange {
    const CharField* field;  // an entry of CharFieldTable()
    int index = 0;           // the element of an array field (0 for a single one); for Held, 0 ... 15
    int itemRow = -1;        // for Held, the row in ItemFieldTable() of the item field that differs
    FieldValue a, b;
    friend bool operator==(const CharChange&, const CharChange&) = default;
};

struct CharDiff {
    std::vector<CharChange> changes;  // in record order
    // Differing bytes that no change shows: those outside every field (and, within a held
    // item, outside every item field), and those of a field whose value reads the same
    // (behind a text's end).
    int otherBytes = 0;
    bool Empty() const { return changes.empty() && otherBytes == 0; }
};

// Empty exactly when the records are byte for byte the same.
CharDiff DiffChars(const CharRecord& a, const CharRecord& b);

// The indexes, ascending, at which the two tables differ.
std::vector<int> DiffFormation(const FormationTable& a, const FormationTable& b);

}  // namespace kova
