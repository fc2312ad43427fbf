// The character field table: where each field lies and what its accessors touch, checked
// against the record's layout written out by hand rather than against the table itself.
#include "formats/char_field_table.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "formats/char_record.h"
#include "formats/item_field_table.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova {
namespace {

using test::DifferingBytes;
using test::PatternRecord;

TEST(CharFieldTable, ListsEveryFieldOnceInRecordOrderWithoutOverlaps) {
    std::set<std::string_view> names;
    std::size_t end = 0;
    for (const CharField* field : CharFieldTable()) {
        SCOPED_TRACE(std::string(field->name));
        EXPECT_TRUE(names.insert(field->name).second) << "named twice";
        // Touching is allowed, overlapping is not: Name ends at 25, exactly where NickName begins.
        EXPECT_GE(field->offset, end) << "overlaps the field before it";
        EXPECT_LE(field->End(), CharRecord::Size);
        // The elements must fill whole rows of the field's columns, with no remainder.
        EXPECT_EQ(field->count % field->columns, 0);
        end = field->End();
        // Compares pointers, so the lookup must return the table's own entry and not an equal
        // copy.
        EXPECT_EQ(FindCharField(field->name), field);
    }
    EXPECT_EQ(FindCharField("Nmae"), nullptr);
    EXPECT_EQ(FindCharField(""), nullptr);
}

// The words the editor interprets, as the record's layout gives them: every other byte
// belongs to the game.
TEST(CharFieldTable, CoversExactlyTheInterpretedRangesOfTheRecord) {
    // Both ends of each pair are included, so {0, 39} stands for 40 bytes.
    const std::vector<std::pair<std::size_t, std::size_t>> known = {
        {0, 39}, {48, 67}, {76, 99}, {104, 3847}, {3852, 5131}, {5148, 5151}, {5424, 5427}, {5436, 5447}};
    std::vector<bool> expected(CharRecord::Size, false), covered(CharRecord::Size, false);
    for (auto [first, last] : known)
        for (std::size_t i = first; i <= last; ++i) expected[i] = true;
    for (const CharField* field : CharFieldTable())
        for (std::size_t i = field->offset; i < field->End(); ++i) covered[i] = true;
    // Texts end where they end; the dump marks whole words, so compare word by word.
    for (std::size_t word = 0; word < CharRecord::Size / 4; ++word) {
        bool anyCovered = false;
        for (std::size_t i = 4 * word; i < 4 * word + 4; ++i) anyCovered = anyCovered || covered[i];
        // Looking at the word's first byte is enough on the expected side, because each range
        // starts at a multiple of 4 and ends just before one.
        EXPECT_EQ(anyCovered, expected[4 * word]) << "word at offset " << 4 * word;
    }
}

// One hand-written row per field. The numbers must stay independent of the table, or a wrong
// offset there would agree with itself.
struct Placement {
    const CharField* field;
    std::size_t offset;  // from the record's layout
    std::size_t elementSize;
    int elements;
};

// Offsets and sizes as the record's layout documents them.
const Placement kPlacements[] = {
    {&char_field::SlotNo, 0, 4, 1},       {&char_field::Status, 4, 4, 1},         {&char_field::Name, 8, 17, 1},
    {&char_field::NickName, 25, 15, 1},   {&char_field::Sex, 48, 4, 1},           {&char_field::Mate, 104, 4, 1},
    {&char_field::Father, 108, 20, 1},    {&char_field::Mother, 132, 20, 1},      {&char_field::MotherCode, 152, 4, 1},
    {&char_field::Fame, 156, 4, 17},      {&char_field::Gold, 224, 4, 1},         {&char_field::MagicMax, 248, 4, 1},
    {&char_field::Ability, 252, 4, 24},   {&char_field::Attack, 348, 4, 1},       {&char_field::EvilDef, 368, 4, 1},
    {&char_field::Held, 372, 216, 16},    {&char_field::Equip, 3828, 4, 5},       {&char_field::Like, 3852, 4, 256},
    {&char_field::Party, 4876, 1, 256},   {&char_field::Stay, 5148, 4, 1},        {&char_field::Home, 5424, 4, 1},
    {&char_field::HomeLevel, 5436, 4, 1}, {&char_field::HomeCharCap, 5444, 4, 1},
};

TEST(CharFieldTable, FieldsLieAtTheirDocumentedOffsets) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(std::string(p.field->name));
        EXPECT_EQ(p.field->offset, p.offset);
        EXPECT_EQ(p.field->size, p.elementSize);
        EXPECT_EQ(p.field->count, p.elements);
        // Ties the element size to the stride: the last of the 16 held items starts at 372 + 216 *
        // 15 = 3612. One index further, or -1, has to throw instead of giving an offset in a
        // neighbouring field.
        EXPECT_EQ(p.field->ElementOffset(p.elements - 1), p.offset + p.elementSize * (p.elements - 1));
        EXPECT_THROW(p.field->ElementOffset(p.elements), std::out_of_range);
        EXPECT_THROW(p.field->ElementOffset(-1), std::out_of_range);
    }
}

// Setting one element changes its bytes and no other byte; reading gives the value back.
TEST(CharFieldTable, EachElementAccessorTouchesOnlyItsOwnBytes) {
    const CharRecord original = PatternRecord(77);
    for (const CharField* field : CharFieldTable()) {
        // Items and texts have no number accessor; asking them for one throws, as
        // AccessorsOfTheWrongKindRefuse checks.
        if (field->kind == CharFieldKind::Item || field->kind == CharFieldKind::Text) continue;
        for (int index = 0; index < field->count; ++index) {
            SCOPED_TRACE(std::string(field->name) + "[" + std::to_string(index) + "]");
            CharRecord r = original;
            // The new value must differ from the old one and be accepted by the setter. For a byte
            // the XOR keeps it within 0 to 255, such as 0x10 becoming 0xB5, where ~ would give a
            // negative number that SetNumber refuses. For a word ~ changes all four bytes.
            const std::int32_t value =
                field->kind == CharFieldKind::Byte ? 0xA5 ^ (original.bytes()[field->ElementOffset(index)])
                                                   : ~field->Number(original, index);
            field->SetNumber(r, value, index);
            EXPECT_EQ(field->Number(r, index), value);
            for (std::size_t at : DifferingBytes(original, r)) {
                EXPECT_GE(at, field->ElementOffset(index));
                EXPECT_LT(at, field->ElementOffset(index) + field->size);
            }
            // Without this the loop above would also pass for a setter that writes nothing.
            EXPECT_FALSE(DifferingBytes(original, r).empty());
        }
    }
}

TEST(CharFieldTable, NumbersAreLittleEndianWordsAndPartyBytesUnsigned) {
    CharRecord r = PatternRecord(5);
    // -2 is 0xFFFFFFFE, so the low byte FE comes first, at 224, and the high byte FF last, at 227.
    char_field::Gold.SetNumber(r, -2);
    EXPECT_EQ(r.bytes()[224], 0xFE);
    EXPECT_EQ(r.bytes()[227], 0xFF);
    EXPECT_EQ(char_field::Gold.Number(r), -2);
    char_field::Ability.SetNumber(r, 0x01020304, 22);  // column 6, row 3: agility modifier
    EXPECT_EQ(r.Ability(6, 3), 0x01020304);
    // 255 separates unsigned from signed reading: a signed byte would come back as -1.
    char_field::Party.SetNumber(r, 255, 9);
    EXPECT_EQ(char_field::Party.Number(r, 9), 255);
    EXPECT_EQ(r.Party(9), 255);
    // A number that does not fit the byte is refused rather than cut, so 256 does not turn into 0.
    EXPECT_THROW(char_field::Party.SetNumber(r, 256, 9), std::out_of_range);
    EXPECT_THROW(char_field::Party.SetNumber(r, -1, 9), std::out_of_range);
}

TEST(CharFieldTable, TextsFollowTheTextRuleWithinTheirField) {
    CharRecord r = PatternRecord(9);
    const CharRecord before = r;
    char_field::Father.SetText(r, std::string(25, 'x'));  // longer than 20: cut at the field
    EXPECT_EQ(char_field::Father.Text(r), std::string(20, 'x'));
    // FatherCode starts at 128, right behind the 20 bytes of Father from 108, so an overlong write
    // would show up here first.
    EXPECT_EQ(char_field::FatherCode.Number(r), char_field::FatherCode.Number(before));
    char_field::Father.SetText(r, "ab");  // a zero behind, the old tail behind that
    EXPECT_EQ(char_field::Father.Text(r), "ab");
    EXPECT_EQ(r.bytes()[110], 0);
    EXPECT_EQ(r.bytes()[111], 'x');
    // Eight double-byte characters and the X make 16 + 1 = 17 bytes, the whole of Name. NickName
    // follows directly, so a terminator written after the text would land in its first byte.
    const std::string name = Cp932("アレクサンドリアX");  // 17 bytes, no terminator
    char_field::Name.SetText(r, name);
    EXPECT_EQ(r.Name(), name);
    EXPECT_EQ(char_field::NickName.Text(r), char_field::NickName.Text(before));
}

// Number and text accessors are not interchangeable: each checks the field's kind and throws
// instead of reinterpreting the bytes.
TEST(CharFieldTable, AccessorsOfTheWrongKindRefuse) {
    CharRecord r;
    EXPECT_THROW(char_field::Name.Number(r), std::logic_error);
    EXPECT_THROW(char_field::Gold.Text(r), std::logic_error);
    EXPECT_THROW(char_field::Held.SetNumber(r, 1), std::logic_error);
    EXPECT_THROW(char_field::Age.SetText(r, "1"), std::logic_error);
}

TEST(CharFieldTable, ListValuesNameTheirEntries) {
    struct ListCase {
        const CharField* field;
        std::size_t entries;  // 0: built by the window
        int listOffset;
    };
    const ListCase cases[] = {
        {&char_field::Sex, 2, 0},   {&char_field::Country, 4, 0}, {&char_field::City, 17, 0},
        {&char_field::Stay, 17, 0}, {&char_field::Home, 18, 1},   {&char_field::HomeLevel, 4, 1},
        {&char_field::Mark, 52, 0}, {&char_field::Symbol, 32, 0}, {&char_field::Equip, 0, 1},
        {&char_field::Mate, 0, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string(c.field->name));
        EXPECT_EQ(c.field->kind, CharFieldKind::ListValue);
        EXPECT_EQ(c.field->listOffset, c.listOffset);
        // FixedEntries may return null, and the lists that are not fixed, those of Equip and Mate,
        // count as 0 entries here.
        const NameTable* entries = FixedEntries(c.field->list);
        EXPECT_EQ(entries ? entries->size() : 0u, c.entries);
    }
    // Home has one entry more than the 17 of City and Stay: the entry for no home stands in front,
    // which moves the last city to index 17.
    EXPECT_EQ(FixedEntries(ValueList::Home)->front(), Cp932("[家なし]"));
    EXPECT_EQ((*FixedEntries(ValueList::Home))[17], Cp932("ロシュフォーン"));
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// Marks the bytes of each range, both ends included. The indexes are not checked, so a range must
// end below size.
std::vector<bool> FromRanges(std::size_t size, const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
    std::vector<bool> bytes(size, false);
    for (auto [first, last] : ranges)
        for (std::size_t i = first; i <= last; ++i) bytes[i] = true;
    return bytes;
}

// The bytes the dump frames, as the record layouts list them.
TEST(KnownBytes, AreTheDocumentedRangesOfBothRecords) {
    // Unlike the word-by-word check above, this compares byte for byte. The range from 104 to 3847
    // takes in the held items whole, including bytes that no item field covers; the item map below
    // leaves those out.
    EXPECT_EQ(
        KnownCharBytes(),
        FromRanges(CharRecord::Size,
                   {{0, 39}, {48, 67}, {76, 99}, {104, 3847}, {3852, 5131}, {5148, 5151}, {5424, 5427}, {5436, 5447}}));
    // The gaps between these ranges, such as bytes 28 to 39, are the parts of an item that belong
    // to no item field.
    EXPECT_EQ(KnownItemBytes(),
              FromRanges(ItemRecord::Size,
                         {{0, 27}, {40, 43}, {48, 55}, {60, 63}, {72, 151}, {160, 163}, {176, 195}, {212, 215}}));
}

}  // namespace
}  // namespace kova
