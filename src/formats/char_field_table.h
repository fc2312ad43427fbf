// Every field of the character record the editor interprets, named once: its name, offset,
// kind and size. A field is read and written through its entry, `char_field::Gold.Number(r)`,
// `char_field::Father.SetText(r, t)`; CharRecord has accessors only where it adds something
// (whole held items, the ability grid's 1-based layout, ...), and those too are written over
// these entries. The pages' fill and gather and kova-cli's show and set walk this table, so a
// field cannot be listed differently in two places.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/value_tables.h"

namespace kova {

class CharRecord;

enum class CharFieldKind {
    Number,     // int32
    Text,       // `size` bytes by the text rule
    ListValue,  // int32 that picks an entry of `list`: entry index = value + listOffset
    Byte,       // one unsigned byte
    Item,       // a whole 216-byte item record, read and written by CharRecord::Held
};

// What a list value picks from.
enum class ValueList { None, Sex, Country, City, Home, HomeGrade, Feature, Symbol, HeldItems, OccupiedSlots };

struct CharField {
    std::string_view name;
    std::size_t offset;
    CharFieldKind kind;
    std::size_t size = 4;  // bytes of one element
    int count = 1;         // elements of an array field, one after the other
    int columns = 1;       // an array stored column by column (the ability grid)
    ValueList list = ValueList::None;
    int listOffset = 0;
    bool hex = false;  // the pages show it as "$%x"
    // What the pages call it, UTF-8: the write-back's details and kova-cli's listing use it.
    std::string_view words = {};

    bool IsArray() const { return count > 1; }
    std::size_t End() const { return offset + size * static_cast<std::size_t>(count); }
    // Offset of element `index` (0 for a single field); throws out_of_range past the end.
    std::size_t ElementOffset(int index) const;

    // Number, ListValue and Byte fields.
    std::int32_t Number(const CharRecord& record, int index = 0) const;
    void SetNumber(CharRecord& record, std::int32_t value, int index = 0) const;
    // Text fields, by the text rule.
    std::string Text(const CharRecord& record) const;
    void SetText(CharRecord& record, std::string_view text) const;
};

namespace char_field {

using K = CharFieldKind;
using L = ValueList;

inline constexpr CharField SlotNo{.name = "SlotNo", .offset = 0, .kind = K::Number, .words = "スロット"};
inline constexpr CharField Status{.name = "Status", .offset = 4, .kind = K::Number, .hex = true, .words = "状態"};
inline constexpr CharField Name{.name = "Name", .offset = 8, .kind = K::Text, .size = 17, .words = "名前"};
inline constexpr CharField NickName{.name = "NickName", .offset = 25, .kind = K::Text, .size = 15, .words = "称号"};
inline constexpr CharField Sex{.name = "Sex", .offset = 48, .kind = K::ListValue, .list = L::Sex, .words = "性別"};
inline constexpr CharField Age{.name = "Age", .offset = 52, .kind = K::Number, .words = "年齢"};
inline constexpr CharField Life{.name = "Life", .offset = 56, .kind = K::Number, .words = "寿命"};
inline constexpr CharField BirthMon{.name = "BirthMon", .offset = 60, .kind = K::Number, .words = "誕生日 月"};
inline constexpr CharField BirthDay{.name = "BirthDay", .offset = 64, .kind = K::Number, .words = "誕生日 日"};
inline constexpr CharField CosmosAtk{.name = "CosmosAtk", .offset = 76, .kind = K::Number, .words = "秩"};
inline constexpr CharField CaosAtk{.name = "CaosAtk", .offset = 80, .kind = K::Number, .words = "混"};
inline constexpr CharField GoodAtk{.name = "GoodAtk", .offset = 84, .kind = K::Number, .words = "善"};
inline constexpr CharField EvilAtk{.name = "EvilAtk", .offset = 88, .kind = K::Number, .words = "悪"};
inline constexpr CharField Country{
    .name = "Country", .offset = 92, .kind = K::ListValue, .list = L::Country, .words = "出身国"};
inline constexpr CharField City{.name = "City", .offset = 96, .kind = K::ListValue, .list = L::City, .words = "出身地"};
inline constexpr CharField Mate{
    .name = "Mate", .offset = 104, .kind = K::ListValue, .list = L::OccupiedSlots, .words = "配偶者"};
inline constexpr CharField Father{.name = "Father", .offset = 108, .kind = K::Text, .size = 20, .words = "父親"};
inline constexpr CharField FatherCode{.name = "FatherCode", .offset = 128, .kind = K::Number, .words = "父親 番号"};
inline constexpr CharField Mother{.name = "Mother", .offset = 132, .kind = K::Text, .size = 20, .words = "母親"};
inline constexpr CharField MotherCode{.name = "MotherCode", .offset = 152, .kind = K::Number, .words = "母親 番号"};
// Stats: 54 words from 156; word w at 156 + 4w.
inline constexpr CharField Fame{
    .name = "Fame", .offset = 156, .kind = K::Number, .count = 17, .words = "知名度"};  // by city
inline constexpr CharField Gold{.name = "Gold", .offset = 224, .kind = K::Number, .words = "お金"};
inline constexpr CharField Mark{
    .name = "Mark", .offset = 228, .kind = K::ListValue, .list = L::Feature, .words = "特徴"};
inline constexpr CharField Symbol{
    .name = "Symbol", .offset = 232, .kind = K::ListValue, .list = L::Symbol, .words = "シンボル"};
inline constexpr CharField Health{.name = "Health", .offset = 236, .kind = K::Number, .words = "体力"};
inline constexpr CharField Magic{.name = "Magic", .offset = 240, .kind = K::Number, .words = "魔力"};
inline constexpr CharField HealthMax{.name = "HealthMax", .offset = 244, .kind = K::Number, .words = "体力 最大"};
inline constexpr CharField MagicMax{.name = "MagicMax", .offset = 248, .kind = K::Number, .words = "魔力 最大"};
// 6 columns ("値" ... "修正") of 4 rows ("筋力" ... "魅力"), column by column.
inline constexpr CharField Ability{
    .name = "Ability", .offset = 252, .kind = K::Number, .count = 24, .columns = 6, .words = "能力"};
inline constexpr CharField Attack{.name = "Attack", .offset = 348, .kind = K::Number, .words = "攻"};
inline constexpr CharField Deffence{.name = "Deffence", .offset = 352, .kind = K::Number, .words = "防"};
inline constexpr CharField CosmosDef{.name = "CosmosDef", .offset = 356, .kind = K::Number, .words = "秩 右"};
inline constexpr CharField CaosDef{.name = "CaosDef", .offset = 360, .kind = K::Number, .words = "混 右"};
inline constexpr CharField GoodDef{.name = "GoodDef", .offset = 364, .kind = K::Number, .words = "善 右"};
inline constexpr CharField EvilDef{.name = "EvilDef", .offset = 368, .kind = K::Number, .words = "悪 右"};
inline constexpr CharField Held{
    .name = "Held", .offset = 372, .kind = K::Item, .size = 216, .count = 16, .words = "持ち物"};
// Weapon, shield, helmet, armour, other: a held-item index 0 ... 15, or -1.
inline constexpr CharField Equip{
    .name = "Equip",
    .offset = 3828,
    .kind = K::ListValue,
    .count = 5,
    .list = L::HeldItems,
    .listOffset = 1,
    .words = "装備"};
inline constexpr CharField Like{
    .name = "Like", .offset = 3852, .kind = K::Number, .count = 256, .words = "好感度"};  // by slot
inline constexpr CharField Party{
    .name = "Party", .offset = 4876, .kind = K::Byte, .size = 1, .count = 256, .words = "パーティー"};
inline constexpr CharField Stay{
    .name = "Stay", .offset = 5148, .kind = K::ListValue, .list = L::City, .words = "滞在地"};
inline constexpr CharField Home{
    .name = "Home", .offset = 5424, .kind = K::ListValue, .list = L::Home, .listOffset = 1, .words = "家"};
inline constexpr CharField HomeLevel{
    .name = "HomeLevel",
    .offset = 5436,
    .kind = K::ListValue,
    .list = L::HomeGrade,
    .listOffset = 1,
    .words = "家 規模"};
inline constexpr CharField HomeItemCap{.name = "HomeItemCap", .offset = 5440, .kind = K::Number, .words = "家 個"};
inline constexpr CharField HomeCharCap{.name = "HomeCharCap", .offset = 5444, .kind = K::Number, .words = "家 人"};

}  // namespace char_field

inline constexpr int CharFieldCount = 44;
// Every field, in record order.
const std::array<const CharField*, CharFieldCount>& CharFieldTable();
const CharField* FindCharField(std::string_view name);

// Whether byte i of a record belongs to a word that overlaps a known field: the bytes the
// dump frames.
const std::vector<bool>& KnownCharBytes();

// The entries of a list whose entries never change; nothing for the held items and the
// occupied slots, which the window builds from the record and the file.
const NameTable* FixedEntries(ValueList list);

}  // namespace kova
