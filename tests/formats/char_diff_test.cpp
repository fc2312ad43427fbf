/*
 * Checks DiffChars and DiffFormation by changing known data in a controlled way and comparing the
 * result exactly. Each parameterized case edits a copy of the base record, then expects a list of
 * field changes plus a count of the differing bytes that no change explains. Further tests flip
 * each byte of the record in turn and compare two formation tables. The cases read their old
 * values from a shared base record, so it must equal the one the test body builds.
 */
#include "formats/char_diff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/item_field_table.h"
#include "support/fixtures.h"
#include "support/table_cases.h"
#include "text/cp932.h"

namespace kova {
namespace {

using test::PatternRecord;

// Varied bytes everywhere, a short name with varied bytes behind its end.
CharRecord BaseRecord() {
    CharRecord r = PatternRecord(11);
    r.SetName("ab");
    char_field::Gold.SetNumber(r, 300);
    return r;
}

// Finds the row in ItemFieldTable that a CharChange carries for a difference inside a held item.
// An unknown name has to fail the test here, since the returned -1 is also what changes outside
// held items carry.
int ItemRow(std::string_view name) {
    const auto& table = ItemFieldTable();
    for (std::size_t row = 0; row < table.size(); ++row)
        if (table[row].name == name) return static_cast<int>(row);
    ADD_FAILURE() << "no item field " << name;
    return -1;
}

// k counts held items from 1, word counts int32s inside the item. The edit is made on a separate
// ItemRecord and reaches the record only through SetHeld.
void SetHeldWord(CharRecord& r, int k, int word, std::int32_t value) {
    ItemRecord item = r.Held(k);
    item.SetWord(word, value);
    r.SetHeld(k, item);
}

struct DiffCase {
    const char* name;
    std::function<void(CharRecord&)> change;
    std::vector<CharChange> expected;  // the values of `a` from BaseRecord
    int otherBytes;
};

class CharDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(CharDiffTest, FindsTheChangedFieldsAndCountsTheOtherBytes) {
    const DiffCase& c = GetParam();
    const CharRecord a = BaseRecord();
    CharRecord b = a;
    c.change(b);
    const CharDiff diff = DiffChars(a, b);
    EXPECT_EQ(diff.changes, c.expected);
    EXPECT_EQ(diff.otherBytes, c.otherBytes);
    // Must hold even for the cases without changes: other bytes alone make a diff non-empty.
    EXPECT_FALSE(diff.Empty());
}

const CharRecord kBase = BaseRecord();

INSTANTIATE_TEST_SUITE_P(
    Cases, CharDiffTest,
    ::testing::Values(
        DiffCase{"Gold",
                 [](CharRecord& r) { char_field::Gold.SetNumber(r, 5000); },
                 {{&char_field::Gold, 0, -1, 300, 5000}},
                 0},
        DiffCase{
            "LikeOfSlot7", [](CharRecord& r) { r.SetLike(7, -1); }, {{&char_field::Like, 7, -1, kBase.Like(7), -1}}, 0},
        // column 3, row 2 (1-based) is element 2 * 4 + 1
        DiffCase{"AbilityCell",
                 [](CharRecord& r) { r.SetAbility(3, 2, 77); },
                 {{&char_field::Ability, 9, -1, kBase.Ability(3, 2), 77}},
                 0},
        DiffCase{"PartyByte",
                 [](CharRecord& r) { r.SetParty(255, 254); },
                 {{&char_field::Party, 255, -1, kBase.Party(255), 254}},
                 0},
        DiffCase{"NameText",
                 [](CharRecord& r) { r.SetName(Cp932("ミレーユ")); },
                 {{&char_field::Name, 0, -1, std::string("ab"), Cp932("ミレーユ")}},
                 0},
        // The same text with other bytes behind its end: no value differs.
        DiffCase{"BehindTheNamesEnd",
                 [](CharRecord& r) {
                     // "ab" fills bytes 8 and 9 and its zero byte 10, so bytes 13 and 24 lie
                     // behind the text but still inside the 17-byte field.
                     r.bytes()[8 + 5] ^= 0xFF;
                     r.bytes()[8 + 16] ^= 0xFF;
                 },
                 {},
                 2},
        DiffCase{"OutsideEveryField",
                 [](CharRecord& r) {
                     // Eight bytes between NickName and Sex and one behind the last field add up
                     // to the expected 9.
                     for (std::size_t i = 40; i < 48; ++i) r.bytes()[i] ^= 0xFF;
                     r.bytes()[6000] ^= 0x01;
                 },
                 {},
                 9},
        DiffCase{"HeldItemField",
                 [](CharRecord& r) { SetHeldWord(r, 4, 22, 123); },
                 {{&char_field::Held, 3, ItemRow("ItemAttack"), kBase.Held(4).Word(22), 123}},
                 0},
        DiffCase{"HeldItemName",
                 [](CharRecord& r) {
                     // Held counts from 1 but a change's element from 0, so item 16 is expected as
                     // element 15.
                     ItemRecord item = r.Held(16);
                     item.SetItemName(Cp932("ダガー"));
                     r.SetHeld(16, item);
                 },
                 {{&char_field::Held, 15, ItemRow("ItemName"), kBase.Held(16).ItemName(), Cp932("ダガー")}},
                 0},
        // Word 7 of an item is no item field.
        DiffCase{
            "HeldItemOutsideItsFields", [](CharRecord& r) { SetHeldWord(r, 1, 7, ~kBase.Held(1).Word(7)); }, {}, 4},
        DiffCase{"SeveralInRecordOrder",
                 [](CharRecord& r) {
                     // The edits are not made in record order, yet the expected list is sorted by
                     // offset: Fame 16 at 220, Gold at 224, held item 2 at 588, Like 0 at 3852.
                     // Byte 100 lies in no field.
                     r.SetLike(0, 9);
                     SetHeldWord(r, 2, 0, -1);
                     char_field::Gold.SetNumber(r, 1);
                     r.SetFame(16, 2);
                     r.bytes()[100] ^= 0x10;
                 },
                 {{&char_field::Fame, 16, -1, kBase.Fame(16), 2},
                  {&char_field::Gold, 0, -1, 300, 1},
                  {&char_field::Held, 1, ItemRow("ItemNumber"), kBase.Held(2).ItemNumber(), -1},
                  {&char_field::Like, 0, -1, kBase.Like(0), 9}},
                 1}),
    test::CaseName());

TEST(CharDiff, SameRecordsHaveNoDifference) {
    const CharDiff diff = DiffChars(kBase, kBase);
    EXPECT_TRUE(diff.Empty());
    EXPECT_TRUE(diff.changes.empty());
    EXPECT_EQ(diff.otherBytes, 0);
}

// Each byte that differs shows as one change or as one other byte, never both or neither; a
// byte outside the known ones never shows as a change.
TEST(CharDiff, EveryByteOfTheRecordIsAccountedForOnce) {
    const std::vector<bool>& known = KnownCharBytes();
    const std::vector<bool>& knownInItem = KnownItemBytes();
    const std::size_t heldFrom = char_field::Held.offset, heldTo = char_field::Held.End();
    for (std::size_t i = 0; i < CharRecord::Size; ++i) {
        CharRecord b = kBase;
        b.bytes()[i] ^= 0xFF;
        const CharDiff diff = DiffChars(kBase, b);
        ASSERT_EQ(diff.changes.size() + static_cast<std::size_t>(diff.otherBytes), 1u) << "byte " << i;
        // KnownCharBytes marks the held items as a whole, so inside them the item's own map
        // decides. Byte 400 is byte (400 - 372) % 216 = 28 of the first item, which no item field
        // covers.
        const bool fieldByte = i >= heldFrom && i < heldTo ? knownInItem[(i - heldFrom) % ItemRecord::Size] : known[i];
        // Nothing more is asked of a field byte, because it may count either way: byte 13 is
        // inside Name but behind the end of "ab".
        if (!fieldByte) {
            ASSERT_EQ(diff.otherBytes, 1) << "byte " << i;
        }
    }
}

TEST(CharDiff, FormationIndexesThatDiffer) {
    const FormationTable a = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    FormationTable b = a;
    EXPECT_TRUE(DiffFormation(a, b).empty());
    b[0] = -1;
    // Entry 4 also holds 4; the comparison goes by position, so the repeated value does not hide
    // the change.
    b[2] = 4;
    b[10] = INT32_MIN;
    EXPECT_EQ(DiffFormation(a, b), (std::vector<int>{0, 2, 10}));
}

}  // namespace
}  // namespace kova
