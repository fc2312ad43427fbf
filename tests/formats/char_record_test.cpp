#include "formats/char_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace kova {
namespace {

using test::DifferingBytes;
using test::PatternRecord;

struct WordField {
    std::string name;
    std::size_t offset;
    std::function<std::int32_t(const CharRecord&)> get;
    std::function<void(CharRecord&, std::int32_t)> set;
};

#define KOVA_WORD(Field, Offset) \
    WordField{#Field, Offset, [](const CharRecord& r) { return r.Field(); }, [](CharRecord& r, std::int32_t v) { r.Set##Field(v); }}

// Every int32 field of the record at its documented offset.
std::vector<WordField> WordFields() {
    std::vector<WordField> fields = {
        KOVA_WORD(SlotNo, 0),       KOVA_WORD(Status, 4),       KOVA_WORD(Sex, 48),
        KOVA_WORD(Age, 52),         KOVA_WORD(Life, 56),        KOVA_WORD(BirthMon, 60),
        KOVA_WORD(BirthDay, 64),    KOVA_WORD(CosmosAtk, 76),   KOVA_WORD(CaosAtk, 80),
        KOVA_WORD(GoodAtk, 84),     KOVA_WORD(EvilAtk, 88),     KOVA_WORD(Country, 92),
        KOVA_WORD(City, 96),        KOVA_WORD(Mate, 104),       KOVA_WORD(FatherCode, 128),
        KOVA_WORD(MotherCode, 152), KOVA_WORD(Gold, 224),       KOVA_WORD(Mark, 228),
        KOVA_WORD(Symbol, 232),     KOVA_WORD(Health, 236),     KOVA_WORD(Magic, 240),
        KOVA_WORD(HealthMax, 244),  KOVA_WORD(MagicMax, 248),   KOVA_WORD(Attack, 348),
        KOVA_WORD(Deffence, 352),   KOVA_WORD(CosmosDef, 356),  KOVA_WORD(CaosDef, 360),
        KOVA_WORD(GoodDef, 364),    KOVA_WORD(EvilDef, 368),    KOVA_WORD(Stay, 5148),
        KOVA_WORD(Home, 5424),      KOVA_WORD(HomeLevel, 5436), KOVA_WORD(HomeItemCap, 5440),
        KOVA_WORD(HomeCharCap, 5444),
    };
    for (int city = 0; city < 17; ++city)
        fields.push_back({"Fame " + std::to_string(city), 156 + 4 * static_cast<std::size_t>(city),
                          [city](const CharRecord& r) { return r.Fame(city); },
                          [city](CharRecord& r, std::int32_t v) { r.SetFame(city, v); }});
    for (int column = 1; column <= 6; ++column)
        for (int row = 1; row <= 4; ++row)
            fields.push_back({"Ability " + std::to_string(column) + "," + std::to_string(row),
                              252 + 16 * static_cast<std::size_t>(column - 1) + 4 * static_cast<std::size_t>(row - 1),
                              [column, row](const CharRecord& r) { return r.Ability(column, row); },
                              [column, row](CharRecord& r, std::int32_t v) { r.SetAbility(column, row, v); }});
    for (int place = 0; place < 5; ++place)
        fields.push_back({"Equip " + std::to_string(place), 3828 + 4 * static_cast<std::size_t>(place),
                          [place](const CharRecord& r) { return r.Equip(place); },
                          [place](CharRecord& r, std::int32_t v) { r.SetEquip(place, v); }});
    for (int slot : {0, 1, 128, 255})
        fields.push_back({"Like " + std::to_string(slot), 3852 + 4 * static_cast<std::size_t>(slot),
                          [slot](const CharRecord& r) { return r.Like(slot); },
                          [slot](CharRecord& r, std::int32_t v) { r.SetLike(slot, v); }});
    for (int word = 0; word < 54; ++word)
        fields.push_back({"Stats word " + std::to_string(word), 156 + 4 * static_cast<std::size_t>(word),
                          [word](const CharRecord& r) { return r.StatsWord(word); },
                          [word](CharRecord& r, std::int32_t v) { r.SetStatsWord(word, v); }});
    return fields;
}

#undef KOVA_WORD

TEST(CharRecordTest, EveryWordFieldLiesAtItsOffsetLittleEndian) {
    for (const WordField& field : WordFields()) {
        SCOPED_TRACE(field.name);
        const CharRecord before = PatternRecord(7);
        CharRecord record = before;
        field.set(record, 0x1A2B3C4D);
        CharRecord expected = before;
        const std::uint8_t littleEndian[4] = {0x4D, 0x3C, 0x2B, 0x1A};
        std::copy(littleEndian, littleEndian + 4, expected.bytes().begin() + static_cast<std::ptrdiff_t>(field.offset));
        EXPECT_EQ(DifferingBytes(expected, record), std::vector<std::size_t>{});
        EXPECT_EQ(field.get(record), 0x1A2B3C4D);

        // -1 is all four bytes FF, and the getter reads bytes placed by hand
        field.set(record, -1);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(record.bytes()[field.offset + i], 0xFF);
        record.bytes()[field.offset] = 0x00;
        record.bytes()[field.offset + 3] = 0x80;
        EXPECT_EQ(field.get(record), static_cast<std::int32_t>(0x80FFFF00u));
    }
}

TEST(CharRecordTest, AbilityColumnsAreStoredColumnByColumn) {
    EXPECT_EQ(CharRecord::AbilityWord(1, 1), 24);  // strength value
    EXPECT_EQ(CharRecord::AbilityWord(1, 2), 25);  // intelligence value
    EXPECT_EQ(CharRecord::AbilityWord(1, 3), 26);  // agility value
    EXPECT_EQ(CharRecord::AbilityWord(2, 1), 28);  // strength experience
    EXPECT_EQ(CharRecord::AbilityWord(6, 3), 46);  // agility modifier
    EXPECT_EQ(CharRecord::AbilityWord(6, 4), 47);

    CharRecord record;
    record.SetAbility(1, 1, 11);
    record.SetAbility(6, 3, 63);
    EXPECT_EQ(record.Int32At(252), 11);
    EXPECT_EQ(record.StatsWord(24), 11);
    EXPECT_EQ(record.Int32At(156 + 4 * 46), 63);
    EXPECT_EQ(record.StatsWord(46), 63);
}

TEST(CharRecordTest, PartyIsOneBytePerSlot) {
    for (int slot : {0, 1, 200, 255}) {
        SCOPED_TRACE(slot);
        const CharRecord before = PatternRecord(3);
        CharRecord record = before;
        auto value = static_cast<std::uint8_t>(before.bytes()[4876 + static_cast<std::size_t>(slot)] ^ 0x5A);
        record.SetParty(slot, value);
        EXPECT_EQ(DifferingBytes(before, record), (std::vector<std::size_t>{4876 + static_cast<std::size_t>(slot)}));
        EXPECT_EQ(record.Party(slot), value);
        record.SetParty(slot, CharRecord::PartyNone);
        EXPECT_EQ(record.bytes()[4876 + static_cast<std::size_t>(slot)], 255);
    }
}

TEST(CharRecordTest, HeldItemKLiesAt156Plus216K) {
    EXPECT_EQ(CharRecord::HeldItemOffset(1), 372u);
    EXPECT_EQ(CharRecord::HeldItemOffset(16), 3612u);
    EXPECT_EQ(CharRecord::HeldItemOffset(16) + ItemRecord::Size, CharRecord::EquipOffset);
    EXPECT_EQ(CharRecord::EquipOffset, 3828u);

    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE(k);
        const std::size_t offset = 156 + 216 * static_cast<std::size_t>(k);
        const CharRecord before = PatternRecord(11);
        CharRecord record = before;
        ItemRecord item;
        for (std::size_t i = 0; i < ItemRecord::Size; ++i)
            item.bytes()[i] = static_cast<std::uint8_t>(~before.bytes()[offset + i]);
        record.SetHeld(k, item);
        std::vector<std::size_t> changed = DifferingBytes(before, record);
        ASSERT_EQ(changed.size(), ItemRecord::Size);
        EXPECT_EQ(changed.front(), offset);
        EXPECT_EQ(changed.back(), offset + 215);
        EXPECT_EQ(record.Held(k), item);
        // reading copies the bytes placed there, whatever they are
        const ItemRecord read = before.Held(k);
        EXPECT_TRUE(std::equal(read.bytes().begin(), read.bytes().end(),
                               before.bytes().begin() + static_cast<std::ptrdiff_t>(offset)));
    }
}

TEST(CharRecordTest, IndexesOutsideTheirRangeAreRefused) {
    CharRecord record;
    EXPECT_THROW(record.Fame(17), std::out_of_range);
    EXPECT_THROW(record.Fame(-1), std::out_of_range);
    EXPECT_THROW(record.Ability(0, 1), std::out_of_range);
    EXPECT_THROW(record.Ability(7, 1), std::out_of_range);
    EXPECT_THROW(record.Ability(1, 5), std::out_of_range);
    EXPECT_THROW(record.Held(0), std::out_of_range);
    EXPECT_THROW(record.Held(17), std::out_of_range);
    EXPECT_THROW(record.Equip(5), std::out_of_range);
    EXPECT_THROW(record.SetLike(256, 0), std::out_of_range);
    EXPECT_THROW(record.SetParty(-1, 0), std::out_of_range);
    EXPECT_EQ(record, CharRecord{});
}

// ---- text fields ----

struct TextField {
    const char* name;
    std::size_t offset, size;
    std::string (CharRecord::*get)() const;
    void (CharRecord::*set)(std::string_view);
};

void PrintTo(const TextField& f, std::ostream* os) { *os << f.name; }

class CharTextFieldTest : public ::testing::TestWithParam<TextField> {
protected:
    std::string Get(const CharRecord& r) const { return (r.*GetParam().get)(); }
    void Set(CharRecord& r, std::string_view t) const { (r.*GetParam().set)(t); }
    std::string FieldBytes(const CharRecord& r) const {
        auto from = r.bytes().begin() + static_cast<std::ptrdiff_t>(GetParam().offset);
        return std::string(from, from + static_cast<std::ptrdiff_t>(GetParam().size));
    }
    void PutFieldBytes(CharRecord& r, const std::string& bytes) const {
        std::copy(bytes.begin(), bytes.end(), r.bytes().begin() + static_cast<std::ptrdiff_t>(GetParam().offset));
    }
    // Bytes outside the field that differ.
    std::vector<std::size_t> OutsideChanges(const CharRecord& a, const CharRecord& b) const {
        std::vector<std::size_t> outside;
        for (std::size_t i : DifferingBytes(a, b))
            if (i < GetParam().offset || i >= GetParam().offset + GetParam().size) outside.push_back(i);
        return outside;
    }
};

TEST_P(CharTextFieldTest, ATextThatFillsTheFieldHasNoTerminator) {
    const std::size_t size = GetParam().size;
    CharRecord record = PatternRecord(5);
    record.bytes()[GetParam().offset + size] = 'Z';  // the next field's first byte, not zero
    std::string text(size, 'A');
    text[size - 1] = 'E';
    Set(record, text);
    EXPECT_EQ(FieldBytes(record), text);
    EXPECT_EQ(Get(record), text);
    EXPECT_EQ(record.bytes()[GetParam().offset + size], 'Z');

    // the same with double-byte characters, an odd size ending in a single byte
    std::string wide;
    while (wide.size() + 2 <= size) wide += "\x83\x41";
    if (wide.size() < size) wide += "\xB1";
    Set(record, wide);
    EXPECT_EQ(Get(record), wide);
}

TEST_P(CharTextFieldTest, AShorterTextLeavesTheOldTailBehindItsZero) {
    const CharRecord before = PatternRecord(9);
    CharRecord record = before;
    Set(record, "ABCDEFGHIJ");
    Set(record, "xy");
    std::string field = FieldBytes(record);
    EXPECT_EQ(field.substr(0, 3), std::string("xy\0", 3));
    EXPECT_EQ(field.substr(3, 8), std::string("DEFGHIJ\0", 8));
    EXPECT_EQ(field.substr(11), FieldBytes(before).substr(11));
    EXPECT_EQ(Get(record), "xy");
    EXPECT_TRUE(OutsideChanges(before, record).empty());

    Set(record, "");
    EXPECT_EQ(record.bytes()[GetParam().offset], 0);
    EXPECT_EQ(record.bytes()[GetParam().offset + 1], 'y');
    EXPECT_EQ(Get(record), "");
}

TEST_P(CharTextFieldTest, ATooLongTextIsCutAtAWholeCharacterInsideTheField) {
    const std::size_t size = GetParam().size;
    // Texts whose byte at the field's end is a lead byte, a second byte, or a single byte.
    const std::string wide = [] {
        std::string t;
        for (int i = 0; i < 20; ++i) t += "\x83\x41";
        return t;
    }();
    for (const std::string& text : {wide, "A" + wide, std::string(size + 5, 'q'), std::string(size + 1, 'q')}) {
        SCOPED_TRACE(text.size());
        const CharRecord before = PatternRecord(13);
        CharRecord record = before;
        Set(record, text);
        EXPECT_TRUE(OutsideChanges(before, record).empty());
        std::string stored = Get(record);
        EXPECT_LE(stored.size(), size);
        EXPECT_GE(stored.size(), size - 1);
        EXPECT_EQ(stored, text.substr(0, stored.size()));
        // the cut keeps whole characters: a lead byte never ends the stored text
        std::size_t pos = 0;
        while (pos < stored.size()) pos += (static_cast<unsigned char>(stored[pos]) == 0x83) ? 2 : 1;
        EXPECT_EQ(pos, stored.size());
    }
}

TEST_P(CharTextFieldTest, BytesThatAreNotCp932ReadBackUnchanged) {
    std::string raw = "\x80\xA0\xFD\xFE\xFF\x81";
    raw.resize(GetParam().size, '\xFF');
    CharRecord record = PatternRecord(2);
    PutFieldBytes(record, raw);
    EXPECT_EQ(Get(record), raw);
    const CharRecord before = record;
    Set(record, Get(record));
    EXPECT_EQ(record, before);

    // a lone lead byte before the zero is kept as it is
    CharRecord lone = PatternRecord(4);
    Set(lone, "ab\x83");
    EXPECT_EQ(Get(lone), "ab\x83");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CharTextFieldTest,
    ::testing::Values(TextField{"Name", 8, 17, &CharRecord::Name, &CharRecord::SetName},
                      TextField{"NickName", 25, 15, &CharRecord::NickName, &CharRecord::SetNickName},
                      TextField{"Father", 108, 20, &CharRecord::Father, &CharRecord::SetFather},
                      TextField{"Mother", 132, 20, &CharRecord::Mother, &CharRecord::SetMother}),
    [](const ::testing::TestParamInfo<TextField>& p) { return std::string(p.param.name); });

// ---- the whole record ----

// The ranges no field covers.
const std::vector<std::pair<std::size_t, std::size_t>> kUninterpreted = {
    {40, 48}, {68, 76}, {100, 104}, {3848, 3852}, {5132, 5148}, {5152, 5424}, {5428, 5436}, {5448, 6104}};

TEST(CharRecordTest, ReadingAndWritingEveryFieldBackChangesNothing) {
    const CharRecord before = PatternRecord(21);
    CharRecord record = before;
    for (const WordField& field : WordFields()) field.set(record, field.get(record));
    record.SetName(record.Name());
    record.SetNickName(record.NickName());
    record.SetFather(record.Father());
    record.SetMother(record.Mother());
    for (int k = 1; k <= 16; ++k) record.SetHeld(k, record.Held(k));
    for (int slot = 0; slot < 256; ++slot) {
        record.SetLike(slot, record.Like(slot));
        record.SetParty(slot, record.Party(slot));
    }
    EXPECT_EQ(DifferingBytes(before, record), std::vector<std::size_t>{});
}

TEST(CharRecordTest, SettingEveryFieldLeavesTheUninterpretedRangesAlone) {
    const CharRecord before = PatternRecord(22);
    CharRecord record = before;
    std::int32_t value = 0x01020304;
    for (const WordField& field : WordFields()) field.set(record, value++);
    std::string longText(40, 'w');
    record.SetName(longText);
    record.SetNickName(longText);
    record.SetFather(longText);
    record.SetMother(longText);
    ItemRecord item;
    item.bytes().fill(0xEE);
    for (int k = 1; k <= 16; ++k) record.SetHeld(k, item);
    for (int slot = 0; slot < 256; ++slot) {
        record.SetLike(slot, -1);
        record.SetParty(slot, 0x77);
    }
    for (std::size_t offset : DifferingBytes(before, record)) {
        for (auto [from, to] : kUninterpreted)
            EXPECT_FALSE(offset >= from && offset < to) << "byte " << offset << " changed";
    }
    // and the record as a whole compares by its bytes: one uninterpreted byte makes a difference
    CharRecord copy = record;
    EXPECT_EQ(copy, record);
    copy.bytes()[5500] ^= 1;
    EXPECT_NE(copy, record);
}

}  // namespace
}  // namespace kova
