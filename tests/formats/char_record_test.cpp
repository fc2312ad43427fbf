/*
 * Checks that CharRecord and the field table entries read and write the right bytes, against
 * offsets written out by hand. Most tests start from a record filled with a pattern, call a
 * setter, and compare the whole record before and after, so a stray write shows up as well as a
 * wrong one. Word fields share one list of getters and setters, and the text fields run through
 * one parameterized fixture. The last tests combine all fields to show that writing values back
 * changes nothing and that the bytes between the fields are left alone.
 */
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

// Pairs a hand-written offset with the accessors under test, so that plain fields, array elements
// and cells addressed by column and row can go through the same loop.
struct WordField {
    std::string name;
    std::size_t offset;
    std::function<std::int32_t(const CharRecord&)> get;
    std::function<void(CharRecord&, std::int32_t)> set;
};

// A plain field, read and written through its table entry.
WordField Plain(const CharField& field, std::size_t offset) {
    // The lambdas hold the field by reference, so it must outlive the returned WordField. That
    // holds for the char_field entries passed here, but would not for a local CharField.
    return {std::string(field.name), offset, [&field](const CharRecord& r) { return field.Number(r); },
            [&field](CharRecord& r, std::int32_t v) { field.SetNumber(r, v); }};
}

// Every int32 field of the record at its offset, written out by hand.
std::vector<WordField> WordFields() {
    using namespace char_field;
    // SlotNo goes through the record's own accessors, the plain fields through their table
    // entries. The numbers must not be taken from the entries' offset, or the test would compare
    // the table with itself.
    std::vector<WordField> fields = {
        {"SlotNo", 0, [](const CharRecord& r) { return r.SlotNo(); },
         [](CharRecord& r, std::int32_t v) { r.SetSlotNo(v); }},
        Plain(Status, 4),
        Plain(Sex, 48),
        Plain(Age, 52),
        Plain(Life, 56),
        Plain(BirthMon, 60),
        Plain(BirthDay, 64),
        Plain(CosmosAtk, 76),
        Plain(CaosAtk, 80),
        Plain(GoodAtk, 84),
        Plain(EvilAtk, 88),
        Plain(Country, 92),
        Plain(City, 96),
        Plain(Mate, 104),
        Plain(FatherCode, 128),
        Plain(MotherCode, 152),
        Plain(Gold, 224),
        Plain(Mark, 228),
        Plain(Symbol, 232),
        Plain(Health, 236),
        Plain(Magic, 240),
        Plain(HealthMax, 244),
        Plain(MagicMax, 248),
        Plain(Attack, 348),
        Plain(Deffence, 352),
        Plain(CosmosDef, 356),
        Plain(CaosDef, 360),
        Plain(GoodDef, 364),
        Plain(EvilDef, 368),
        Plain(Stay, 5148),
        Plain(Home, 5424),
        Plain(HomeLevel, 5436),
        Plain(HomeItemCap, 5440),
        Plain(HomeCharCap, 5444),
    };
    // The last of the 17 values lies at 156 + 4 * 16 = 220 and ends where Gold begins, at 224.
    for (int city = 0; city < 17; ++city)
        fields.push_back({"Fame " + std::to_string(city), 156 + 4 * static_cast<std::size_t>(city),
                          [city](const CharRecord& r) { return r.Fame(city); },
                          [city](CharRecord& r, std::int32_t v) { r.SetFame(city, v); }});
    // A column is four words, 16 bytes, and both indexes count from 1: column 6, row 3 lies at 252
    // + 80 + 8 = 340.
    for (int column = 1; column <= 6; ++column)
        for (int row = 1; row <= 4; ++row)
            fields.push_back({"Ability " + std::to_string(column) + "," + std::to_string(row),
                              252 + 16 * static_cast<std::size_t>(column - 1) + 4 * static_cast<std::size_t>(row - 1),
                              [column, row](const CharRecord& r) { return r.Ability(column, row); },
                              [column, row](CharRecord& r, std::int32_t v) { r.SetAbility(column, row, v); }});
    for (int place = 0; place < 5; ++place)
        fields.push_back({"Equip " + std::to_string(place), 3828 + 4 * static_cast<std::size_t>(place),
                          [place](const CharRecord& r) { return char_field::Equip.Number(r, place); },
                          [place](CharRecord& r, std::int32_t v) { char_field::Equip.SetNumber(r, v, place); }});
    // A sample of the 256 slots that includes both ends; slot 255 lies at 4872 and ends where
    // Party begins, at 4876. The whole-record tests below go through all slots.
    for (int slot : {0, 1, 128, 255})
        fields.push_back({"Like " + std::to_string(slot), 3852 + 4 * static_cast<std::size_t>(slot),
                          [slot](const CharRecord& r) { return r.Like(slot); },
                          [slot](CharRecord& r, std::int32_t v) { r.SetLike(slot, v); }});
    return fields;
}

TEST(CharRecordTest, EveryWordFieldLiesAtItsOffsetLittleEndian) {
    for (const WordField& field : WordFields()) {
        SCOPED_TRACE(field.name);
        // The four bytes of the test value are all different, so a swapped byte order cannot pass
        // unnoticed.
        const CharRecord before = PatternRecord(7);
        CharRecord record = before;
        field.set(record, 0x1A2B3C4D);
        CharRecord expected = before;
        const std::uint8_t littleEndian[4] = {0x4D, 0x3C, 0x2B, 0x1A};
        std::copy(littleEndian, littleEndian + 4, expected.bytes().begin() + static_cast<std::ptrdiff_t>(field.offset));
        // Comparing whole records checks two things at once: the four bytes are right, and nothing
        // outside them was touched.
        EXPECT_EQ(DifferingBytes(expected, record), std::vector<std::size_t>{});
        EXPECT_EQ(field.get(record), 0x1A2B3C4D);

        // -1 is all four bytes FF, and the getter reads bytes placed by hand
        field.set(record, -1);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(record.bytes()[field.offset + i], 0xFF);
        record.bytes()[field.offset] = 0x00;
        record.bytes()[field.offset + 3] = 0x80;
        // The bytes in memory are 00 FF FF 80. The last one is the highest and carries the sign
        // bit, so the getter must return a negative number.
        EXPECT_EQ(field.get(record), static_cast<std::int32_t>(0x80FFFF00u));
    }
}

// The index is 4 * (column - 1) + (row - 1), so rows run fastest: column 6, row 3 gives 20 + 2 =
// 22.
TEST(CharRecordTest, AbilityColumnsAreStoredColumnByColumn) {
    EXPECT_EQ(CharRecord::AbilityIndex(1, 1), 0);   // strength value
    EXPECT_EQ(CharRecord::AbilityIndex(1, 2), 1);   // intelligence value
    EXPECT_EQ(CharRecord::AbilityIndex(1, 3), 2);   // agility value
    EXPECT_EQ(CharRecord::AbilityIndex(2, 1), 4);   // strength experience
    EXPECT_EQ(CharRecord::AbilityIndex(6, 3), 22);  // agility modifier
    EXPECT_EQ(CharRecord::AbilityIndex(6, 4), 23);

    CharRecord record;
    record.SetAbility(1, 1, 11);
    record.SetAbility(6, 3, 63);
    EXPECT_EQ(record.Int32At(252), 11);
    EXPECT_EQ(char_field::Ability.Number(record, 0), 11);
    // The same cell counted in words from 156, where Fame begins: 156 + 4 * 46 = 340, which is
    // also 252 + 4 * 22.
    EXPECT_EQ(record.Int32At(156 + 4 * 46), 63);
    EXPECT_EQ(char_field::Ability.Number(record, 22), 63);
}

TEST(CharRecordTest, PartyIsOneBytePerSlot) {
    for (int slot : {0, 1, 200, 255}) {
        SCOPED_TRACE(slot);
        const CharRecord before = PatternRecord(3);
        CharRecord record = before;
        // XOR with a nonzero constant always gives a different byte, so exactly one difference
        // must be found whatever the pattern holds.
        auto value = static_cast<std::uint8_t>(before.bytes()[4876 + static_cast<std::size_t>(slot)] ^ 0x5A);
        record.SetParty(slot, value);
        EXPECT_EQ(DifferingBytes(before, record), (std::vector<std::size_t>{4876 + static_cast<std::size_t>(slot)}));
        EXPECT_EQ(record.Party(slot), value);
        record.SetParty(slot, CharRecord::PartyNone);
        EXPECT_EQ(record.bytes()[4876 + static_cast<std::size_t>(slot)], 255);
    }
}

TEST(CharRecordTest, HeldItemKLiesAt156Plus216K) {
    // k counts from 1: the first item lies at 156 + 216 = 372 and the sixteenth at 3612. That one
    // ends at 3828, where Equip begins.
    EXPECT_EQ(CharRecord::HeldItemOffset(1), 372u);
    EXPECT_EQ(CharRecord::HeldItemOffset(16), 3612u);
    EXPECT_EQ(CharRecord::HeldItemOffset(16) + ItemRecord::Size, char_field::Equip.offset);
    EXPECT_EQ(char_field::Equip.offset, 3828u);

    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE(k);
        const std::size_t offset = 156 + 216 * static_cast<std::size_t>(k);
        const CharRecord before = PatternRecord(11);
        CharRecord record = before;
        ItemRecord item;
        // Each item byte is the complement of the byte it replaces, so all 216 must show as
        // changed; an equal byte would make the count below fall short.
        for (std::size_t i = 0; i < ItemRecord::Size; ++i)
            item.bytes()[i] = static_cast<std::uint8_t>(~before.bytes()[offset + i]);
        record.SetHeld(k, item);
        std::vector<std::size_t> changed = DifferingBytes(before, record);
        // Stops the test here on a wrong count, because front() and back() must not be called on
        // an empty vector.
        ASSERT_EQ(changed.size(), ItemRecord::Size);
        EXPECT_EQ(changed.front(), offset);
        EXPECT_EQ(changed.back(), offset + 215);
        EXPECT_EQ(record.Held(k), item);
        // reading copies the bytes placed there, whatever they are
        const ItemRecord read = before.Held(k);
        EXPECT_TRUE(std::equal(
            read.bytes().begin(), read.bytes().end(), before.bytes().begin() + static_cast<std::ptrdiff_t>(offset)));
    }
}

// Tries indexes on either side of the valid ranges. Fame, Equip, Like and Party count from 0,
// while Held and the columns and rows of Ability count from 1, so 0 is refused there.
TEST(CharRecordTest, IndexesOutsideTheirRangeAreRefused) {
    CharRecord record;
    EXPECT_THROW(record.Fame(17), std::out_of_range);
    EXPECT_THROW(record.Fame(-1), std::out_of_range);
    EXPECT_THROW(record.Ability(0, 1), std::out_of_range);
    EXPECT_THROW(record.Ability(7, 1), std::out_of_range);
    EXPECT_THROW(record.Ability(1, 5), std::out_of_range);
    EXPECT_THROW(record.Held(0), std::out_of_range);
    EXPECT_THROW(record.Held(17), std::out_of_range);
    EXPECT_THROW(char_field::Equip.Number(record, 5), std::out_of_range);
    EXPECT_THROW(record.SetLike(256, 0), std::out_of_range);
    EXPECT_THROW(record.SetParty(-1, 0), std::out_of_range);
    // The refused setters must throw before they write: the record still equals a fresh one.
    EXPECT_EQ(record, CharRecord{});
}

// ---- text fields ----

struct TextField {
    const char* name;
    std::size_t offset, size;
    // Plain function pointers, so only functions and lambdas without captures fit.
    std::string (*get)(const CharRecord&);
    void (*set)(CharRecord&, std::string_view);
};

// The name through the record's own accessors, the other texts through their table entries.
template <const CharField* Field>
std::string TableText(const CharRecord& r) {
    // The entry is a template argument rather than a capture, which makes each instance an
    // ordinary function whose address fits TextField::get.
    return Field->Text(r);
}
template <const CharField* Field>
void SetTableText(CharRecord& r, std::string_view t) {
    Field->SetText(r, t);
}
std::string RecordName(const CharRecord& r) { return r.Name(); }
void SetRecordName(CharRecord& r, std::string_view t) { r.SetName(t); }

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextField. Without it a failure would print the parameter as raw bytes.
void PrintTo(const TextField& f, std::ostream* os) { *os << f.name; }

// Runs each text test on all four fields. Get and Set use the accessors under test, while the
// other helpers look at the record's bytes directly, so a mistake in an accessor cannot hide
// itself.
class CharTextFieldTest : public ::testing::TestWithParam<TextField> {
protected:
    std::string Get(const CharRecord& r) const { return GetParam().get(r); }
    void Set(CharRecord& r, std::string_view t) const { GetParam().set(r, t); }
    // Returns the full width of the field, including the zero and whatever lies behind it, which
    // Get leaves out.
    std::string FieldBytes(const CharRecord& r) const {
        auto from = r.bytes().begin() + static_cast<std::ptrdiff_t>(GetParam().offset);
        return std::string(from, from + static_cast<std::ptrdiff_t>(GetParam().size));
    }
    // Goes round the setter to place bytes as they are. Nothing limits the length, so the caller
    // must pass no more than the field's size.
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
    // For Name this is byte 25, the first of NickName. It must be nonzero so that a terminator
    // written one byte too far is noticed, and so that a read past the field would return more
    // text.
    record.bytes()[GetParam().offset + size] = 'Z';  // the next field's first byte, not zero
    std::string text(size, 'A');
    // A different last character shows that the final byte of the field is really stored and read.
    text[size - 1] = 'E';
    Set(record, text);
    EXPECT_EQ(FieldBytes(record), text);
    EXPECT_EQ(Get(record), text);
    EXPECT_EQ(record.bytes()[GetParam().offset + size], 'Z');

    // the same with double-byte characters, an odd size ending in a single byte
    std::string wide;
    while (wide.size() + 2 <= size) wide += "\x83\x41";
    // A 17-byte field takes eight pairs and this single-byte character; a 20-byte field takes ten
    // pairs and needs no filler.
    if (wide.size() < size) wide += "\xB1";
    Set(record, wide);
    EXPECT_EQ(Get(record), wide);
}

TEST_P(CharTextFieldTest, AShorterTextLeavesTheOldTailBehindItsZero) {
    const CharRecord before = PatternRecord(9);
    CharRecord record = before;
    // Ten letters and a zero use bytes 0 to 10 of the field. Writing "xy" then replaces only bytes
    // 0 to 2, so D to J and the first zero stay at 3 to 10, and from 11 on the pattern is
    // untouched. Even the shortest field, with 15 bytes, has room for this.
    Set(record, "ABCDEFGHIJ");
    Set(record, "xy");
    std::string field = FieldBytes(record);
    // The length is given because a string built from the literal alone would stop at the embedded
    // zero.
    EXPECT_EQ(field.substr(0, 3), std::string("xy\0", 3));
    EXPECT_EQ(field.substr(3, 8), std::string("DEFGHIJ\0", 8));
    EXPECT_EQ(field.substr(11), FieldBytes(before).substr(11));
    EXPECT_EQ(Get(record), "xy");
    EXPECT_TRUE(OutsideChanges(before, record).empty());

    // An empty text writes just the zero at the front, so the y behind it survives.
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
    // The two wide texts put lead bytes at even and at odd positions. In a 17-byte field the first
    // would be split at its last byte and is cut to 16, while the second fits 17 exactly; in a
    // 20-byte field it is the second that is cut, to 19.
    for (const std::string& text : {wide, "A" + wide, std::string(size + 5, 'q'), std::string(size + 1, 'q')}) {
        SCOPED_TRACE(text.size());
        const CharRecord before = PatternRecord(13);
        CharRecord record = before;
        Set(record, text);
        EXPECT_TRUE(OutsideChanges(before, record).empty());
        std::string stored = Get(record);
        EXPECT_LE(stored.size(), size);
        // Dropping half a double-byte character costs one byte at most, so a shorter result means
        // too much was cut.
        EXPECT_GE(stored.size(), size - 1);
        EXPECT_EQ(stored, text.substr(0, stored.size()));
        // the cut keeps whole characters: a lead byte never ends the stored text
        std::size_t pos = 0;
        while (pos < stored.size()) pos += (static_cast<unsigned char>(stored[pos]) == 0x83) ? 2 : 1;
        // The walk steps over two bytes at each lead byte. If the stored text ended in a lone one,
        // pos would end up one past the size.
        EXPECT_EQ(pos, stored.size());
    }
}

TEST_P(CharTextFieldTest, BytesThatAreNotCp932ReadBackUnchanged) {
    std::string raw = "\x80\xA0\xFD\xFE\xFF\x81";
    // Filled up without any zero, so the text must come back at the full width of the field.
    raw.resize(GetParam().size, '\xFF');
    CharRecord record = PatternRecord(2);
    PutFieldBytes(record, raw);
    EXPECT_EQ(Get(record), raw);
    const CharRecord before = record;
    // Reading and writing back must not normalize anything, or saving an unedited record would
    // alter its bytes.
    Set(record, Get(record));
    EXPECT_EQ(record, before);

    // a lone lead byte before the zero is kept as it is
    CharRecord lone = PatternRecord(4);
    Set(lone, "ab\x83");
    EXPECT_EQ(Get(lone), "ab\x83");
}

// The sizes cover odd and even widths, which decides where a double-byte character meets the end
// of the field. The offsets are written by hand, and the names must be unique and alphanumeric for
// GoogleTest to accept them as test names.
INSTANTIATE_TEST_SUITE_P(
    Fields, CharTextFieldTest,
    ::testing::Values(
        TextField{"Name", 8, 17, &RecordName, &SetRecordName},
        TextField{"NickName", 25, 15, &TableText<&char_field::NickName>, &SetTableText<&char_field::NickName>},
        TextField{"Father", 108, 20, &TableText<&char_field::Father>, &SetTableText<&char_field::Father>},
        TextField{"Mother", 132, 20, &TableText<&char_field::Mother>, &SetTableText<&char_field::Mother>}),
    [](const ::testing::TestParamInfo<TextField>& p) { return std::string(p.param.name); });

// ---- the whole record ----

// The ranges no field covers.
const std::vector<std::pair<std::size_t, std::size_t>> kUninterpreted = {
    {40, 48}, {68, 76}, {100, 104}, {3848, 3852}, {5132, 5148}, {5152, 5424}, {5428, 5436}, {5448, 6104}};

// Texts are the delicate part: the setter may write a zero only where the text already ended, and
// must keep the old bytes behind it.
TEST(CharRecordTest, ReadingAndWritingEveryFieldBackChangesNothing) {
    const CharRecord before = PatternRecord(21);
    CharRecord record = before;
    for (const WordField& field : WordFields()) field.set(record, field.get(record));
    record.SetName(record.Name());
    char_field::NickName.SetText(record, char_field::NickName.Text(record));
    char_field::Father.SetText(record, char_field::Father.Text(record));
    char_field::Mother.SetText(record, char_field::Mother.Text(record));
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
    // Counting up gives each word field its own value. The fields overwrite each other nowhere, so
    // the order does not matter.
    for (const WordField& field : WordFields()) field.set(record, value++);
    // Longer than the widest text field, 20 bytes, so each of the four setters has to cut.
    std::string longText(40, 'w');
    record.SetName(longText);
    char_field::NickName.SetText(record, longText);
    char_field::Father.SetText(record, longText);
    char_field::Mother.SetText(record, longText);
    ItemRecord item;
    // SetHeld copies all 216 bytes, including those that no item field covers, so the held items
    // count as overwritten in full.
    item.bytes().fill(0xEE);
    for (int k = 1; k <= 16; ++k) record.SetHeld(k, item);
    for (int slot = 0; slot < 256; ++slot) {
        record.SetLike(slot, -1);
        record.SetParty(slot, 0x77);
    }
    for (std::size_t offset : DifferingBytes(before, record)) {
        // These ranges exclude their upper end, unlike the inclusive pairs in the field table
        // test; byte 48 is the first of Sex and may change.
        for (auto [from, to] : kUninterpreted)
            EXPECT_FALSE(offset >= from && offset < to) << "byte " << offset << " changed";
    }
    // and the record as a whole compares by its bytes: one uninterpreted byte makes a difference
    CharRecord copy = record;
    EXPECT_EQ(copy, record);
    // Byte 5500 lies in the last uninterpreted range, from 5448 to the record's end at 6104.
    // Equality must notice it although no accessor can reach it.
    copy.bytes()[5500] ^= 1;
    EXPECT_NE(copy, record);
}

}  // namespace
}  // namespace kova
