// The pages "能力", "家系" and "持ち物": what a fill shows, what a gather stores, the byte
// limits of the text fields, lists without an entry for the stored value and the exit cycle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "demo_data.h"
#include "pages_fixture.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// A plain record with Status 31, an agility modifier, and held items at 1 and 3 equipped.
CharRecord ShownRecord() {
    // The modifier and the two equipped places are set so that the fill has something to show
    // beyond the plain values: an evasion that differs from its base, and combo boxes that are not
    // on their first entry.
    CharRecord r = PlainRecord(6, Cp932("ミナ"));
    char_field::Status.SetNumber(r, 31);
    r.SetAbility(6, 3, 4);  // agility modifier: evasion 7 + 4
    // Held places count from 1, while the value stored in Equip counts from 0. Below, the first
    // equip element gets 0 for place 1, and the second, the shield, gets 2 for place 3.
    r.SetHeld(1, CountingItem(5, 0, 0, {0, 0, 0, 4}, 1));
    r.SetHeld(3, CountingItem(123, 0, 0, {0, 0, 0, 0}, 3));
    char_field::Equip.SetNumber(r, 0, 0);
    char_field::Equip.SetNumber(r, 2, 1);
    return r;
}

class CharPagesTest : public PagesTest {
protected:
    // Occupied slots 0, 1, 2, 3, 4, 6, 7 and 12, the record under test in slot 6.
    void StartWithRecord(const CharRecord& record) {
        std::vector<CharRecord> records;
        for (int slot : {0, 1, 2, 3, 4, 7, 12}) records.push_back(PlainRecord(slot, "Char" + std::to_string(slot)));
        CharRecord placed = record;
        // Overwrites whatever slot number the record came with, which matters for the pattern
        // records, whose bytes are arbitrary. Slot 5 stays free, so list positions and slot
        // numbers differ from slot 6 on.
        placed.SetSlotNo(6);
        records.push_back(placed);
        StartWith(SaveOf(records));
        Select(6);
    }
    // Reads the record from the file again at each call. Until BBSave is used this is the unedited
    // state, so tests compare the session's record with it, or patch a copy to get the bytes they
    // expect.
    CharRecord InFile() const { return FileRecord(state.Document.Path(), 6); }
};

TEST_F(CharPagesTest, FillShowsEveryFieldAsItsPageDoes) {
    StartWithRecord(ShownRecord());
    // The texts are UTF-8 and the fields hold CP932, hence the conversion in the loop. EDStat
    // shows 31 as "$1F", and EDShirk shows 7 + 4 = 11.
    const std::pair<const char*, const char*> shown[] = {
        {"EDNickName", "旅人"},  {"EDName", "ミナ"},    {"EDStat", "$1F"},      {"EDAge", "20"},
        {"EDGold", "100"},       {"EDHealth", "30"},    {"EDMagic", "8"},       {"EDHealthMax", "18"},
        {"EDMagicMax", "10"},    {"EDCosmosAtk", "40"}, {"EDCaosAtk", "60"},    {"EDGoodAtk", "70"},
        {"EDEvilAtk", "30"},     {"EDCosmosDef", "1"},  {"EDCaosDef", "2"},     {"EDGoodDef", "3"},
        {"EDEvilDef", "4"},      {"EDAttack", "5"},     {"EDDeffence", "2"},    {"EDShirk", "11"},
        {"EDBirthMon", "3"},     {"EDBirthDay", "14"},  {"EDLife", "61"},       {"EDHomeCharCap", "2"},
        {"EDHomeItemCap", "10"}, {"EDFather", "父"},    {"EDFatherCode", "11"}, {"EDMother", "母"},
        {"EDMotherCode", "12"},
    };
    for (const auto& [name, text] : shown) EXPECT_EQ(Cp932ToUtf8(EditNamed(name).text()), text) << name;
    EXPECT_EQ(Find<ui::Label>("Label28").caption(), Cp932("ミナ"));

    // The equipment boxes have the entry for nothing equipped in front, so their index is the
    // stored value plus one: weapon 0 is entry 1 and shield 2 is entry 3.
    const std::pair<const char*, int> selected[] = {
        {"CBSex", 1},    {"CBSymbol", 9}, {"CBMark", 5},      {"CBCountry", 1}, {"CBCIty", 2},
        {"CBStay", 3},   {"CBHome", 5},   {"CBHomeLevel", 2}, {"CBMate", 0},    {"CBWeapon", 1},
        {"CBShield", 3}, {"CBHelmet", 0}, {"CBArmour", 0},    {"CBMisc", 0},
    };
    for (const auto& [name, index] : selected) EXPECT_EQ(Find<ui::ComboBox>(name).itemIndex(), index) << name;

    // Column by column: value, experience, room, aptitude, limit, modifier.
    const ui::StringGrid& grid = Find<ui::StringGrid>("SGProp");
    // Cells are addressed by column, then row. Column 0 and row 0 hold the headings, so cell (6,
    // 3) is the modifier in the agility row, the 4 set in ShownRecord.
    EXPECT_EQ(grid.Cell(1, 1), "10");
    EXPECT_EQ(grid.Cell(1, 4), "9");
    EXPECT_EQ(grid.Cell(2, 1), "21");
    EXPECT_EQ(grid.Cell(5, 4), "54");
    EXPECT_EQ(grid.Cell(6, 3), "4");
    EXPECT_EQ(Cp932ToUtf8(grid.Cell(1, 0)), "値");
    EXPECT_EQ(Cp932ToUtf8(grid.Cell(0, 3)), "敏捷");

    std::vector<std::string> held, equipment{Cp932("装備しない")};
    // Builds both expected lists in one pass. Place numbers are padded to a width of three, and an
    // empty place reads "[なし](-1)". The equipment boxes show the same 16 names without numbers
    // after their first entry, which makes 17.
    for (int k = 1; k <= 16; ++k) {
        std::string name = k == 1 ? "剣5" : k == 3 ? "剣123" : "[なし]";
        std::string number = k == 1 ? "5" : k == 3 ? "123" : "-1";
        held.push_back(Cp932((k < 10 ? "  " : " ") + std::to_string(k) + ": " + name + "(" + number + ")"));
        equipment.push_back(Cp932(name));
    }
    EXPECT_THAT(Find<ui::ListBox>("LBHold").Entries(), ElementsAreArray(held));
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(2), Cp932("  3: 剣123(123)"));
    for (const char* name : {"CBWeapon", "CBShield", "CBHelmet", "CBArmour", "CBMisc"})
        EXPECT_THAT(Find<ui::ComboBox>(name).Entries(), ElementsAreArray(equipment)) << name;
    EXPECT_THAT(Find<ui::ListBox>("LBChild").Entries(), ElementsAreArray({std::string("???")}));
    // Filling the controls sets many texts and selections from code, and none of that may count as
    // an edit.
    EXPECT_FALSE(state.Session.Modified());
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(CharPagesTest, ARefillKeepsTheSelectedHeldItemLine) {
    StartWithRecord(ShownRecord());
    Find<ui::ListBox>("LBHold").userSelect(2);
    // The changed amount is what causes the refill. The assertion below confirms that it was
    // stored, since without it the selection would have nothing to survive.
    TypeAndLeave(Find<ui::Edit>("EDGold"), "150");
    ASSERT_EQ(char_field::Gold.Number(state.Session.Record()), 150);
    EXPECT_EQ(Find<ui::ListBox>("LBHold").itemIndex(), 2);
    // The refill replaces the 16 lines; if it appended them, the count would be 32.
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Count(), 16);
}

// Fill, then gather by leaving a field, then write back: not one byte of the file moves.
struct RoundTripCase {
    const char* name;
    // A function and not a record, so each record is built only when its own test runs.
    std::function<CharRecord()> make;
};

// Writes the four text fields as raw bytes, because a text setter would refuse or alter the
// malformed contents these cases are about.
CharRecord WithTexts(std::vector<std::uint8_t> name, std::vector<std::uint8_t> nick, std::vector<std::uint8_t> father,
                     std::vector<std::uint8_t> mother) {
    CharRecord r = PlainRecord(6, "x");
    PutFieldBytes(r, char_field::Name.offset, name);
    PutFieldBytes(r, char_field::NickName.offset, nick);
    PutFieldBytes(r, char_field::Father.offset, father);
    PutFieldBytes(r, char_field::Mother.offset, mother);
    return r;
}

std::vector<std::uint8_t> Bytes(const std::string& cp932) { return {cp932.begin(), cp932.end()}; }

const RoundTripCase kRoundTrips[] = {
    {"VariedBytes",
     [] {
         // The pattern may give any Status, so a 0 is replaced by 5 and the record always has a
         // nonzero one.
         CharRecord r = PatternRecord(77);
         if (char_field::Status.Number(r) == 0) char_field::Status.SetNumber(r, 5);
         return r;
     }},
    {"OtherVariedBytes",
     [] {
         CharRecord r = PatternRecord(4242);
         if (char_field::Status.Number(r) == 0) char_field::Status.SetNumber(r, 5);
         return r;
     }},
    // Lead bytes without a trail byte, bytes CP932 has no character for, no terminator.
    {"TextsThatAreNotCp932",
     [] {
         return WithTexts({0x41, 0x82, 0x00, 0x9F, 0xFF}, std::vector<std::uint8_t>(15, 0x88),
                          std::vector<std::uint8_t>(20, 0xFF), {0x81, 0x20, 0xA0, 0x80, 0xFD, 0x00, 0x83});
     }},
    {"TextsThatFillTheirFields",
     [] {
         // Nineteen letters and one lead byte make 20, the full size of the field, so there is
         // neither a terminator nor a trail byte for the last character.
         std::vector<std::uint8_t> mother(19, 'm');
         mother.push_back(0x83);  // a lead byte as the last byte
         // The name is eight double-byte characters and one letter, 17 bytes; the nickname has 15
         // letters; the father's name has ten double-byte characters, 20 bytes. Each fills its
         // field to the last byte and leaves no room for a terminator.
         return WithTexts(Bytes(Cp932("ガブリエルローズX")), Bytes("ABCDEFGHIJKLMNO"),
                          Bytes(Cp932("アレクセイ・ロマノフ")), mother);
     }},
    {"ValuesNoListHasAnEntryFor",
     [] {
         // Each box shows no selection for these values, so a gather that stored the selected
         // index would overwrite them all.
         CharRecord r = PlainRecord(6, "x");
         char_field::Mark.SetNumber(r, 60);
         char_field::Sex.SetNumber(r, 2);
         char_field::Symbol.SetNumber(r, 32);
         char_field::Country.SetNumber(r, 4);
         char_field::City.SetNumber(r, -1);
         char_field::Stay.SetNumber(r, 17);
         char_field::Home.SetNumber(r, -2);
         char_field::HomeLevel.SetNumber(r, 3);
         char_field::Mate.SetNumber(r, 5);  // a free slot
         // Entries exist for -1 to 15. The values 16 and -2 lie just outside, INT_MIN and 1000 far
         // outside, and 15 is the last one that does have an entry.
         const std::int32_t equip[] = {16, -2, 15, INT_MIN, 1000};
         for (int place = 0; place < 5; ++place) char_field::Equip.SetNumber(r, equip[place], place);
         return r;
     }},
    {"ExtremeNumbers",
     [] {
         // Puts both ends of the 32-bit range into fields that pass through text or a grid cell.
         // They survive only if the conversion keeps the sign and the full range, and if nothing
         // is recomputed.
         CharRecord r = PlainRecord(6, "x");
         char_field::Status.SetNumber(r, INT_MIN);
         char_field::Age.SetNumber(r, INT_MIN);
         char_field::Gold.SetNumber(r, INT_MAX);
         char_field::Health.SetNumber(r, -1);
         char_field::MagicMax.SetNumber(r, INT_MIN);
         r.SetAbility(1, 1, INT_MAX);
         r.SetAbility(5, 4, INT_MIN);
         char_field::Attack.SetNumber(r, INT_MIN);
         char_field::CosmosAtk.SetNumber(r, INT_MIN);
         char_field::CaosAtk.SetNumber(r, INT_MAX);
         char_field::FatherCode.SetNumber(r, INT_MAX);
         char_field::HomeCharCap.SetNumber(r, INT_MIN);
         char_field::Mate.SetNumber(r, INT_MIN);
         return r;
     }},
};

class RoundTripTest : public CharPagesTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, FillGatherAndWriteBackChangeNothing) {
    StartWithRecord(GetParam().make());
    // The whole file is kept, not just slot 6, so a write that strays into another record or the
    // rest of the file shows up too.
    const std::vector<std::uint8_t> before = ReadAll(state.Document.Path());
    // Age is chosen because leaving it has no side effect. Leaving one of the four mirrored fields
    // would set its partner even when untouched, which would change records whose pairs do not add
    // up to 100.
    Find<ui::Edit>("EDAge").userFocus();
    Leave();
    EXPECT_EQ(state.Session.Record().bytes(), InFile().bytes());

    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    // The name in the question comes from the record's own bytes, joined with converted text
    // around it, because some of these names cannot be converted from UTF-8.
    EXPECT_EQ(asked[0].message.text, Cp932("「") + InFile().Name() + Cp932("」のデータを書き込んでよろしいですか？"));
    EXPECT_TRUE(ReadAll(state.Document.Path()) == before) << "the write-back changed the file";
}

INSTANTIATE_TEST_SUITE_P(Records, RoundTripTest, ::testing::ValuesIn(kRoundTrips), CaseName());

TEST_F(PagesTest, EveryDemoCharacterWrittenBackUntouchedLeavesTheFileAsItWas) {
    StartWith(demo::BuildSave());
    // Taken once before the loop: after all write-backs the file must still equal it, so a change
    // made by one slot cannot be hidden by the next.
    const std::vector<std::uint8_t> before = ReadAll(state.Document.Path());
    for (int slot : demo::OccupiedSlots) {
        // Adds the slot number to any failure inside the loop.
        SCOPED_TRACE(slot);
        Select(slot);
        // Focusing the second control leaves the first, and Leave() leaves the second, so a text
        // field and a list are both gathered before the write.
        Find<ui::Edit>("EDName").userFocus();
        Find<ui::ComboBox>("CBMate").userFocus();  // the demo has a mate who is not in the file (slot 100)
        Leave();
        desktop.AnswerMessage(MessageButton::OK);
        Find<ui::Button>("BBSave").userClick();
        EXPECT_THAT(Asked(), SizeIs(1));
        EXPECT_FALSE(state.Session.Modified());
    }
    EXPECT_TRUE(ReadAll(state.Document.Path()) == before) << "a write-back changed the file";
}

TEST_F(CharPagesTest, WalkingThroughEveryFieldWithoutTypingChangesNothing) {
    // The walk also passes the mirrored fields, which set their partners even when nothing was
    // typed. It changes nothing only because this record's pairs add up to 100: 40 and 60, 70 and
    // 30.
    StartWithRecord(ShownRecord());
    const ui::TabPage& ability = Find<ui::TabPage>("PageAbility");
    const ui::TabPage& family = Find<ui::TabPage>("PageFamily");
    const ui::TabPage& belongings = Find<ui::TabPage>("PageBelongings");
    for (const auto& owned : form().Controls()) {
        ui::Control& c = *owned;
        // Limits the walk to controls placed directly on one of the three pages; the character
        // list and the buttons would load or write something.
        bool onPages = c.parent() == &ability || c.parent() == &family || c.parent() == &belongings;
        // Focusing the next control is what leaves the previous one, so each field goes through
        // its exit. The Leave() after the loop does this for the last.
        if (onPages && c.CanFocus()) c.userFocus();
    }
    Leave();
    EXPECT_EQ(state.Session.Record().bytes(), InFile().bytes());
    EXPECT_FALSE(state.Session.Modified());

    // The child list shows nothing of the record, yet a click on it counts as an edit.
    Find<ui::ListBox>("LBChild").userSelect(0);
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(state.Session.Record().bytes(), InFile().bytes());
    EXPECT_THAT(Asked(), IsEmpty());
}

// A list that has no entry for the stored value shows none and keeps the value through a
// gather; the entry the user chooses stores its own value.
struct ListCase {
    const char* name;
    const char* list;  // the list's name
    // Used twice: to put the stored value into the record under test, and to patch the expected
    // record with the value of the chosen entry.
    std::function<void(CharRecord&, std::int32_t)> set;
    std::int32_t stored;
    int shown;   // the entry selected by the fill; -1: none
    int chosen;  // the entry the user then chooses
    // The value the chosen entry must store, which is often not its index.
    std::int32_t expected;
};

// Stores a value in element `index` of a field.
std::function<void(CharRecord&, std::int32_t)> Store(const CharField& field, int index = 0) {
    // The index is copied but the field is captured by reference, so the field has to outlive the
    // returned function. The functions sit in a table that lasts for the whole program.
    return [&field, index](CharRecord& r, std::int32_t v) { field.SetNumber(r, v, index); };
}

// Three kinds of list are covered. For sex, mark, symbol, country, city and stay the entry's index
// is the value. For home, home level and equipment entry 0 means -1, so the value is the index
// minus one: entry 17 stores 16. For the mate the entries after the first stand for the occupied
// slots.
const ListCase kListCases[] = {
    {"SexTwo", "CBSex", Store(char_field::Sex), 2, -1, 0, 0},
    {"MarkSixty", "CBMark", Store(char_field::Mark), 60, -1, 51, 51},
    {"SymbolPastTheTable", "CBSymbol", Store(char_field::Symbol), 32, -1, 31, 31},
    {"CountryPastTheTable", "CBCountry", Store(char_field::Country), 4, -1, 3, 3},
    {"CityMinusOne", "CBCIty", Store(char_field::City), -1, -1, 0, 0},
    {"StayPastTheTable", "CBStay", Store(char_field::Stay), 17, -1, 16, 16},
    {"HomeBelowNone", "CBHome", Store(char_field::Home), -2, -1, 17, 16},
    {"HomeChosenNone", "CBHome", Store(char_field::Home), 4, 5, 0, -1},
    {"HomeLevelPastTheTable", "CBHomeLevel", Store(char_field::HomeLevel), 3, -1, 0, -1},
    {"MateInAFreeSlot", "CBMate", Store(char_field::Mate), 5, -1, 0, -1},
    // Entry 8 stands for the eighth occupied slot, 12: list positions are no slot numbers.
    {"MateNoSlotChosenPastAGap", "CBMate", Store(char_field::Mate), 300, -1, 8, 12},
    {"MateShownByItsSlot", "CBMate", Store(char_field::Mate), 12, 8, 6, 6},
    {"ShieldPastTheHeldItems", "CBShield", Store(char_field::Equip, 1), 16, -1, 0, -1},
    {"ShieldChosenNothing", "CBShield", Store(char_field::Equip, 1), 0, 1, 0, -1},
    {"WeaponBelowNone", "CBWeapon", Store(char_field::Equip, 0), -2, -1, 16, 15},
    {"OtherAtTheLowestWord", "CBMisc", Store(char_field::Equip, 4), INT_MIN, -1, 1, 0},
};

class ListValueTest : public CharPagesTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListValueTest, OnlyAChosenEntryChangesTheStoredValue) {
    const ListCase& c = GetParam();
    CharRecord record = PlainRecord(6, "x");
    c.set(record, c.stored);
    StartWithRecord(record);
    ui::ComboBox& list = Find<ui::ComboBox>(c.list);
    EXPECT_EQ(list.itemIndex(), c.shown);

    // Focusing and leaving without a choice runs the gather on a box that may have no selection.
    // Storing its index would turn the value into -1 or shift it.
    list.userFocus();
    Leave();
    EXPECT_EQ(state.Session.Record().bytes(), InFile().bytes()) << "a gather replaced the stored value";

    ChooseAndLeave(list, c.chosen);
    // Starts from the untouched file and changes one field, so the comparison also fails if the
    // edit moves any other byte, including a derived value that no longer matches the plain
    // record.
    CharRecord expected = InFile();
    c.set(expected, c.expected);
    EXPECT_EQ(state.Session.Record().bytes(), expected.bytes());
    EXPECT_EQ(list.itemIndex(), c.chosen) << "the refill shows the entry chosen";
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lists, ListValueTest, ::testing::ValuesIn(kListCases), CaseName());

TEST_F(PagesTest, MateEntriesAreTheOccupiedSlotsInSlotOrderInEitherListMode) {
    StartWith(NamesSave());
    // The entry for no mate comes first, so entry n stands for MateSlots()[n - 1]: entry 6 is slot
    // 6 because slot 5 is free.
    std::vector<std::string> expected{Cp932("[配偶者なし]")};
    for (const auto& [slot, name] : NamesFixture()) expected.push_back(Cp932(name));
    EXPECT_THAT(Find<ui::ComboBox>("CBMate").Entries(), ElementsAreArray(expected));
    // Switching to name order reorders the character list and reloads. The mate entries have to
    // stay in slot order, or their positions would no longer match MateSlots().
    ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MSort");
    ASSERT_EQ(state.ListByName, 1);
    Asked();
    EXPECT_THAT(Find<ui::ComboBox>("CBMate").Entries(), ElementsAreArray(expected));
    EXPECT_EQ(form().pages().MateSlots(), (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 12}));
}

struct StatusCase {
    const char* name;
    const char* typed;
    std::int32_t stored;
    const char* shown;  // after the refill
};

// Negative numbers are shown as their 32-bit two's complement pattern: -2 becomes FFFFFFFE. In the
// other direction "$80000000" sets the top bit and so reads as INT_MIN, not as a number too large.
const StatusCase kStatusCases[] = {
    {"HexUpper", "$1F", 31, "$1F"},
    {"HexLower", "$1f", 31, "$1F"},
    {"Decimal", "31", 31, "$1F"},
    {"Negative", "-2", -2, "$FFFFFFFE"},
    {"TopBit", "$80000000", INT_MIN, "$80000000"},
};

class StatusTest : public CharPagesTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTest, StatusIsReadInEitherFormAndShownInHexadecimal) {
    StartWithRecord(PlainRecord(6, "x"));
    // Makes sure that each typed text differs from the one shown. Without a change, leaving the
    // field would not refill it.
    ASSERT_EQ(Find<ui::Edit>("EDStat").text(), "$1");
    TypeAndLeave(Find<ui::Edit>("EDStat"), GetParam().typed);
    EXPECT_EQ(char_field::Status.Number(state.Session.Record()), GetParam().stored);
    // The lower-case and the decimal text come back as "$1F", which shows that the field was
    // refilled from the record and did not just keep what was typed.
    EXPECT_EQ(Find<ui::Edit>("EDStat").text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, StatusTest, ::testing::ValuesIn(kStatusCases), CaseName());

// A typed text is stored within its field's bytes (never split inside a double-byte
// character); a shorter text leaves the old tail behind its terminator.
struct TextCase {
    const char* name;
    const char* edit;
    // The position and size of the field in bytes within the record, used to place the old bytes
    // and to patch the expected ones.
    std::size_t offset, size;
    std::vector<std::uint8_t> old;  // the field's bytes in the file
    std::string typed;              // CP932
    std::vector<std::uint8_t> stored;
};

// Lays out a field as text, terminator and filler: Field("t", 15) is 't', 0 and 13 filler bytes.
// The filler makes every byte behind the terminator visible to a comparison. A text longer than
// the size is not cut.
std::vector<std::uint8_t> Field(const std::string& cp932, std::size_t size, std::uint8_t fill = 0x5A) {
    std::vector<std::uint8_t> bytes(cp932.begin(), cp932.end());
    // A text that fills the field exactly gets no terminator, as in the records themselves.
    if (bytes.size() < size) bytes.push_back(0);
    while (bytes.size() < size) bytes.push_back(fill);
    return bytes;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Twenty letters are cut to the 17 the name holds, without a terminator. Nine double-byte
// characters take 18 bytes; byte 17 would split the ninth, so eight are stored and a terminator
// follows. Sixteen letters and one double-byte character end the same way. In the last case "ab"
// and its terminator replace only A, B and C, and D to J stay behind them.
const TextCase kTextCases[] = {
    {"NameOfTwentyBytes", "EDName", 8, 17, Field(Cp932("ミナ"), 17), "ABCDEFGHIJKLMNOPQRST",
     Bytes("ABCDEFGHIJKLMNOPQ")},
    {"NameCutBeforeASplitCharacter", "EDName", 8, 17, Field(Cp932("ミナ"), 17), Repeat(Cp932("ア"), 9),
     Field(Repeat(Cp932("ア"), 8), 17, 0x5A)},
    {"NameOfAsciiThenADoubleByteCharacter", "EDName", 8, 17, Field("ABCDEFGHIJKLMNOPQ", 17),
     "0123456789abcdef" + Cp932("ア"), Field("0123456789abcdef", 17)},
    {"NickNameOfSixteenBytes", "EDNickName", 25, 15, Field("t", 15), "abcdefghijklmnop", Bytes("abcdefghijklmno")},
    {"FatherOfTwentyTwoBytes", "EDFather", 108, 20, Field("f", 20), Repeat(Cp932("ア"), 11),
     Bytes(Repeat(Cp932("ア"), 10))},
    {"MotherOfTwentyOneBytes", "EDMother", 132, 20, Field("m", 20), Repeat("z", 21), Bytes(Repeat("z", 20))},
    {"ShorterNameKeepsTheOldTail",
     "EDName",
     8,
     17,
     Field("ABCDEFGHIJ", 17),
     "ab",
     {'a', 'b', 0, 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}},
};

class TextLimitTest : public CharPagesTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextLimitTest, ATypedTextStaysInsideItsField) {
    const TextCase& c = GetParam();
    // Checks the case itself: old bytes of the wrong length would run into the neighbouring field
    // or leave part of this one unset.
    ASSERT_EQ(c.old.size(), c.size);
    CharRecord record = PlainRecord(6, "x");
    PutFieldBytes(record, c.offset, c.old);
    StartWithRecord(record);
    ui::Edit& edit = EditNamed(c.edit);
    EXPECT_EQ(edit.maxLength, c.size);

    TypeAndLeave(edit, c.typed);
    CharRecord expected = InFile();
    // Patches just the field into the file's record, so a stored text that runs over its end fails
    // here, even if the field itself is right.
    PutFieldBytes(expected, c.offset, c.stored);
    EXPECT_EQ(state.Session.Record().bytes(), expected.bytes()) << "only the field's own bytes change";
    // The edit must show the text as the record now gives it: cut to the field, and ending at the
    // terminator when an old tail follows.
    EXPECT_EQ(edit.text(), expected.TextAt(c.offset, c.size)) << "the refill shows what was stored";
}

INSTANTIATE_TEST_SUITE_P(Fields, TextLimitTest, ::testing::ValuesIn(kTextCases), CaseName());

TEST_F(CharPagesTest, LeavingAnUnchangedFieldNeitherRecomputesNorRefills) {
    CharRecord record = PlainRecord(6, "x");
    // Attack, the maximum health and the modifier are set to values that a recomputation would
    // replace. As long as they stand, nothing has been recomputed.
    char_field::Attack.SetNumber(record, 77);
    char_field::HealthMax.SetNumber(record, 99);
    record.SetAbility(6, 3, 4);  // evasion 11
    StartWithRecord(record);

    Find<ui::Edit>("EDAge").userFocus();
    Leave();
    EXPECT_EQ(state.Session.Record().bytes(), InFile().bytes());
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "77");

    // Evasion is shown, never stored: what is typed there stays until the next fill.
    TypeAndLeave(Find<ui::Edit>("EDShirk"), "999");
    EXPECT_EQ(state.Session.Record().bytes(), InFile().bytes());
    EXPECT_EQ(Find<ui::Edit>("EDShirk").text(), "999");
    EXPECT_TRUE(state.Session.Modified());

    // The first real change. Now attack returns to 5, the maximum health to 18 and the modifier to
    // 0, and the refill puts 7 in place of the 999 typed above.
    TypeAndLeave(Find<ui::Edit>("EDGold"), "150");
    EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), 150);
    EXPECT_EQ(char_field::Attack.Number(state.Session.Record()), kPlainAttack);
    EXPECT_EQ(char_field::HealthMax.Number(state.Session.Record()), kPlainHealthMax);
    EXPECT_EQ(state.Session.Record().Ability(6, 3), 0);
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "5");
    EXPECT_EQ(Find<ui::Edit>("EDHealthMax").text(), "18");
    EXPECT_EQ(Find<ui::Edit>("EDShirk").text(), "7");
    EXPECT_EQ(Find<ui::StringGrid>("SGProp").Cell(6, 3), "0");
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(CharPagesTest, AGridCellLeftChangedIsStoredAndRecomputed) {
    StartWithRecord(PlainRecord(6, "x"));
    // With strength 20 the attack becomes 10 and the defence 5. The maximum health is 67 / 2 = 33,
    // cut to a whole number.
    EditCellAndLeave(1, 1, "20");  // strength value
    EXPECT_EQ(state.Session.Record().Ability(1, 1), 20);
    EXPECT_EQ(char_field::Attack.Number(state.Session.Record()), 10);
    EXPECT_EQ(char_field::Deffence.Number(state.Session.Record()), 5);
    EXPECT_EQ(char_field::HealthMax.Number(state.Session.Record()), (60 + 7) / 2);
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "10");
    EXPECT_TRUE(state.Session.Modified());
}

// What a Japanese input method gives for a number counts as the number: a plain field, the
// status in hexadecimal, a mirrored field (read strictly) and a grid cell.
TEST_F(CharPagesTest, FullWidthNumbersFromAnInputMethodAreTheirNumbers) {
    StartWithRecord(PlainRecord(6, "x"));
    TypeAndLeave(Find<ui::Edit>("EDGold"), Cp932("５０００"));
    EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), 5000);
    TypeAndLeave(Find<ui::Edit>("EDStat"), Cp932("＄１Ｆ"));
    EXPECT_EQ(char_field::Status.Number(state.Session.Record()), 31);
    EXPECT_EQ(Find<ui::Edit>("EDStat").text(), "$1F");
    // Minus three is read strictly and mirrored: the partner gets 100 - (-3) = 103.
    TypeAndLeave(Find<ui::Edit>("EDEvilAtk"), Cp932("－３"));
    EXPECT_THAT(Asked(), IsEmpty()) << "a full-width number is no bad number";
    EXPECT_EQ(char_field::EvilAtk.Number(state.Session.Record()), -3);
    EXPECT_EQ(Find<ui::Edit>("EDGoodAtk").text(), "103");
    EditCellAndLeave(1, 1, Cp932("２０"));
    EXPECT_EQ(state.Session.Record().Ability(1, 1), 20);
}

// Leaving one of an alignment pair sets the other to 100 minus it, and both are stored.
struct MirrorCase {
    const char* name;
    const char* left;
    const char* typed;
    const char* partner;
    const char* partnerText;
    // leftValue belongs to the field the user leaves, partnerValue to the one set in answer; the
    // two add up to 100.
    std::int32_t leftValue, partnerValue;
};

// Each field of both pairs is left at least once, so the mirroring is checked in both directions.
// The partner is not limited to 0 to 100: -20 gives 120. A "$" number, blanks in front and a plus
// sign are accepted by the strict reading.
const MirrorCase kMirrorCases[] = {
    {"CosmosThirty", "EDCosmosAtk", "30", "EDCaosAtk", "70", 30, 70},
    {"Caos", "EDCaosAtk", "45", "EDCosmosAtk", "55", 45, 55},
    {"GoodZero", "EDGoodAtk", "0", "EDEvilAtk", "100", 0, 100},
    {"EvilMinusTwenty", "EDEvilAtk", "-20", "EDGoodAtk", "120", -20, 120},
    {"Hexadecimal", "EDCosmosAtk", "$1E", "EDCaosAtk", "70", 30, 70},
    {"LeadingBlanks", "EDGoodAtk", "  5", "EDEvilAtk", "95", 5, 95},
    {"PlusSign", "EDEvilAtk", "+8", "EDGoodAtk", "92", 8, 92},
};

// Any name that is not one of the first three gives the evil value, so only the four attack
// alignment fields may be passed.
std::int32_t AlignmentOf(const CharRecord& r, const std::string& edit) {
    if (edit == "EDCosmosAtk") return char_field::CosmosAtk.Number(r);
    if (edit == "EDCaosAtk") return char_field::CaosAtk.Number(r);
    if (edit == "EDGoodAtk") return char_field::GoodAtk.Number(r);
    return char_field::EvilAtk.Number(r);
}

class MirrorTest : public CharPagesTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MirrorTest, LeavingOneOfAPairSetsTheOther) {
    const MirrorCase& c = GetParam();
    StartWithRecord(PlainRecord(6, "x"));
    TypeAndLeave(EditNamed(c.left), c.typed);
    EXPECT_EQ(EditNamed(c.partner).text(), c.partnerText);
    // Both values are read from the record and not just from the edits, because a partner that was
    // only shown would be lost at the next refill.
    EXPECT_EQ(AlignmentOf(state.Session.Record(), c.left), c.leftValue);
    EXPECT_EQ(AlignmentOf(state.Session.Record(), c.partner), c.partnerValue);
    EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), char_field::Gold.Number(InFile()));
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, MirrorTest, ::testing::ValuesIn(kMirrorCases), CaseName());

TEST_F(CharPagesTest, LeavingAnUntouchedMirroredFieldStillSetsItsPartner) {
    CharRecord record = PlainRecord(6, "x");
    // The pair adds up to 80 on purpose. Leaving the field without typing still changes the
    // partner from 50 to 100 - 30 = 70, unlike a plain field, whose untouched exit stores nothing.
    char_field::CosmosAtk.SetNumber(record, 30);
    char_field::CaosAtk.SetNumber(record, 50);
    StartWithRecord(record);
    Find<ui::Edit>("EDCosmosAtk").userFocus();
    Leave();
    EXPECT_EQ(Find<ui::Edit>("EDCaosAtk").text(), "70");
    EXPECT_EQ(char_field::CaosAtk.Number(state.Session.Record()), 70);
}

struct BadNumberCase {
    const char* name;
    const char* edit;
    const char* text;
};

// Marks the border of the strict reading. Blanks are allowed in front but not behind, and a sign
// or a "$" needs digits and may not be combined with another. 2147483648 is one more than the
// largest 32-bit value, and nine hexadecimal digits need more than 32 bits.
const BadNumberCase kBadNumbers[] = {
    {"Empty", "EDGoodAtk", ""},
    {"Letters", "EDCosmosAtk", "abc"},
    {"DigitsThenALetter", "EDCaosAtk", "12x"},
    {"TrailingBlank", "EDEvilAtk", "5 "},
    {"LoneSign", "EDCosmosAtk", "-"},
    {"LoneDollar", "EDGoodAtk", "$"},
    {"TwoSigns", "EDCaosAtk", "+-3"},
    {"SignBeforeDollar", "EDEvilAtk", "-$1E"},
    {"PastTheLargestWord", "EDEvilAtk", "2147483648"},
    {"NineHexadecimalDigits", "EDCosmosAtk", "$123456789"},
};

class BadNumberTest : public CharPagesTest, public ::testing::WithParamInterface<BadNumberCase> {};

TEST_P(BadNumberTest, AMirroredFieldThatIsNoNumberStopsTheExitWithAnError) {
    const BadNumberCase& c = GetParam();
    StartWithRecord(PlainRecord(6, "x"));
    ui::Edit& edit = EditNamed(c.edit);
    // The texts of all four fields are kept, because the failed exit must not touch the partner or
    // the other pair.
    std::vector<std::string> before;
    for (const char* name : {"EDCosmosAtk", "EDCaosAtk", "EDGoodAtk", "EDEvilAtk"})
        before.push_back(EditNamed(name).text());

    edit.userFocus();
    edit.userType(c.text);
    // Queued for the error box, which appears while the field is being left.
    desktop.AnswerMessage(MessageButton::OK);
    Leave();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    std::string title = desktop.title() + desktop.titlePath().string();
    EXPECT_TRUE(IsMessageBox(asked[0], "'" + std::string(c.text) + "' is not a valid integer value", title,
                             ui::MessageIcon::Error, {MessageButton::OK}, MessageButton::OK));
    EXPECT_EQ(state.Session.Record().bytes(), InFile().bytes());
    int i = 0;
    for (const char* name : {"EDCosmosAtk", "EDCaosAtk", "EDGoodAtk", "EDEvilAtk"}) {
        // Compares the contents, since comparing two char pointers would test their addresses. The
        // field under test is skipped because it keeps the bad text.
        if (name != std::string(c.edit)) {
            EXPECT_EQ(EditNamed(name).text(), before[static_cast<std::size_t>(i)]) << name;
        }
        // Counts the skipped field as well, so that i stays in step with the saved texts.
        ++i;
    }
    EXPECT_EQ(edit.text(), c.text);
    EXPECT_EQ(form().activeControl(), &edit) << "the field keeps the focus";

    // Once it holds a number, it can be left.
    edit.userType("10");
    Leave();
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_EQ(form().activeControl(), &Find<ui::ListBox>("LBHold"));
    EXPECT_EQ(AlignmentOf(state.Session.Record(), c.edit), 10);
}

INSTANTIATE_TEST_SUITE_P(Texts, BadNumberTest, ::testing::ValuesIn(kBadNumbers), CaseName());

TEST_F(CharPagesTest, ABadMirroredNumberStopsTheWriteBackBeforeItsQuestion) {
    StartWithRecord(PlainRecord(6, "x"));
    const std::vector<std::uint8_t> before = ReadAll(state.Document.Path());
    Find<ui::Edit>("EDGoodAtk").userFocus();
    Find<ui::Edit>("EDGoodAtk").userType("");
    // Just one answer is queued. The click first leaves the field, and the failed exit ends the
    // write before its own question.
    desktop.AnswerMessage(MessageButton::OK);  // the error; the write question never comes
    Find<ui::Button>("BBSave").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].message.text, "'' is not a valid integer value");
    EXPECT_TRUE(ReadAll(state.Document.Path()) == before);
}

TEST_F(PagesTest, WithoutASelectedCharacterLeavingAndWritingDoNothing) {
    StartWith(SaveFixture({}));  // no occupied slot: nothing selected
    ASSERT_EQ(Find<ui::ListBox>("LBCharList").itemIndex(), -1);
    // The record held while nothing is selected, kept to show that typing does not reach it.
    const CharRecord shown = state.Session.Record();
    const std::vector<std::uint8_t> before = ReadAll(state.Document.Path());
    TypeAndLeave(Find<ui::Edit>("EDGold"), "12345");
    TypeAndLeave(Find<ui::Edit>("EDCosmosAtk"), "abc");  // not even the strict check runs
    EXPECT_EQ(state.Session.Record().bytes(), shown.bytes());
    // The typed text is still there, which shows that leaving the field caused no refill either.
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "12345");
    Find<ui::Button>("BBSave").userClick();
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_TRUE(ReadAll(state.Document.Path()) == before);
}

}  // namespace
}  // namespace kova::test
