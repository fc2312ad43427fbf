// The derived values recomputed after a changing exit, and the page "関係": its three
// lists, the spin buttons that step a like or fame value, and the jump to a listed character.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "pages_fixture.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// Edits and clicks run against records loaded from a save built in code, and the tests then check
// both the session's record and what the controls show. The derived tests plant stale or typed
// values and expect a changing exit to replace them from the abilities and equipped items. The
// relations tests read slot 2's like, party and fame lists, step values, undo, and jump to other
// characters. Answers to message boxes are queued before the action that raises them, and Asked()
// hands back the questions raised since its last call.
struct DerivedCase {
    const char* name;
    std::array<std::int32_t, 3> values;  // strength, intelligence, agility
    std::vector<std::pair<int, ItemRecord>> held;
    // Equip words count the held places from 0, while `held` counts them from 1: the word 0 equips
    // the item held at place 1, and 15 the one at place 16. The word 16 is therefore already past
    // the last held place.
    std::array<std::int32_t, 5> equip;
    // Expected sums over the equip words, so an item named by two words counts twice: a strength
    // modifier of 3 becomes 6.
    std::array<std::int32_t, 4> modifiers;
    std::int32_t attack, defence, healthMax, magicMax;
};

// Equip words for a record with nothing equipped: -1 in all five places.
const std::array<std::int32_t, 5> kNothing = {-1, -1, -1, -1, -1};

// With S as strength plus its modifier, attack is S / 2 plus the equipped attacks, and defence S /
// 4 plus the equipped defences. The maxima use the bare abilities: health is (3 * strength +
// agility) / 2, magic is 2 * intelligence. WeaponWithAttackAndStrength: S = 10 + 3 = 13, so attack
// 6 + 12 = 18 and defence 3, while health stays (30 + 7) / 2 = 18. Division truncates toward zero,
// so strength -3 gives attack -1 and defence 0.
const DerivedCase kDerivedCases[] = {
    {"WeaponWithAttackAndStrength",
     {10, 5, 7},
     {{1, CountingItem(7, 12, 0, {3, 0, 0, 0})}},
     {0, -1, -1, -1, -1},
     {3, 0, 0, 0},
     18,
     3,
     18,
     10},
    {"NegativeStrengthTruncatesTowardZero", {-3, -4, 0}, {}, kNothing, {0, 0, 0, 0}, -1, 0, -4, -8},
    // Places 1 and 2 hold nothing (their words are not zero, but an empty place counts nothing).
    {"EquippedPlacesHoldingNothing", {11, 5, 7}, {}, {1, 2, -1, -1, -1}, {0, 0, 0, 0}, 5, 2, 20, 10},
    {"AnItemHeldButNotEquipped",
     {11, 6, 8},
     {{1, CountingItem(7, 12, 4, {3, 3, 3, 3})}},
     kNothing,
     {0, 0, 0, 0},
     5,
     2,
     20,
     12},
    {"OneItemAsWeaponAndShieldCountsTwice",
     {10, 5, 7},
     {{3, CountingItem(9, 12, 4, {3, 1, 0, 0})}},
     {2, 2, -1, -1, -1},
     {6, 2, 0, 0},
     32,
     12,
     18,
     10},
    {"EveryPlaceAddsItsItem",
     {20, 8, 6},
     {{1, CountingItem(1, 10, 1, {1, 0, 0, 0}, 1)},
      {2, CountingItem(2, 0, 5, {0, 2, 0, 0}, 2)},
      {4, CountingItem(4, 1, 3, {0, 0, 3, 0}, 4)},
      {5, CountingItem(5, 2, 6, {0, 0, 0, 4}, 5)},
      {16, CountingItem(16, 3, 2, {2, -1, -2, 5}, 16)}},
     {0, 1, 3, 4, 15},
     {3, 1, 1, 9},
     (20 + 3) / 2 + 16,
     (20 + 3) / 4 + 17,
     (60 + 6) / 2,
     16},
    {"EquipWordsNamingNoHeldPlace",
     {10, 5, 7},
     {{1, CountingItem(7, 50, 50, {9, 9, 9, 9})}},
     {16, -2, 1000, INT_MIN, -1},
     {0, 0, 0, 0},
     5,
     2,
     18,
     10},
    // 32-bit words wrap: two attacks of INT_MAX sum to -2, INT_MAX + 2 is INT_MIN + 1.
    {"SumsWrapAround",
     {INT_MAX, 0x40000000, 1},
     {{1, CountingItem(7, INT_MAX, 0, {1, 0, 0, 0})}},
     {0, 0, -1, -1, -1},
     {2, 0, 0, 0},
     -1073741823 - 2,
     -536870911,
     1073741823,
     INT_MIN},
};

class DerivedTest : public PagesTest, public ::testing::WithParamInterface<DerivedCase> {};

// The edit that triggers the recomputation touches Gold, which no derived value depends on, so the
// stale numbers can be replaced by the recomputation alone.
TEST_P(DerivedTest, AChangingExitRecomputesAndShowsTheDerivedValues) {
    const DerivedCase& c = GetParam();
    CharRecord r = PlainRecord(3, "x");
    // Column 1 holds the ability values, rows 1 to 3 being strength, intelligence and agility.
    // Charm in row 4 keeps its plain value because none of the checked formulas reads it.
    for (int row = 1; row <= 3; ++row) r.SetAbility(1, row, c.values[static_cast<std::size_t>(row - 1)]);
    for (int row = 1; row <= 4; ++row) r.SetAbility(6, row, 77);  // stale
    // No case expects 77 anywhere, so a derived word that the exit failed to rewrite shows up in
    // the comparisons below.
    char_field::Attack.SetNumber(r, 77);
    char_field::Deffence.SetNumber(r, 77);
    char_field::HealthMax.SetNumber(r, 77);
    char_field::MagicMax.SetNumber(r, 77);
    char_field::Health.SetNumber(r, 500);  // above any maximum: not limited
    char_field::Magic.SetNumber(r, -9);
    // Held items go in by their place counted from 1; the equip words written next refer to the
    // same places counted from 0.
    for (const auto& [k, item] : c.held) r.SetHeld(k, item);
    for (int place = 0; place < 5; ++place)
        char_field::Equip.SetNumber(r, c.equip[static_cast<std::size_t>(place)], place);
    StartWith(SaveOf({r}));
    Select(3);

    // Leaving the field with a new number is the changing exit; loading the record with Select is
    // not expected to correct anything by itself.
    TypeAndLeave(Find<ui::Edit>("EDGold"), "101");
    const CharRecord& now = state.Session.Record();
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(now.Ability(6, row), c.modifiers[static_cast<std::size_t>(row - 1)]) << "modifier " << row;
        // The grid is checked beside the record because a recomputation that is stored but not
        // shown would leave the page stale.
        EXPECT_EQ(Find<ui::StringGrid>("SGProp").Cell(6, row),
                  std::to_string(c.modifiers[static_cast<std::size_t>(row - 1)]));
    }
    EXPECT_EQ(char_field::Attack.Number(now), c.attack);
    EXPECT_EQ(char_field::Deffence.Number(now), c.defence);
    EXPECT_EQ(char_field::HealthMax.Number(now), c.healthMax);
    EXPECT_EQ(char_field::MagicMax.Number(now), c.magicMax);
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), std::to_string(c.attack));
    EXPECT_EQ(Find<ui::Edit>("EDDeffence").text(), std::to_string(c.defence));
    EXPECT_EQ(Find<ui::Edit>("EDHealthMax").text(), std::to_string(c.healthMax));
    EXPECT_EQ(Find<ui::Edit>("EDMagicMax").text(), std::to_string(c.magicMax));
    // The shown value is agility plus its modifier, 6 + 1 = 7 in EveryPlaceAddsItsItem. It is
    // checked on the page only, with no word of the record compared for it.
    EXPECT_EQ(Find<ui::Edit>("EDShirk").text(), std::to_string(c.values[2] + c.modifiers[2]));
    // Current health and magic are not clamped to the new maxima: 500 stays above a maximum of 18,
    // and -9 stays below zero.
    EXPECT_EQ(char_field::Health.Number(now), 500);
    EXPECT_EQ(char_field::Magic.Number(now), -9);
    // Nothing but Gold and the derived words moved.
    CharRecord expected = FileRecord(state.Document.Path(), 3);
    // The expected record starts from the file's bytes and takes over just the typed Gold and the
    // derived words already checked above. Comparing all bytes then catches a stray write to any
    // other part, including the varied bytes the pages do not show.
    char_field::Gold.SetNumber(expected, 101);
    for (int row = 1; row <= 4; ++row) expected.SetAbility(6, row, now.Ability(6, row));
    char_field::Attack.SetNumber(expected, char_field::Attack.Number(now));
    char_field::Deffence.SetNumber(expected, char_field::Deffence.Number(now));
    char_field::HealthMax.SetNumber(expected, char_field::HealthMax.Number(now));
    char_field::MagicMax.SetNumber(expected, char_field::MagicMax.Number(now));
    EXPECT_EQ(now.bytes(), expected.bytes());
}

INSTANTIATE_TEST_SUITE_P(Cases, DerivedTest, ::testing::ValuesIn(kDerivedCases), CaseName());

// Values typed into the derived fields are stored by the gather, then replaced.
struct TypedDerivedCase {
    const char* name;
    const char* edit;  // empty: the strength modifier cell
    std::string shown;
};

class TypedDerivedTest : public PagesTest, public ::testing::WithParamInterface<TypedDerivedCase> {};

// A plain record's derived words already match its abilities, so the computed value that replaces
// 999 is the one the file holds.
TEST_P(TypedDerivedTest, ATypedDerivedValueIsReplacedByTheComputedOne) {
    StartWith(SaveOf({PlainRecord(3, "x")}));
    Select(3);
    // Copied into a string so that the empty name can be tested for; it selects the grid cell
    // instead of an Edit.
    const std::string edit = GetParam().edit;
    if (edit.empty()) {
        // Column 6, row 1 is the strength modifier. With nothing equipped it is computed as 0
        // again.
        EditCellAndLeave(6, 1, "999");
        EXPECT_EQ(Find<ui::StringGrid>("SGProp").Cell(6, 1), GetParam().shown);
    } else {
        TypeAndLeave(EditNamed(edit), "999");
        EXPECT_EQ(EditNamed(edit).text(), GetParam().shown);
    }
    EXPECT_EQ(state.Session.Record().bytes(), FileRecord(state.Document.Path(), 3).bytes());
    // The bytes equal the file's again, yet the session counts as modified: the flag does not come
    // from comparing the record with the file.
    EXPECT_TRUE(state.Session.Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TypedDerivedTest,
    ::testing::Values(TypedDerivedCase{"Attack", "EDAttack", "5"}, TypedDerivedCase{"Defence", "EDDeffence", "2"},
                      TypedDerivedCase{"HealthMax", "EDHealthMax", "18"},
                      TypedDerivedCase{"MagicMax", "EDMagicMax", "10"}, TypedDerivedCase{"StrengthModifier", "", "0"}),
    CaseName());

// Slots 0, 2, 3, 9 and 200 are occupied; slot 5 is free. Slot 2 likes and travels with some.
class RelationsTest : public PagesTest {
protected:
    // Slot 2 is both the record on the pages and a slot that can be listed, so it likes itself and
    // belongs to its own party. Its own party byte is 7, and a slot is listed as a companion when
    // its byte here equals that: 0, 2 and 9 match, 200 with 6 does not, and 5 matches but is free.
    void SetUp() override {
        CharRecord two = PlainRecord(2, Cp932("ニ"));
        two.SetLike(0, 55);
        two.SetLike(2, 100);  // itself
        two.SetLike(3, -1);   // not listed
        two.SetLike(5, 40);   // a free slot: no entry to list
        two.SetLike(9, 150);  // outside 0 ... 100, shown as it is
        two.SetLike(200, 0);
        two.SetParty(0, 7);
        two.SetParty(2, 7);
        two.SetParty(5, 7);
        two.SetParty(9, 7);
        two.SetParty(200, 6);
        // The values cover the widths of the three-column number: one digit, a negative one,
        // exactly three digits, and 1234, which is wider than the column.
        const std::int32_t fame[17] = {0, -3, 1234, 7, 100, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 12};
        for (int city = 0; city < 17; ++city) two.SetFame(city, fame[city]);
        CharRecord three = PlainRecord(3, Cp932("サン"));
        three.SetParty(0, 7);  // its own byte is 255: no party, whoever else has 7
        StartWith(
            SaveOf({PlainRecord(0, "Zero"), two, three, PlainRecord(9, "Nine"), PlainRecord(200, "Two Hundred")}));
        Select(2);
    }
    // The result is dereferenced at once, so the slot must have an entry in the character list.
    // The text follows the list's current mode, which is why tests call this again after
    // SwitchToNames().
    std::string Entry(int slot) { return *form().charList().EntryOfSlot(slot); }
    // Ends by draining Asked(), so that what the menu choice recorded is not counted among the
    // questions of the test proper. Callers select their slot again afterwards.
    void SwitchToNames() {
        ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MSort");
        ASSERT_EQ(state.ListByName, 1);
        Asked();
    }
};

// A like of 0 is listed and -1 is not, so slot 200 appears with (0) while slot 3 is missing.
TEST_F(RelationsTest, LikeAndPartyListsNameListedSlotsInSlotOrder) {
    EXPECT_THAT(Find<ui::ListBox>("LBLike").Entries(),
                ElementsAre(Entry(0) + " (55)", Entry(2) + " (100)", Entry(9) + " (150)", Entry(200) + " (0)"));
    EXPECT_EQ(Find<ui::ListBox>("LBLike").Entry(0), Cp932(" 000: Zero (55)"));
    EXPECT_THAT(Find<ui::ListBox>("LBParty").Entries(), ElementsAre(Entry(0), Entry(2), Entry(9)));

    Select(3);
    EXPECT_THAT(Find<ui::ListBox>("LBParty").Entries(), IsEmpty());
    EXPECT_THAT(Find<ui::ListBox>("LBLike").Entries(), IsEmpty());
}

// A line is the city's name filled up to 14 bytes, then " (", the number right-aligned in three
// columns, and ")". The padding counts CP932 bytes, two for each of these characters: four
// characters take 8 bytes and 6 spaces, seven fill the 14 exactly.
TEST_F(RelationsTest, FameListHasOneLinePerCityInTableOrder) {
    ASSERT_EQ(Find<ui::ListBox>("LBFame").Count(), 17);
    EXPECT_EQ(Find<ui::ListBox>("LBFame").Entry(0), Cp932("水裂都市") + "       (  0)");
    EXPECT_EQ(Find<ui::ListBox>("LBFame").Entry(1), Cp932("河の村") + "         ( -3)");
    EXPECT_EQ(Find<ui::ListBox>("LBFame").Entry(2), Cp932("湖畔の町") + "       (1234)");
    EXPECT_EQ(Find<ui::ListBox>("LBFame").Entry(4), Cp932("断崖都市") + "       (100)");
    EXPECT_EQ(Find<ui::ListBox>("LBFame").Entry(16), Cp932("ロシュフォーン") + " ( 12)");
    for (const std::string& line : Find<ui::ListBox>("LBFame").Entries()) {
        // The length must be asserted before the substr below, which throws when its start lies
        // beyond the end of the string.
        ASSERT_GE(line.size(), 17u);
        EXPECT_EQ(line.substr(14, 2), " (") << "names take 14 bytes: " << Cp932ToUtf8(line);
        EXPECT_EQ(line.back(), ')');
    }
}

TEST_F(RelationsTest, InTheListByNameTheEntriesCarryTheByNameTexts) {
    SwitchToNames();
    Select(2);
    // The by-name text is padded to 48 characters (5 + 43) before "=" and the three-digit slot
    // number.
    EXPECT_EQ(Entry(0), " Zero" + std::string(43, ' ') + "=000");
    // Switching the character list to names changes the texts but not the order here: the entries
    // still come as slots 0, 2, 9, 200.
    EXPECT_THAT(Find<ui::ListBox>("LBLike").Entries(),
                ElementsAre(Entry(0) + " (55)", Entry(2) + " (100)", Entry(9) + " (150)", Entry(200) + " (0)"));
    EXPECT_THAT(Find<ui::ListBox>("LBParty").Entries(), ElementsAre(Entry(0), Entry(2), Entry(9)));
}

// A press without a selection has no value to step, so it ends in one message box, and neither the
// record nor the modified flag changes.
TEST_F(RelationsTest, SpinButtonsWithNothingSelectedAskForASelection) {
    const CharRecord before = state.Session.Record();
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::SpinButton>("SPNLike").userUp();
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::SpinButton>("SPNFame").userDown();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsInformation(asked[0], "好感度リストから一人選んでください"));
    EXPECT_TRUE(IsInformation(asked[1], "知名度リストからひとつ選んでください"));
    EXPECT_EQ(state.Session.Record().bytes(), before.bytes());
    EXPECT_FALSE(state.Session.Modified());
}

struct StepCase {
    const char* name;
    bool fame;
    std::int32_t start;
    bool down;
    int presses;
    std::int32_t expected;
};

// Steps move by one and stop at 0 and 100. A value already outside moves only back toward the
// range: 150 goes down to 149 but not up to 151, and -5 goes up to -4 but not down to -6. It is
// not pulled to the nearest limit in one press.
const StepCase kStepCases[] = {
    {"LikeUp", false, 50, false, 1, 51},
    {"LikeDown", false, 50, true, 2, 48},
    {"LikeStaysAtOneHundredGoingUp", false, 99, false, 3, 100},
    {"LikeStaysAtZeroGoingDown", false, 1, true, 3, 0},
    {"LikeZeroGoesUp", false, 0, false, 1, 1},
    {"LikeAboveTheRangeOnlyComesDown", false, 150, true, 1, 149},
    {"LikeAboveTheRangeStaysGoingUp", false, 150, false, 1, 150},
    {"LikeBelowTheRangeOnlyComesUp", false, -5, false, 1, -4},
    {"LikeBelowTheRangeStaysGoingDown", false, -5, true, 1, -5},
    {"FameUp", true, 7, false, 1, 8},
    {"FameStaysAtOneHundredGoingUp", true, 100, false, 1, 100},
    {"FameStaysAtZeroGoingDown", true, 0, true, 1, 0},
    {"FameAboveTheRangeOnlyComesDown", true, 1234, true, 1, 1233},
    {"FameBelowTheRangeOnlyComesUp", true, -3, false, 2, -1},
    {"FameBelowTheRangeStaysGoingDown", true, -3, true, 1, -3},
};

// A number right-aligned in three columns, as the fame lines show it.
std::string Width3(std::int32_t value) {
    std::string digits = std::to_string(value);
    // size() is unsigned, so 3 - size() would wrap to a huge count for four or more digits; the
    // condition gives no padding there. 7 becomes "  7" and 1234 stays as it is.
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
}

class StepTest : public RelationsTest, public ::testing::WithParamInterface<StepCase> {
protected:
    // Replaces the base fixture's SetUp, which would already have started the window with its own
    // save. The test body calls StartWith itself.
    void SetUp() override {}  // the record depends on the case
};

TEST_P(StepTest, ASpinButtonStepsTheSelectedValueTowardTheRangeOnly) {
    const StepCase& c = GetParam();
    CharRecord two = PlainRecord(2, "Two");
    // Slot 0 is liked as well, so slot 9 stands at entry 1 and not 0; a step applied to the first
    // entry by mistake would change the 20.
    two.SetLike(0, 20);
    two.SetLike(9, c.start);
    // Both the fame and the like get the start value, so stepping the wrong one of the two shows
    // in the byte comparison.
    two.SetFame(4, c.start);
    StartWith(SaveOf({PlainRecord(0, "Zero"), two, PlainRecord(9, "Nine")}));
    Select(2);

    ui::ListBox& list = Find<ui::ListBox>(c.fame ? "LBFame" : "LBLike");
    const int entry = c.fame ? 4 : 1;
    list.userSelect(entry);
    ui::SpinButton& spin = Find<ui::SpinButton>(c.fame ? "SPNFame" : "SPNLike");
    for (int i = 0; i < c.presses; ++i) c.down ? spin.userDown() : spin.userUp();

    CharRecord expected = FileRecord(state.Document.Path(), 2);
    if (c.fame)
        expected.SetFame(4, c.expected);
    else
        expected.SetLike(9, c.expected);
    EXPECT_EQ(state.Session.Record().bytes(), expected.bytes());
    std::string text = c.fame ? Cp932("断崖都市") + "       (" + Width3(c.expected) + ")"
                              : Entry(9) + " (" + std::to_string(c.expected) + ")";
    EXPECT_EQ(list.Entry(entry), text);
    // The selection must survive the refreshed text, or the second and third presses would find
    // nothing selected.
    EXPECT_EQ(list.itemIndex(), entry);
    EXPECT_EQ(list.Count(), c.fame ? 17 : 2);
    // Holds for the cases at a limit too: 150 pressed up stays 150, and the session still counts
    // as modified.
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StepTest, ::testing::ValuesIn(kStepCases), CaseName());

TEST_F(RelationsTest, InTheListByNameAStepChangesTheSlotTheEntryNames) {
    SwitchToNames();
    Select(2);
    // Looked up by text, which carries the slot number, so the test does not rely on a fixed
    // position.
    int nine = Find<ui::ListBox>("LBLike").IndexOf(Entry(9) + " (150)");
    ASSERT_GE(nine, 0);
    Find<ui::ListBox>("LBLike").userSelect(nine);
    Find<ui::SpinButton>("SPNLike").userDown();
    EXPECT_EQ(state.Session.Record().Like(9), 149);
    // The first entry's like is checked as well, to show that the step went to the slot named by
    // the entry.
    EXPECT_EQ(state.Session.Record().Like(0), 55);
    EXPECT_EQ(Find<ui::ListBox>("LBLike").Entry(nine), Entry(9) + " (149)");
    EXPECT_EQ(Find<ui::ListBox>("LBLike").itemIndex(), nine);
}

TEST_F(RelationsTest, DoubleClickOnAPartyOrLikeEntryLoadsThatCharacter) {
    Find<ui::ListBox>("LBParty").userSelect(2);  // slot 9
    Find<ui::ListBox>("LBParty").userDoubleClick();
    EXPECT_TRUE(Loaded(9));
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(9));
    EXPECT_EQ(Find<ui::Edit>("EDName").text(), "Nine");
    // Slot 9's record has no party of its own, although slot 2's record counts it as a companion;
    // party bytes are read from the loaded record alone.
    EXPECT_THAT(Find<ui::ListBox>("LBParty").Entries(), IsEmpty()) << "the party of slot 9's own record";

    Select(2);
    Find<ui::ListBox>("LBLike").userSelect(3);  // slot 200
    Find<ui::ListBox>("LBLike").userDoubleClick();
    EXPECT_TRUE(Loaded(200));
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(200));
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(RelationsTest, DoubleClickWithUnsavedEditsAsksFirst) {
    TypeAndLeave(Find<ui::Edit>("EDGold"), "1");
    Find<ui::ListBox>("LBLike").userSelect(0);  // slot 0
    // After Cancel the list selection stays, so the second double-click below needs no new
    // userSelect.
    desktop.AnswerMessage(MessageButton::Cancel);
    Find<ui::ListBox>("LBLike").userDoubleClick();
    EXPECT_EQ(state.Session.Slot(), 2);
    EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), 1);

    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::ListBox>("LBLike").userDoubleClick();
    EXPECT_TRUE(Loaded(0));
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_TRUE(IsDiscardQuestion(asked[0]));
    EXPECT_TRUE(IsDiscardQuestion(asked[1]));
}

// A step shows its own entry and nothing else moves: the fame list keeps where it was
// scrolled to. Typing standing in a field is a step of its own before it.
TEST_F(RelationsTest, AStepShowsItsOwnEntryAndTheListKeepsItsPlace) {
    ui::ListBox& fame = Find<ui::ListBox>("LBFame");
    fame.userSelect(9);
    Find<ui::Edit>("EDAge").userFocus();
    // The text is typed but the field is not left. The spin press has to store it first, or the
    // age would be lost or merged into the fame step.
    Find<ui::Edit>("EDAge").userType("44");
    const std::int32_t before = state.Session.Record().Fame(9);
    Find<ui::SpinButton>("SPNFame").userUp();
    EXPECT_EQ(state.Session.Record().Fame(9), before + 1);
    EXPECT_EQ(char_field::Age.Number(state.Session.Record()), 44);
    // The last five characters are the bracketed number: "(", three columns, ")".
    EXPECT_EQ(fame.Entry(9).substr(fame.Entry(9).size() - 5), "(" + Width3(before + 1) + ")");
    EXPECT_EQ(fame.itemIndex(), 9);

    fame.SetTopIndex(6);
    Find<ui::SpinButton>("SPNFame").userUp();
    EXPECT_EQ(fame.topIndex(), 6) << "the step alone keeps the list's place";
    EXPECT_EQ(state.Session.Record().Fame(9), before + 2);
    // The fame goes from 0 to 1 to 2, and two Ctrl+Z bring it back to 0. Age keeps 44 because its
    // step lies beneath these two and would need a third.
    ASSERT_TRUE(PressKey(&fame, 'Z', {false, true, false}));
    ASSERT_TRUE(PressKey(&fame, 'Z', {false, true, false}));
    EXPECT_EQ(char_field::Age.Number(state.Session.Record()), 44) << "the typing was a step of its own";
    EXPECT_EQ(state.Session.Record().Fame(9), before);
    EXPECT_THAT(Asked(), IsEmpty());
}

// A step is one undo step, and undone or redone the entry stays selected, so that the next
// press goes on from there; another character's list starts without a selection.
TEST_F(RelationsTest, AnUndoneStepKeepsItsEntrySelectedAndAnotherCharacterClearsIt) {
    ui::ListBox& likes = Find<ui::ListBox>("LBLike");
    ui::SpinButton& spin = Find<ui::SpinButton>("SPNLike");
    likes.userSelect(0);  // slot 0, at 55
    spin.userUp();
    spin.userUp();
    ASSERT_EQ(state.Session.Record().Like(0), 57);
    ASSERT_TRUE(PressKey(&likes, 'Z', {false, true, false}));
    EXPECT_EQ(state.Session.Record().Like(0), 56);
    EXPECT_EQ(likes.Entry(0), Entry(0) + " (56)");
    EXPECT_EQ(likes.itemIndex(), 0);
    // 55 was stepped to 57 and undone to 56; this press makes it 55. Stepping from the undone
    // value shows that the entry is still selected and the record is current.
    spin.userDown();
    EXPECT_EQ(state.Session.Record().Like(0), 55);
    EXPECT_FALSE(state.Session.CanRedo()) << "a new step drops what was undone";
    EXPECT_TRUE(state.Session.Modified());

    // A selection is made in the fame list too, so that its -1 after the change of character
    // proves a clearing.
    Find<ui::ListBox>("LBFame").userSelect(4);
    desktop.AnswerMessage(MessageButton::OK);  // the steps may go
    Select(3);
    ASSERT_TRUE(Loaded(3));
    EXPECT_EQ(likes.itemIndex(), -1);
    EXPECT_EQ(Find<ui::ListBox>("LBFame").itemIndex(), -1);
    EXPECT_TRUE(IsDiscardQuestion(Asked().at(0)));
}

}  // namespace
}  // namespace kova::test
