// The 33 shown fields of an item, row by row as the item dialog lists them, with the text
// form of a field and its reverse, and the code tables of the two type fields.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "formats/item_record.h"

namespace kova {

enum class ItemFieldKind { Integer = 0, Text = 1, Coded = 2 };
enum class ItemChoiceList { None, TypeTable1, TypeTable2, EffectList };

struct ItemField {
    std::string_view name;   // the field's name, e.g. "ItemWeight"
    std::string_view label;  // its caption, UTF-8 here; ItemFieldLabel gives the CP932 bytes
    ItemFieldKind kind;
    int word;   // first word in the record
    int words;  // 6 for the name, else 1
    ItemChoiceList choices;
};

inline constexpr int ItemFieldCount = 33;
const std::array<ItemField, ItemFieldCount>& ItemFieldTable();
std::string ItemFieldLabel(int row);  // CP932

// Integer and coded fields: plain decimal. The name: its bytes up to the first zero.
std::string ItemFieldText(const ItemRecord& item, int row);
// The most bytes a typed text of row's field may have: the name's field less its zero; 0 for
// the numbers.
std::size_t ItemFieldMaxBytes(int row);

// Integer: the text-to-integer rule over the whole text. Name: the text and a zero byte,
// at most 23 bytes of text. Coded: the code in the first three characters ("040 指輪" is
// 40, "0040" is 4); a text that is wholly a number outside -99 ... 999 stores that number,
// so any stored code survives a round trip through its text form.
void ItemFieldFromText(ItemRecord& item, int row, std::string_view text);

// Whether byte i of an item belongs to a word the table names: the bytes the dump frames.
const std::vector<bool>& KnownItemBytes();

// Entries "code name", CP932.
const std::vector<std::string>& TypeTable1();
const std::vector<std::string>& TypeTable2();

// The code of a choice-list entry: the value of its first three characters.
std::int32_t CodeOfEntry(std::string_view entry);

}  // namespace kova
