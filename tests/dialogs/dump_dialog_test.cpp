// The dump dialog "Dump": what "ﾀﾞﾝﾌﾟ" loads and shows, the cells and frames of both modes,
// when the grid can be edited, how cells are read back, the read-back refused after the page
// or the held line changed, the pages refilled after a change, and the fill that hands
// control to the window system row by row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/dump_dialog.h"
#include "dialogs/item_dialog.h"
#include "support/temp_dir.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::IsEmpty;
using ui::MessageButton;

// Drives the main window and its dump dialog as a user would, on a scripted desktop that answers
// message boxes and counts yields. The dump button loads the item of the current page into
// state.CurrentItem and, if the dialog was hidden, fills the grid from that buffer or from the
// character; Apply and OK read the cells back. A read-back goes ahead only into what the last fill
// showed, else a message refuses it, and a test must queue its answer beforehand. Typing needs
// Unseal first. FillUnderWayTest uses a desktop of its own that runs an action between two rows of
// a fill.
constexpr int kDataRows = 382;
// Gold is stored low byte first from here, so a gold of 100 shows as 64 in this cell and its
// higher bytes follow.
constexpr std::size_t kGoldOffset = 224;

// Two upper-case digits with a leading zero, the form a fill writes; a cell the user typed keeps
// its own form.
std::string Hex2(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// Row 0 and column 0 hold headings, so both parts are shifted by one: offset 6099 is 16 * 381 + 3
// and gives column 4, row 382.
std::pair<int, int> CellOf(std::size_t offset) {
    return {static_cast<int>(offset % 16) + 1, static_cast<int>(offset / 16) + 1};
}

// Every data cell holds its byte's two digits below the buffer's size and nothing after it.
::testing::AssertionResult GridShows(const ui::StringGrid& grid, std::span<const std::uint8_t> bytes) {
    // Goes through the rows behind the end of an item too, so text left over from a longer buffer
    // is caught. The character's 6104 bytes take 381 full rows and half of row 382.
    for (int r = 1; r <= kDataRows; ++r)
        for (int c = 1; c <= 16; ++c) {
            // The reverse of CellOf: cell (9, 3) is offset 16 * 2 + 8 = 40.
            std::size_t at = static_cast<std::size_t>(16 * (r - 1) + (c - 1));
            std::string expected = at < bytes.size() ? Hex2(bytes[at]) : "";
            if (grid.Cell(c, r) != expected)
                return ::testing::AssertionFailure()
                       << "cell (" << c << ", " << r << ") is \"" << grid.Cell(c, r) << "\", not \"" << expected
                       << "\"";
        }
    return ::testing::AssertionSuccess();
}

// The refusal of a read-back: an information message with only OK.
::testing::AssertionResult IsRefusal(const std::vector<ui::Question>& asked) {
    // The count comes first, because an empty list has no asked[0] to look at.
    if (asked.size() != 1) return ::testing::AssertionFailure() << asked.size() << " questions";
    const ui::Question& q = asked[0];
    if (q.kind != ui::Question::Kind::Message) return ::testing::AssertionFailure() << "not a message box";
    if (q.message.caption != "Information") return ::testing::AssertionFailure() << "caption " << q.message.caption;
    if (q.message.icon != ui::MessageIcon::Information) return ::testing::AssertionFailure() << "another icon";
    if (q.message.buttons != std::vector<MessageButton>{MessageButton::OK})
        return ::testing::AssertionFailure() << "other buttons";
    // The wording is left open; only an empty message fails.
    if (q.message.text.empty()) return ::testing::AssertionFailure() << "no text";
    return ::testing::AssertionSuccess();
}

// Adds the user's moves around the dump dialog to DialogTest, which starts with slot 0 loaded and
// the seal closed. Cells are addressed by byte offset, so a test can speak of the buffer instead
// of rows and columns.
class DumpDialogTest : public DialogTest {
protected:
    DumpDialog& dump() { return form().dialogs().Dump(); }
    ui::StringGrid& grid() { return *dump().SGDump; }
    void PressDump() { Find<ui::Button>("BBDump").userClick(); }
    // The press fills the grid only if the dialog was hidden, so a test that needs a new fill has
    // to hide it first.
    void OpenOn(int page) {
        ShowPage(page);
        PressDump();
        ASSERT_TRUE(dump().visible());
    }
    // The line is selected before the press, since the press and not the click copies the held
    // item into the item buffer.
    void OpenOnHeld(int k) {
        ShowPage(kBelongingsPage);
        SelectHeld(k);
        OpenOn(kBelongingsPage);
    }
    // The edit has no effect on a read-only grid, that is while sealed or after a fill on the item
    // table.
    void Type(std::size_t offset, const std::string& text) {
        auto [c, r] = CellOf(offset);
        grid().userEditCell(c, r, text);
    }
    const std::string& CellAt(std::size_t offset) {
        auto [c, r] = CellOf(offset);
        return grid().Cell(c, r);
    }
    // Reads the cells back and leaves the dialog open; BBOk does the same and then hides it,
    // unless the read-back is refused.
    void Apply() { dump().BBApply->userClick(); }
};

// ---- what "ﾀﾞﾝﾌﾟ" loads ----

enum class Prior { None, Held2, TableRecord7 };
// What the grid must show: an item loaded by the press, the item buffer as it stood before, or the
// character.
enum class Loads { TableRecord9, Held3, Prior, Character };

struct OpenCase {
    const char* name;
    Prior prior;  // dumped before, then hidden with Cancel
    bool listed;
    int heldLine;  // clicked for the case, -1 none
    // The executable is deleted after record 9 was selected, so it can no longer be read from when
    // the button is pressed.
    bool exeGone;
    int page;
    Loads loads;
};

// Where the page has no item to load, the buffer keeps the prior item and the grid shows that one.
// The ability, family and relations pages show the character, whatever line or record is selected.
const OpenCase kOpenCases[] = {
    {"CatalogueItem", Prior::Held2, true, -1, false, kItemsPage, Loads::TableRecord9},
    {"HeldItem", Prior::TableRecord7, true, 2, false, kBelongingsPage, Loads::Held3},
    {"NothingListedKeepsTheItem", Prior::Held2, false, -1, false, kItemsPage, Loads::Prior},
    {"ExecutableGoneKeepsTheItem", Prior::Held2, true, -1, true, kItemsPage, Loads::Prior},
    {"NoHeldLineKeepsTheItem", Prior::TableRecord7, true, -1, false, kBelongingsPage, Loads::Prior},
    {"AbilityPageShowsTheCharacter", Prior::Held2, false, 2, false, kAbilityPage, Loads::Character},
    {"FamilyPageShowsTheCharacter", Prior::None, false, -1, false, kFamilyPage, Loads::Character},
    {"RelationsPageShowsTheCharacter", Prior::TableRecord7, true, 2, false, kRelationsPage, Loads::Character},
};

class DumpOpenTest : public DumpDialogTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DumpOpenTest, LoadsTheItemOfThePageAndShowsItsBuffer) {
    const OpenCase& c = GetParam();
    Unseal();
    if (c.listed) ListExe();
    // With no earlier dump, the buffer must come out as it was at the start.
    ItemRecord prior = state.CurrentItem;
    if (c.prior == Prior::Held2) {
        OpenOnHeld(2);
        prior = original.Held(2);
    } else if (c.prior == Prior::TableRecord7) {
        ShowPage(kItemsPage);
        SelectTableRecord(7);
        OpenOn(kItemsPage);
        prior = TableRecord(7);
    }
    if (c.prior != Prior::None) {
        ASSERT_TRUE(SameBytes(state.CurrentItem.bytes(), prior.bytes()));
        // A shown dialog would not be filled again, so it is hidden to let the case's own press do
        // it.
        dump().BBCancel->userClick();
        ASSERT_FALSE(dump().visible());
    }
    if (c.heldLine >= 0) {
        ShowPage(kBelongingsPage);
        Find<ui::ListBox>("LBHold").userSelect(c.heldLine);
    }
    if (c.listed) {
        ShowPage(kItemsPage);
        // Record 9 is neither of the prior items, so a fresh load can be told from a kept buffer.
        SelectTableRecord(9);
    }
    if (c.exeGone) std::filesystem::remove(exe);
    // A fill yields once before each data row, so the difference of the counter tells whether
    // exactly one fill ran.
    const int before = desktop.processMessagesCount();

    OpenOn(c.page);

    EXPECT_EQ(desktop.processMessagesCount() - before, kDataRows);
    // For a character dump the expected buffer is the prior item, because such a dump leaves the
    // item buffer alone.
    ItemRecord item = c.loads == Loads::TableRecord9 ? TableRecord(9)
                      : c.loads == Loads::Held3      ? original.Held(3)
                                                     : prior;
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), item.bytes()));
    if (c.loads == Loads::Character)
        EXPECT_TRUE(GridShows(grid(), state.Session.Record().span()));
    else
        EXPECT_TRUE(GridShows(grid(), item.span()));
    // Opening the dump loads and shows, but stores nothing in the character.
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
    EXPECT_FALSE(state.Session.Modified());
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpOpenTest, ::testing::ValuesIn(kOpenCases), CaseName());

TEST_F(DumpDialogTest, AShownDialogIsBroughtToTheFrontWithoutARefill) {
    OpenOnHeld(2);
    SelectHeld(4);
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), original.Held(2).bytes())) << "a click loads nothing";
    // Taken after the first fill, so a further yield would mean that the grid was filled again.
    const int fills = desktop.processMessagesCount(), front = dump().frontRequests();

    // The press has two effects that come apart here: held item 4 goes into the buffer, while the
    // shown grid still stands for item 2. They agree again only after the dialog has been hidden
    // and opened anew.
    PressDump();
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), original.Held(4).bytes()));
    EXPECT_TRUE(GridShows(grid(), original.Held(2).span()));
    EXPECT_EQ(desktop.processMessagesCount(), fills);
    EXPECT_GT(dump().frontRequests(), front);

    dump().BBCancel->userClick();
    PressDump();
    EXPECT_TRUE(GridShows(grid(), original.Held(4).span()));
}

// The item dialog, shown read-only for a catalogue item, gets the held item's cells but keeps
// its state: only its own show decides that.
TEST_F(DumpDialogTest, RefillsTheCellsOfAShownItemDialogOnly) {
    Unseal();
    ListExe();
    ShowPage(kBelongingsPage);
    SelectHeld(2);
    ShowPage(kItemsPage);
    SelectTableRecord(7);
    // Opens the item dialog on catalogue record 7, which it shows read-only.
    Find<ui::ListBox>("LBItemList").userDoubleClick();
    ItemDialog& items = form().dialogs().Item();
    ASSERT_TRUE(items.visible());
    ASSERT_FALSE(items.SGItem->Editable());

    // Loads held item 2, selected before the page changed; its number is 100 + 2 and must appear
    // in the item dialog too.
    OpenOn(kBelongingsPage);
    EXPECT_EQ(items.SGItem->Cell(1, 0), "102");
    EXPECT_EQ(items.SGItem->Cell(1, 1), Cp932("道具2"));
    EXPECT_FALSE(items.SGItem->Editable());

    items.BBCancel->userClick();
    dump().BBCancel->userClick();
    SelectHeld(3);
    // Held item 3 now goes into the buffer and the dump, while the hidden item dialog keeps the
    // cells of item 2.
    OpenOn(kBelongingsPage);
    EXPECT_FALSE(items.visible());
    EXPECT_EQ(items.SGItem->Cell(1, 0), "102") << "a hidden item dialog is not filled";
}

// ---- the cells ----

TEST_F(DumpDialogTest, CharacterModeCellsAtTheEdges) {
    OpenOn(kAbilityPage);
    // One column of offsets and 16 of bytes; one heading row and 382 rows of data.
    ASSERT_EQ(grid().colCount(), 17);
    ASSERT_EQ(grid().rowCount(), 383);
    const char* headers[] = {
        "+0", "+1", "+2", "+3", "+4", "+5", "+6", "+7", "+8", "+9", "+A", "+B", "+C", "+D", "+E", "+F"};
    for (int c = 1; c <= 16; ++c) EXPECT_EQ(grid().Cell(c, 0), headers[c - 1]);
    // Row r starts at 16 * (r - 1): row 256 at 4080, which is 0FF0, and row 382 at 6096, which is
    // 17D0.
    const std::pair<int, const char*> offsets[] = {
        {1, "0000"}, {2, "0010"}, {11, "00A0"}, {17, "0100"}, {256, "0FF0"}, {382, "17D0"}};
    for (const auto& [row, text] : offsets) EXPECT_EQ(grid().Cell(0, row), text) << "row " << row;

    // Slot 0, status 1, then アリス (83 41 83 8A 83 58) and its zero.
    const char* first[] = {"00", "00", "00", "00", "01", "00", "00", "00", "83", "41", "83", "8A", "83", "58", "00"};
    for (int c = 1; c <= 15; ++c) EXPECT_EQ(grid().Cell(c, 1), first[c - 1]) << "column " << c;
    // The last eight bytes of the record, which Holder sets. They fill half the row, and the cells
    // behind the record's end stay empty.
    const char* last[] = {"0A", "FF", "00", "7F", "80", "01", "AB", "CD"};
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(grid().Cell(c, 382), last[c - 1]) << "column " << c;
    for (int c = 9; c <= 16; ++c) EXPECT_EQ(grid().Cell(c, 382), "") << "column " << c;
    EXPECT_TRUE(GridShows(grid(), state.Session.Record().span()));
}

TEST_F(DumpDialogTest, ItemModeCellsAtTheEdgesAfterACharacterFill) {
    // The character fills the grid to its last row first, so the item's fill has to blank what the
    // longer record left behind.
    OpenOn(kAbilityPage);
    dump().BBCancel->userClick();
    OpenOnHeld(3);

    // 103 and 道具3 (93 B9 8B EF 33).
    const char* first[] = {"67", "00", "00", "00", "93", "B9", "8B", "EF", "33", "00"};
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(grid().Cell(c, 1), first[c - 1]) << "column " << c;
    // 216 bytes are 13 full rows and 8 bytes more, so the item ends in the middle of row 14.
    const char* last[] = {"0A", "FF", "00", "7F", "80", "01", "AB", "CD"};
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(grid().Cell(c, 14), last[c - 1]) << "column " << c;
    for (int c = 9; c <= 16; ++c) EXPECT_EQ(grid().Cell(c, 14), "") << "column " << c;
    for (int r = 15; r <= kDataRows; ++r)
        for (int c = 1; c <= 16; ++c) ASSERT_EQ(grid().Cell(c, r), "") << "cell (" << c << ", " << r << ")";
    // 16 * 13 is 208, or D0. The offsets stay down the whole height, although no bytes follow row
    // 14.
    EXPECT_EQ(grid().Cell(0, 14), "00D0");
    EXPECT_EQ(grid().Cell(0, 382), "17D0");
    EXPECT_EQ(grid().Cell(16, 0), "+F");
    EXPECT_TRUE(GridShows(grid(), original.Held(3).span()));
}

// ---- the frames ----

struct FrameCase {
    const char* name;
    int page;
    std::size_t size;
    std::vector<std::pair<std::size_t, std::size_t>> framed;  // inclusive
};

// The ranges are written as plain numbers, so a field moved in the record's layout makes the test
// fail instead of moving the expectation with it. A held and a catalogue item have the same
// frames.
const FrameCase kFrameCases[] = {
    {"Character",
     kRelationsPage,
     CharRecord::Size,
     {{0, 39}, {48, 67}, {76, 99}, {104, 3847}, {3852, 5131}, {5148, 5151}, {5424, 5427}, {5436, 5447}}},
    {"HeldItem",
     kBelongingsPage,
     ItemRecord::Size,
     {{0, 27}, {40, 43}, {48, 55}, {60, 63}, {72, 151}, {160, 163}, {176, 195}, {212, 215}}},
    {"CatalogueItem",
     kItemsPage,
     ItemRecord::Size,
     {{0, 27}, {40, 43}, {48, 55}, {60, 63}, {72, 151}, {160, 163}, {176, 195}, {212, 215}}},
};

class DumpFrameTest : public DumpDialogTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DumpFrameTest, FramesInRedTheBytesOfKnownFieldsAndNothingElse) {
    const FrameCase& c = GetParam();
    // Only the held case needs a line to load from; the others show the character or the item
    // buffer as it stands.
    if (c.page == kBelongingsPage) SelectHeld(3);
    OpenOn(c.page);
    // The callback has to be set before the loop below calls it for the cells.
    ASSERT_TRUE(grid().DecorateCell);
    for (int r = 0; r <= kDataRows; ++r)
        for (int col = 0; col <= 16; ++col) {
            bool expected = false;
            // Row 0 and column 0 are headings and must stay without a frame.
            if (r > 0 && col > 0) {
                std::size_t at = static_cast<std::size_t>(16 * (r - 1) + (col - 1));
                for (const auto& [from, to] : c.framed) expected = expected || (at >= from && at <= to);
                // Checks the case table itself: a range that ran past the record's end would ask
                // for frames around empty cells.
                ASSERT_TRUE(!expected || at < c.size);
            }
            ui::CellDecoration d = grid().DecorateCell(col, r);
            ASSERT_EQ(d.frame.has_value(), expected) << "cell (" << col << ", " << r << ")";
            if (expected) {
                ASSERT_EQ(*d.frame, (ui::CellColor{255, 0, 0}));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpFrameTest, ::testing::ValuesIn(kFrameCases), CaseName());

TEST_F(DumpDialogTest, Byte39IsFramedAndBytes40To47AreNot) {
    OpenOn(kAbilityPage);
    // Offset 39 is 16 * 2 + 7, so column 8 of row 3. Offsets 40 to 47 are columns 9 to 16 of that
    // row, and 48 begins row 4.
    EXPECT_TRUE(grid().DecorateCell(8, 3).frame);
    for (int c = 9; c <= 16; ++c) EXPECT_FALSE(grid().DecorateCell(c, 3).frame) << "column " << c;
    EXPECT_TRUE(grid().DecorateCell(1, 4).frame);
}

// ---- editing and reading back ----

struct EditableCase {
    const char* name;
    int page;
    bool sealed;
    bool editable;
};

// Two conditions have to hold for editing: the seal is open, and the page is not the item table.
const EditableCase kEditableCases[] = {
    {"Ability", kAbilityPage, false, true},
    {"Family", kFamilyPage, false, true},
    {"Belongings", kBelongingsPage, false, true},
    {"Relations", kRelationsPage, false, true},
    {"ItemTable", kItemsPage, false, false},
    {"AbilitySealed", kAbilityPage, true, false},
    {"BelongingsSealed", kBelongingsPage, true, false},
    {"ItemTableSealed", kItemsPage, true, false},
};

class DumpEditableTest : public DumpDialogTest, public ::testing::WithParamInterface<EditableCase> {};

TEST_P(DumpEditableTest, TheGridIsEditableOffTheItemTableAndWhileUnsealed) {
    const EditableCase& c = GetParam();
    if (!c.sealed) Unseal();
    SelectHeld(3);
    OpenOn(c.page);
    EXPECT_EQ(grid().Editable(), c.editable);
    EXPECT_EQ(grid().HasOption(ui::GridOption::Editing), c.editable);
    // A fill writes upper-case digits, so the "ee" typed below cannot be mistaken for the text
    // that stood there.
    const std::string before = grid().Cell(5, 1);
    grid().userEditCell(5, 1, "ee");
    EXPECT_EQ(grid().Cell(5, 1), c.editable ? "ee" : before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpEditableTest, ::testing::ValuesIn(kEditableCases), CaseName());

struct ReadCase {
    const char* name;
    const char* text;
    std::uint8_t stored;
};

// Reading takes up to eight hexadecimal digits from the first character on, stops at any other
// character and keeps the low byte. "1ff" is 0x1FF and gives FF; "123456789" is cut to 12345678
// and gives 78; "4g" stops after the 4. A blank or a sign in front leaves no digits, and that
// gives 00.
const ReadCase kReadCases[] = {
    {"TwoDigits", "5a", 0x5A},
    {"ThreeDigitsKeepTheLowByte", "1ff", 0xFF},
    {"UpperCase", "1FF", 0xFF},
    {"OneDigit", "7", 0x07},
    {"NoHexDigit", "zz", 0x00},
    {"Empty", "", 0x00},
    {"LeadingDigitsBeforeABadCharacter", "4g", 0x04},
    {"EightDigits", "9abcdef0", 0xF0},
    {"NineDigitsCountTheFirstEight", "123456789", 0x78},
    {"ABlankFirst", " 5", 0x00},
    {"ASign", "-1", 0x00},
};

class DumpReadBackTest : public DumpDialogTest, public ::testing::WithParamInterface<ReadCase> {};

// Byte 6099 holds 7F, none of the results; every other cell goes back as it was shown.
TEST_P(DumpReadBackTest, StoresTheLowByteOfTheCellReadAsHexadecimal) {
    const ReadCase& c = GetParam();
    Unseal();
    OpenOn(kRelationsPage);
    // Offset 6099 lies in the last row, which is only half filled, so the end of the record is
    // read back too.
    Type(6099, c.text);
    Apply();
    // The whole record is compared, so a cell left alone that did not go back as its own byte
    // would fail as well.
    CharRecord expected = original;
    expected.bytes()[6099] = c.stored;
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes()));
    EXPECT_TRUE(dump().visible());
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(CellAt(6099), c.text) << "the grid is not refilled";
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpReadBackTest, ::testing::ValuesIn(kReadCases), CaseName());

TEST_F(DumpDialogTest, ReadBackOnBelongingsChangesTheSelectedHeldItemAlone) {
    Unseal();
    OpenOnHeld(3);
    // The first and the last byte of the item: the number 103 becomes 200, and byte 215 goes from
    // CD to 00.
    Type(0, "C8");
    Type(215, "0");
    dump().BBOk->userClick();

    ItemRecord item = original.Held(3);
    item.bytes()[0] = 0xC8;
    item.bytes()[215] = 0x00;
    // The expectation is the whole character with one held item replaced, so a write into a
    // neighbouring place would show.
    CharRecord expected = original;
    expected.SetHeld(3, item);
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes()));
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), item.bytes()));
    EXPECT_FALSE(dump().visible());
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(DumpDialogTest, ACharacterChangeMarksItModifiedAndRefillsThePages) {
    Unseal();
    OpenOn(kAbilityPage);
    ASSERT_EQ(Find<ui::Edit>("EDGold").text(), "100");
    // The second byte of 0x0064 becomes 01, which gives 0x0164, or 356.
    Type(kGoldOffset + 1, "01");
    Apply();
    EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), 0x164);
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "356");
    // The fixture's attack is stale, 99 where a recomputation gives 15, so 99 shows that the bytes
    // were stored and nothing was derived from them.
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "99") << "nothing is recomputed";
    EXPECT_TRUE(state.Session.Modified());
}

TEST_F(DumpDialogTest, AHeldItemChangeMarksItModifiedAndRefillsTheHeldList) {
    Unseal();
    OpenOnHeld(3);
    ItemDialog& items = form().dialogs().Item();
    // Shows the item dialog on the same held item, so that it has to follow the read-back along
    // with the page.
    Find<ui::ListBox>("LBHold").userDoubleClick();
    ASSERT_TRUE(items.visible());
    const bool itemsEditable = items.SGItem->Editable();

    Type(0, "C8");
    Apply();
    EXPECT_EQ(state.Session.Record().Held(3).ItemNumber(), 200);
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(2), Cp932("  3: 道具3(200)"));
    // The refilled list must keep its line, because a read-back is refused once another held line
    // is selected.
    EXPECT_EQ(Find<ui::ListBox>("LBHold").itemIndex(), 2);
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(items.SGItem->Cell(1, 0), "200");
    EXPECT_EQ(items.SGItem->Editable(), itemsEditable);
}

struct UnchangedCase {
    const char* name;
    int page;
    bool heldLine;  // held 3 selected
    bool modified;  // before the read-back
    bool editItem;  // a byte of the item buffer changed, which no held item receives
};

const UnchangedCase kUnchangedCases[] = {
    {"CharacterUnmodified", kAbilityPage, false, false, false},
    {"CharacterModified", kRelationsPage, false, true, false},
    {"HeldItemUnmodified", kBelongingsPage, true, false, false},
    {"HeldItemModified", kBelongingsPage, true, true, false},
    {"ItemBufferWithoutAHeldLine", kBelongingsPage, false, false, true},
};

class DumpUnchangedTest : public DumpDialogTest, public ::testing::WithParamInterface<UnchangedCase> {};

// A read-back that finds the character's bytes as they were must neither mark it modified nor
// refill the pages. The edit waiting in the gold field would be the first thing a refill destroys.
TEST_P(DumpUnchangedTest, AReadBackThatChangesNoByteLeavesModifiedAndKeepsAnEditOfThePages) {
    const UnchangedCase& c = GetParam();
    Unseal();
    if (c.heldLine) SelectHeld(3);
    OpenOn(c.page);
    const ItemRecord item = state.CurrentItem;
    // An edit standing in a page field, not left: a refill of the pages must not undo it.
    ShowPage(kAbilityPage);
    Find<ui::Edit>("EDGold").userFocus();
    // The stored gold is already 100, so typing that changes nothing, while 777 makes the session
    // modified before the dump is read back.
    Find<ui::Edit>("EDGold").userType(c.modified ? "777" : "100");
    ASSERT_EQ(state.Session.Modified(), c.modified);
    ShowPage(c.page);
    // With no held line selected, the byte goes into the item buffer but into no held item, so the
    // character stays unmodified.
    if (c.editItem) Type(0, "C8");

    Apply();

    // The typed value is gathered first, and recomputed as leaving the field would.
    CharRecord expected = original;
    // Attack becomes 5 + 10 = 15 in place of the stale 99, because the gathered gold brings the
    // recomputation with it.
    if (c.modified) {
        char_field::Gold.SetNumber(expected, 777);
        char_field::Attack.SetNumber(expected, kHolderAttack);
    }
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes()));
    EXPECT_EQ(state.Session.Modified(), c.modified);
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), c.modified ? "777" : "100");
    ItemRecord expectedItem = item;
    if (c.editItem) expectedItem.bytes()[0] = 0xC8;
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), expectedItem.bytes()));
    EXPECT_THAT(Asked(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpUnchangedTest, ::testing::ValuesIn(kUnchangedCases), CaseName());

TEST_F(DumpDialogTest, WhileSealedTheBytesGoBackUnchanged) {
    // OK hides the dialog at the end of a pass, so the press for the second page fills the grid
    // anew.
    for (int page : {kAbilityPage, kBelongingsPage}) {
        SCOPED_TRACE(page);
        SelectHeld(3);
        OpenOn(page);
        Type(0, "C8");
        // The sealed grid refused the typing, so Apply and OK both read back the cells as the fill
        // wrote them.
        EXPECT_NE(CellAt(0), "C8");
        Apply();
        dump().BBOk->userClick();
        EXPECT_FALSE(dump().visible());
        EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
        EXPECT_FALSE(state.Session.Modified());
    }
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(DumpDialogTest, CancelHidesWithoutReadingBackAndTheNextShowRefills) {
    Unseal();
    OpenOn(kAbilityPage);
    Type(kGoldOffset, "ff");
    dump().BBCancel->userClick();
    EXPECT_FALSE(dump().visible());
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
    EXPECT_FALSE(state.Session.Modified());
    EXPECT_EQ(CellAt(kGoldOffset), "ff") << "the typing stays until the next fill";

    PressDump();
    // 0x64 is 100, the gold that Cancel left in the record.
    EXPECT_EQ(CellAt(kGoldOffset), "64");
}

// ---- the read-back only into the buffer and held item of the last fill ----

enum class Stored { Nothing, Character, Held3 };

// One fill, the user's moves after it, the button pressed and the verdict. Byte 0 is typed as C8
// in between, so it shows where a read-back went.
struct GuardCase {
    const char* name;
    int fillPage;
    int fillHeld;                // held item selected before the fill, 0 none
    std::vector<int> heldAfter;  // held items clicked after the fill
    // Shown after the clicks on held items, in this order.
    std::vector<int> pagesAfter;
    bool ok;  // OK instead of Apply
    bool refused;
    // Where the typed C8 arrives. Nothing stands for a refusal, and also for the item table, where
    // a read-back asks no question and stores nothing.
    Stored stored;
};

// The current page must still stand for the buffer that was filled and, for a held item, the same
// line must be selected. The pages that show the character count as one mode, so moving between
// them is no change, and there the held line does not matter.
const GuardCase kGuardCases[] = {
    {"HeldItemThenAbilityPage", kBelongingsPage, 3, {}, {kAbilityPage}, false, true, Stored::Nothing},
    {"HeldItemThenAbilityPageWithOk", kBelongingsPage, 3, {}, {kAbilityPage}, true, true, Stored::Nothing},
    {"CharacterThenBelongings", kAbilityPage, 0, {}, {kBelongingsPage}, false, true, Stored::Nothing},
    {"CharacterThenBelongingsWithALine", kRelationsPage, 3, {}, {kBelongingsPage}, true, true, Stored::Nothing},
    {"AnotherHeldLine", kBelongingsPage, 3, {5}, {}, false, true, Stored::Nothing},
    {"AHeldLineAfterAFillWithout", kBelongingsPage, 0, {3}, {}, true, true, Stored::Nothing},
    {"CatalogueItemThenBelongings", kItemsPage, 3, {}, {kBelongingsPage}, false, true, Stored::Nothing},
    // Back to what was filled, or to another page of the same mode: the read-back goes ahead.
    {"BackToTheSameHeldLine", kBelongingsPage, 3, {5, 3}, {}, false, false, Stored::Held3},
    {"ThroughAnotherPageBackToBelongings",
     kBelongingsPage,
     3,
     {},
     {kAbilityPage, kBelongingsPage},
     false,
     false,
     Stored::Held3},
    {"AbilityThenRelations", kAbilityPage, 0, {}, {kRelationsPage}, true, false, Stored::Character},
    {"FamilyThenAbilityWithAnotherHeldLine", kFamilyPage, 3, {5}, {kAbilityPage}, false, false, Stored::Character},
    // "ｱｲﾃﾑ" never reads back; OK hides.
    {"HeldItemThenItemTable", kBelongingsPage, 3, {}, {kItemsPage}, true, false, Stored::Nothing},
    {"ItemTableOnly", kItemsPage, 3, {}, {}, true, false, Stored::Nothing},
};

class DumpGuardTest : public DumpDialogTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(DumpGuardTest, ReadsBackOnlyIntoWhatWasFilled) {
    const GuardCase& c = GetParam();
    Unseal();
    ListExe();
    if (c.fillHeld > 0) {
        ShowPage(kBelongingsPage);
        SelectHeld(c.fillHeld);
    }
    OpenOn(c.fillPage);
    Type(0, "C8");  // no effect on "ｱｲﾃﾑ", where the grid is read-only
    // The held list is on the belongings page, so a click ends there; a case that needs another
    // page afterwards names it in pagesAfter.
    for (int k : c.heldAfter) {
        ShowPage(kBelongingsPage);
        SelectHeld(k);
    }
    for (int page : c.pagesAfter) ShowPage(page);
    // Taken after the moves, so the comparison below shows what the read-back alone did to the
    // buffer.
    const ItemRecord item = state.CurrentItem;
    // Only a refusal asks anything, and its answer has to be waiting before the button is pressed.
    if (c.refused) desktop.AnswerMessage(MessageButton::OK);

    (c.ok ? dump().BBOk : dump().BBApply)->userClick();

    std::vector<ui::Question> asked = Asked();
    if (c.refused)
        EXPECT_TRUE(IsRefusal(asked));
    else
        EXPECT_THAT(asked, IsEmpty());
    // A refused OK leaves the dialog open just as Apply does, so what was typed stays in view.
    EXPECT_EQ(dump().visible(), c.refused || !c.ok);
    CharRecord expected = original;
    if (c.stored == Stored::Character) expected.bytes()[0] = 0xC8;
    if (c.stored == Stored::Held3) {
        ItemRecord held = original.Held(3);
        held.bytes()[0] = 0xC8;
        expected.SetHeld(3, held);
    }
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes()));
    EXPECT_EQ(state.Session.Modified(), c.stored != Stored::Nothing);
    // Reading back a held item puts the new bytes into the item buffer as well, so the buffer is
    // expected to stay as it was only in the other cases.
    if (c.stored != Stored::Held3) {
        EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), item.bytes()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpGuardTest, ::testing::ValuesIn(kGuardCases), CaseName());

TEST_F(DumpDialogTest, AfterARefusalTheDumpShownAgainReadsBack) {
    Unseal();
    OpenOnHeld(3);
    SelectHeld(5);
    desktop.AnswerMessage(MessageButton::OK);
    Apply();
    ASSERT_TRUE(IsRefusal(Asked()));
    // Without hiding it first, the press would bring the dialog to the front unfilled, and its
    // cells would still be those of item 3.
    dump().BBCancel->userClick();

    PressDump();  // now held item 5
    Type(0, "C8");
    Apply();
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_EQ(state.Session.Record().Held(5).bytes()[0], 0xC8);
    EXPECT_TRUE(SameBytes(state.Session.Record().Held(3).bytes(), original.Held(3).bytes()));
}

// ---- the grid stands for the buffer as each read-back left it ----

struct SuccessionCase {
    const char* name;
    int page;
    bool held;  // held item 3 dumped
};

const SuccessionCase kSuccessionCases[] = {
    {"Character", kAbilityPage, false},
    {"HeldItem", kBelongingsPage, true},
};

class DumpSuccessionTest : public DumpDialogTest, public ::testing::WithParamInterface<SuccessionCase> {};

// Three read-backs follow one fill. What each of them stored has to count as what the grid stands
// for, or the next would take the user's own change for a foreign one.
TEST_P(DumpSuccessionTest, ApplyApplyAndOkEachStoreTheirByteWithoutAQuestion) {
    const SuccessionCase& c = GetParam();
    Unseal();
    if (c.held) SelectHeld(3);
    OpenOn(c.page);
    // The span below only views these bytes, so the item is kept in a variable that lives as long
    // as the span.
    const ItemRecord held = original.Held(3);
    const std::span<const std::uint8_t> shown =
        c.held ? std::span<const std::uint8_t>(held.span()) : std::span<const std::uint8_t>(original.span());
    std::vector<std::uint8_t> expected(shown.begin(), shown.end());
    // The offsets are below 216, so they exist in an item as well as in the character.
    const std::pair<std::size_t, const char*> edits[] = {{5, "C8"}, {6, "0d"}, {200, "5a"}};
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        SCOPED_TRACE(i);
        const auto [offset, text] = edits[i];
        Type(offset, text);
        // The edits add up in expected, so a pass also checks that the bytes stored by the earlier
        // ones are still there.
        expected[offset] = static_cast<std::uint8_t>(std::stoi(text, nullptr, 16));
        (i + 1 < std::size(edits) ? dump().BBApply : dump().BBOk)->userClick();
        EXPECT_THAT(Asked(), IsEmpty());
        // Read again in each pass, since the record has changed with the last click.
        const ItemRecord heldNow = state.Session.Record().Held(3);
        const std::span<const std::uint8_t> stored =
            c.held ? std::span<const std::uint8_t>(heldNow.span())
                   : std::span<const std::uint8_t>(state.Session.Record().span());
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), expected.begin(), expected.end()));
    }
    EXPECT_FALSE(dump().visible());
    EXPECT_TRUE(state.Session.Modified());
    if (c.held) {
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), state.CurrentItem.bytes().begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpSuccessionTest, ::testing::ValuesIn(kSuccessionCases), CaseName());

// Read-backs go on storing while nothing changes; a real change of page, held line or
// character after them is still refused, and the bytes stored stay where they went.
enum class Change { AnotherHeldLine, AnotherPage, AnotherCharacter };

struct ChangeCase {
    const char* name;
    int page;
    Change change;
};

const ChangeCase kChangeCases[] = {
    {"HeldLine", kBelongingsPage, Change::AnotherHeldLine},
    {"HeldItemThenAbilityPage", kBelongingsPage, Change::AnotherPage},
    {"CharacterThenBelongings", kAbilityPage, Change::AnotherPage},
    {"CharacterThenAnotherOneBySearch", kAbilityPage, Change::AnotherCharacter},
};

class DumpChangeAfterReadBackTest : public DumpDialogTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DumpChangeAfterReadBackTest, IsStillRefusedAfterReadBacksThatStored) {
    const ChangeCase& c = GetParam();
    Unseal();
    // Selected in the character cases too, where the held line has no bearing on what is filled.
    SelectHeld(3);
    OpenOn(c.page);
    const bool held = c.page == kBelongingsPage;
    // Two read-backs store first, so the check for a change has to work from the state they left
    // and not only from the fill.
    for (auto [offset, text] : {std::pair<std::size_t, const char*>{5, "C8"}, {6, "0D"}}) {
        Type(offset, text);
        Apply();
        ASSERT_THAT(Asked(), IsEmpty());
        ASSERT_EQ(held ? state.Session.Record().Held(3).bytes()[offset] : state.Session.Record().bytes()[offset],
                  std::stoi(text, nullptr, 16));
    }
    switch (c.change) {
        case Change::AnotherHeldLine: SelectHeld(4); break;
        // Either move crosses between item and character mode; going from one character page to
        // another would be no change.
        case Change::AnotherPage: ShowPage(held ? kAbilityPage : kBelongingsPage); break;
        // The stored edits make the session modified, so the search asks before it loads slot 3.
        // It does not refill the grid, whose cells still belong to slot 0.
        case Change::AnotherCharacter:
            desktop.AnswerMessage(MessageButton::OK);  // the edit may go
            TypeSearch("ボブ");
            ASSERT_TRUE(IsDiscardQuestion(Asked().at(0)));
            ASSERT_TRUE(Loaded(3));
            break;
    }
    // Taken after the change, when another character may be loaded, so the last comparisons are
    // with the bytes that a read-back let through would overwrite.
    const CharRecord before = state.Session.Record();
    const ItemRecord item = state.CurrentItem;
    Type(7, "EE");
    desktop.AnswerMessage(MessageButton::OK);
    dump().BBOk->userClick();
    EXPECT_TRUE(IsRefusal(Asked()));
    EXPECT_TRUE(dump().visible());
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), before.bytes()));
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), item.bytes()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpChangeAfterReadBackTest, ::testing::ValuesIn(kChangeCases), CaseName());

// A value typed into a page field and not yet left (the focus stays in the main window while
// the dialog's button is pressed) goes in with the cells the user changed; the grid then shows
// it, so that the next read-back neither undoes it nor refuses.
TEST_F(DumpDialogTest, AValueTypedIntoAPageFieldNotYetLeftSurvivesTheReadBack) {
    Unseal();
    OpenOn(kAbilityPage);
    // The field keeps the focus, so leaving it has not gathered its value; Apply has to fetch it
    // before it takes the cells.
    Find<ui::Edit>("EDGold").userFocus();
    Find<ui::Edit>("EDGold").userType("777");  // 0x309
    Type(6099, "5a");
    Apply();

    CharRecord expected = original;
    char_field::Gold.SetNumber(expected, 777);
    char_field::Attack.SetNumber(expected, kHolderAttack);  // recomputed, as leaving the field would
    expected.bytes()[6099] = 0x5A;
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes()));
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "777");
    // 777 is 0x0309, low byte first: the grid has taken over the gathered value in cells the user
    // did not touch.
    EXPECT_EQ(CellAt(kGoldOffset), "09");
    EXPECT_EQ(CellAt(kGoldOffset + 1), "03");
    EXPECT_EQ(CellAt(6099), "5a") << "the user's own texts stay";
    EXPECT_TRUE(state.Session.Modified());

    // Nothing was typed since. Had the grid kept the 64 and 00 of the old gold, this read-back
    // would set it to 100 again.
    Apply();
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes()));

    // On "持ち物" the held item goes in beside the typed value.
    dump().BBCancel->userClick();
    // The dump is filled before 888 is typed. Leaving the page and coming back with the same line
    // selected is no change, so the OK below is not refused.
    OpenOnHeld(3);
    ShowPage(kAbilityPage);
    Find<ui::Edit>("EDGold").userType("888");
    ShowPage(kBelongingsPage);
    Type(0, "C8");
    dump().BBOk->userClick();
    EXPECT_THAT(Asked(), IsEmpty());
    // Attack stays at 15 from the first part, since only the gold and the number of item 3 change
    // here.
    char_field::Gold.SetNumber(expected, 888);
    ItemRecord held = original.Held(3);
    held.bytes()[0] = 0xC8;
    expected.SetHeld(3, held);
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes()));
    EXPECT_EQ(Find<ui::Edit>("EDGold").text(), "888");
    EXPECT_FALSE(dump().visible());
}

// ---- refills and the busy cursor ----

TEST_F(DumpDialogTest, LoadingAnotherCharacterRefillsAShownDump) {
    OpenOn(kAbilityPage);
    const int fills = desktop.processMessagesCount();
    // A click in the character list refills a shown dump, so grid and character stay together.
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(3));
    ASSERT_TRUE(Loaded(3));
    EXPECT_TRUE(GridShows(grid(), state.Session.Record().span()));
    EXPECT_EQ(grid().Cell(1, 1), "03");
    EXPECT_EQ(desktop.processMessagesCount() - fills, kDataRows);

    // A hidden dialog is not filled: the counter does not move, and the grid keeps the bytes of
    // slot 3 although slot 0 is loaded.
    dump().BBCancel->userClick();
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(0));
    ASSERT_TRUE(Loaded(0));
    EXPECT_FALSE(dump().visible());
    EXPECT_EQ(desktop.processMessagesCount() - fills, kDataRows);
    EXPECT_EQ(grid().Cell(1, 1), "03");
}

TEST_F(DumpDialogTest, FillAndReadBackShowTheHourglassAndTheFillYieldsBeforeEachRow) {
    Unseal();
    // Counted from here, after the unsealing, so the differences below belong to the dump alone.
    const int hourglass = desktop.hourglassCount(), yields = desktop.processMessagesCount();
    OpenOn(kAbilityPage);
    EXPECT_EQ(desktop.hourglassCount() - hourglass, 1);
    EXPECT_EQ(desktop.processMessagesCount() - yields, kDataRows);
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);

    Apply();
    EXPECT_EQ(desktop.hourglassCount() - hourglass, 2);
    // The read-back shows the hourglass but does not yield, so the count still stands at one fill.
    EXPECT_EQ(desktop.processMessagesCount() - yields, kDataRows);
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);

    dump().BBCancel->userClick();
    OpenOnHeld(2);  // the item mode yields as often
    EXPECT_EQ(desktop.hourglassCount() - hourglass, 3);
    // Two fills of 382 yields: an item has bytes for 14 rows only, but its fill goes through the
    // others too, which must end up blank.
    EXPECT_EQ(desktop.processMessagesCount() - yields, 2 * kDataRows);
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);
}

// ---- a fill under way ----

// Runs an action when the fill hands control to the window system before a given row.
class SteppingDesktop : public ui::ScriptedDesktop {
public:
    std::function<void()> onYield;
    void ProcessMessages() override {
        // The counter is raised first, so the action sees the number of the yield it runs in,
        // which is what DuringNextFill compares with.
        ScriptedDesktop::ProcessMessages();
        if (onYield) onYield();
    }
};

// Builds the state, the desktop and the window itself, because these tests need a desktop that can
// act in the middle of a fill. It leaves the window shown with slot 0 loaded and the seal open.
class FillUnderWayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::path save = dir / "save.lde";
        WriteAll(save, SaveOf({Holder(), PlainRecord(3, Cp932("ボブ"))}));
        form_ = std::make_unique<MainWindow>(state, desktop, std::vector<std::filesystem::path>{save});
        desktop.FormCreated(*form_);
        form_->Show();
        original = state.Session.Record();
        // Queued before the click, because the seal asks its question during the click.
        desktop.AnswerMessage(MessageButton::OK);
        Named<ui::SpeedButton>(*form_, "SBSeal").userClick();
        ASSERT_FALSE(state.Catalogue.Sealed());
        // Takes away the seal's question, so that a test later sees only the questions it caused
        // itself.
        desktop.TakeQuestions();
    }
    void TearDown() override {
        EXPECT_THAT(desktop.unexpected(), IsEmpty());
        // An answer still queued would mean that an expected question was not asked.
        EXPECT_EQ(desktop.PendingAnswers(), 0u);
    }
    // Runs `action` once, as the next fill yields before data row `row`.
    void DuringNextFill(int row, std::function<void()> action) {
        // Yields come before the rows, so with row 100 the action runs when rows 1 to 99 are
        // filled and row 100 is not.
        const int at = desktop.processMessagesCount() + row;
        // The lambda outlives this call, so it holds its own copy of the action. It is mutable
        // because done changes inside it.
        desktop.onYield = [this, at, action, done = false]() mutable {
            if (done || desktop.processMessagesCount() != at) return;
            // Set before the action runs, since the action may start a fill of its own and yield
            // again.
            done = true;
            action();
        };
    }
    MainWindow& form() { return *form_; }
    DumpDialog& dump() { return form_->dialogs().Dump(); }

    TempDir dir;
    AppState state;
    SteppingDesktop desktop;
    CharRecord original;

private:
    // Declared last and therefore destroyed first, while the desktop, state and folder it was
    // built on still exist.
    std::unique_ptr<MainWindow> form_;
};

TEST_F(FillUnderWayTest, TheButtonsDoNothingUntilTheFillEnds) {
    Named<ui::TabNotebook>(form(), "TabNote").userSelectPage(kAbilityPage);
    // The checks inside the action would be skipped silently if it did not run, so this flag is
    // asserted afterwards.
    bool ran = false;
    DuringNextFill(100, [&] {
        ran = true;
        EXPECT_EQ(desktop.cursor(), ui::Cursor::HourGlass);
        EXPECT_TRUE(dump().Filling());
        dump().SGDump->userEditCell(1, 1, "C8");  // a row already filled
        // The rows from 100 on are not filled yet, so a read-back at this point would take cells
        // that do not stand for the character.
        dump().BBApply->userClick();
        dump().BBOk->userClick();
        dump().BBCancel->userClick();
        EXPECT_TRUE(dump().visible());
        EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
        EXPECT_FALSE(state.Session.Modified());
    });
    Named<ui::Button>(form(), "BBDump").userClick();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(dump().Filling());
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);
    EXPECT_THAT(desktop.TakeQuestions(), IsEmpty());
    // The fill had passed row 1 and does not return to it, so the typed text stays and the Apply
    // below stores it.
    EXPECT_EQ(dump().SGDump->Cell(1, 1), "C8");
    EXPECT_EQ(dump().SGDump->Cell(8, 382), "CD") << "the fill went on to the end";

    dump().BBApply->userClick();
    // C8 in byte 0 makes the slot number 200.
    EXPECT_EQ(state.Session.Record().SlotNo(), 200);
    EXPECT_TRUE(state.Session.Modified());
}

TEST_F(FillUnderWayTest, ACharacterLoadedMeanwhileIsShownWhole) {
    Named<ui::TabNotebook>(form(), "TabNote").userSelectPage(kAbilityPage);
    // Entry 1 is slot 3. Loading it refills the shown dump, so a second fill starts and ends
    // inside a yield of the first.
    DuringNextFill(100, [&] { Named<ui::ListBox>(form(), "LBCharList").userSelect(1); });
    const int before = desktop.processMessagesCount();
    Named<ui::Button>(form(), "BBDump").userClick();

    ASSERT_EQ(state.Session.Slot(), 3);
    // 100 yields of the first fill and 382 of the second. Had the first gone on afterwards, 282
    // more would follow and its rows would mix two characters.
    EXPECT_EQ(desktop.processMessagesCount() - before, 100 + kDataRows) << "the first fill stops there";
    EXPECT_TRUE(GridShows(*dump().SGDump, state.Session.Record().span()));
    EXPECT_FALSE(dump().Filling());
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);

    const CharRecord loaded = state.Session.Record();
    // The grid stands for the character loaded in between, although the press began with another
    // one, so this read-back asks nothing and changes nothing.
    dump().BBApply->userClick();
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), loaded.bytes()));
    EXPECT_FALSE(state.Session.Modified());
    EXPECT_THAT(desktop.TakeQuestions(), IsEmpty());
}

TEST_F(FillUnderWayTest, APageChangedMeanwhileIsCaughtAtTheReadBack) {
    Named<ui::TabNotebook>(form(), "TabNote").userSelectPage(kAbilityPage);
    // The new page would call for an item, but the fill under way goes on with the character to
    // the last row.
    DuringNextFill(200, [&] { Named<ui::TabNotebook>(form(), "TabNote").userSelectPage(kBelongingsPage); });
    Named<ui::Button>(form(), "BBDump").userClick();
    EXPECT_TRUE(GridShows(*dump().SGDump, state.Session.Record().span())) << "the fill keeps the mode it began with";

    dump().SGDump->userEditCell(1, 1, "C8");
    desktop.AnswerMessage(MessageButton::OK);
    // The page now stands for held items while the grid shows the character, so OK is refused and
    // the dialog stays open.
    dump().BBOk->userClick();
    EXPECT_TRUE(IsRefusal(desktop.TakeQuestions()));
    EXPECT_TRUE(dump().visible());
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
    EXPECT_FALSE(state.Session.Modified());
}

}  // namespace
}  // namespace kova::test

namespace kova::test {
namespace {

// Another character reaches the buffers without the grid being filled again: by the search
// (which refreshes no dialog), or by a click on page 2, whose refresh shows the item buffer
// that still holds the previous character's held item.
TEST_F(DumpDialogTest, AnotherCharacterLoadedSinceTheFillIsNeverWrittenOver) {
    Unseal();
    // Read from the file, because the session's own record is what a read-back might overwrite.
    const CharRecord bob = FileRecord(state.Document.Path(), 3);

    OpenOn(kAbilityPage);
    TypeSearch("ボブ");
    ASSERT_TRUE(Loaded(3));
    // The grid was not refilled by the search, so its cells are those of slot 0; a read-back let
    // through would put them over slot 3's character.
    Type(0, "C8");
    desktop.AnswerMessage(MessageButton::OK);
    Apply();
    EXPECT_TRUE(IsRefusal(Asked()));
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), bob.bytes()));
    EXPECT_FALSE(state.Session.Modified());

    Select(0);
    OpenOnHeld(1);
    Select(3);  // a visible dump is refilled, from the item buffer of アリス
    ASSERT_TRUE(Loaded(3));
    Type(0, "C8");
    desktop.AnswerMessage(MessageButton::OK);
    // This time the grid was filled after the load, but from an item of the other character, so a
    // recent fill alone must not let the read-back go ahead.
    Apply();
    EXPECT_TRUE(IsRefusal(Asked()));
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), bob.bytes()));
}

}  // namespace
}  // namespace kova::test
