// The item pop-up menu PMItem: the states of its entries as it opens, and copy, paste and
// delete of held items through the item clipboard, also from the item table page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "item_table_fixture.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// Page numbers as ShowPage hands them to TabNote. The page showing decides which selection PMItem
// works on: the catalogue's entry on page 4, the line of LBHold on the others.
constexpr int kItemsPage = 4, kBelongingsPage = 2;

// Held 1 (剣11, attack 10) is the weapon, held 3 (剣33, defence 6) the shield; held 2
// (剣22: attack 12, defence 4, strength +2) and held 4 (剣44) are not equipped. The derived
// words match: attack 5 + 10, defence 2 + 6.
CharRecord Holder(int slot) {
    CharRecord r = PlainRecord(slot, Cp932("アリス"));
    r.SetHeld(1, CountingItem(11, 10, 0, {0, 0, 0, 0}, 1));
    r.SetHeld(2, CountingItem(22, 12, 4, {2, 0, 0, 0}, 2));
    r.SetHeld(3, CountingItem(33, 0, 6, {0, 0, 0, 0}, 3));
    r.SetHeld(4, CountingItem(44, 1, 1, {0, 0, 0, 0}, 4));
    // Equip takes the value and then the index, and the value counts held places from 0 while
    // SetHeld counts from 1. So the weapon, index 0, holds 0 for held 1, and the shield, index 1,
    // holds 2 for held 3.
    char_field::Equip.SetNumber(r, 0, 0);
    char_field::Equip.SetNumber(r, 2, 1);
    // Strength 10 gives 10 / 2 = 5 to attack and 10 / 4 = 2 to defence in whole numbers. With 10
    // from 剣11 and 6 from 剣33 that makes 15 and 8, so recomputing the untouched record changes
    // neither word.
    char_field::Attack.SetNumber(r, 15);
    char_field::Deffence.SetNumber(r, 8);
    return r;
}

// Loads Holder's record from slot 0 and opens the seal. `original` keeps the record as loaded; the
// cases build their expected bytes from it by changing the places that a command should touch.
class HeldItemsTest : public ItemsTest {
protected:
    void SetUp() override {
        StartWith(SaveOf({Holder(0), PlainRecord(3, "Bob")}));
        // A fatal failure in SetUp keeps the test body from running, so no case works on a record
        // that was not loaded.
        ASSERT_TRUE(Loaded(0));
        original = state.Session.Record();
        Unseal();  // copy and paste need the seal open
    }
    // Selects held item k's line and chooses a command of PMItem over it.
    void OnHeld(int k, const std::string& item) {
        Find<ui::ListBox>("LBHold").userSelect(k - 1);
        Command(Find<ui::ListBox>("LBHold"), item);
    }
    // Entry k of an equipment box belongs to held place k, with entry 0 ahead of them, so k is
    // used unchanged here although LBHold needs k - 1.
    void ExpectEquipEntries(int k, const std::string& cp932) {
        for (const char* name : {"CBWeapon", "CBShield", "CBHelmet", "CBArmour", "CBMisc"})
            EXPECT_EQ(Find<ui::ComboBox>(name).Entry(k), cp932) << name;
    }

    CharRecord original;
};

// ---- the menu's entries ----

TEST_F(HeldItemsTest, OpensOnTheRightButtonAtThePointAndLeavesTheSelection) {
    Find<ui::ListBox>("LBHold").userSelect(2);
    Find<ui::ListBox>("LBHold").userMouseUp(ui::MouseButton::Left, {37, 41});
    Find<ui::ListBox>("LBHold").userMouseUp(ui::MouseButton::Middle, {37, 41});
    EXPECT_THAT(Asked(), IsEmpty());

    for (const char* name : {"LBHold", "LBItemList"}) {
        // The answer is queued before the click because the menu is asked for during it.
        // Dismissing chooses no entry, so the session must stay unmodified.
        desktop.DismissMenu();
        Find<ui::ListBox>(name).userMouseUp(ui::MouseButton::Right, {37, 41});
        std::vector<ui::Question> asked = Asked();
        ASSERT_THAT(asked, SizeIs(1)) << name;
        EXPECT_EQ(asked[0].kind, ui::Question::Kind::PopupMenu);
        EXPECT_EQ(asked[0].name, "PMItem");
        EXPECT_EQ(asked[0].at, (ui::Point{37, 41}));
    }
    EXPECT_EQ(Find<ui::ListBox>("LBHold").itemIndex(), 2);
    EXPECT_FALSE(state.Session.Modified());
}

struct ItemStates {
    bool copy, paste, remove, edit;
    friend bool operator==(const ItemStates&, const ItemStates&) = default;
};

// GoogleTest finds this overload through the argument's namespace and prints a failed comparison
// as words with 0 or 1 instead of raw bytes.
void PrintTo(const ItemStates& s, std::ostream* os) {
    *os << "copy " << s.copy << " paste " << s.paste << " delete " << s.remove << " edit " << s.edit;
}

// One arrangement of page, selections and seal with the entry states expected for it. Both lists
// can hold a selection at once, which shows whether the page picks the list that counts.
struct PopupCase {
    const char* name;
    int page;
    bool listed;   // the item table listed, its first entry selected
    int heldLine;  // selected line of LBHold, -1 none
    bool sealed;
    ItemStates states;
};

const PopupCase kPopupCases[] = {
    {"ItemsPageEntrySelected", kItemsPage, true, -1, false, {true, false, false, true}},
    {"ItemsPageEntrySelectedSealed", kItemsPage, true, -1, true, {false, false, false, true}},
    // On the item table page a held line counts for nothing.
    {"ItemsPageNothingListed", kItemsPage, false, 2, false, {false, false, false, false}},
    {"ItemsPageNothingListedSealed", kItemsPage, false, 2, true, {false, false, false, false}},
    {"BelongingsLineSelected", kBelongingsPage, false, 2, false, {true, true, true, true}},
    {"BelongingsLineSelectedSealed", kBelongingsPage, false, 2, true, {false, false, true, true}},
    // Off the item table page a catalogue entry counts for nothing.
    {"BelongingsNoLine", kBelongingsPage, true, -1, false, {false, false, false, false}},
    {"BelongingsNoLineSealed", kBelongingsPage, true, -1, true, {false, false, false, false}},
    {"AbilityPageLineSelected", 0, false, 0, false, {true, true, true, true}},
    {"RelationsPageLineSelectedSealed", 3, true, 15, true, {false, false, true, true}},
};

class PopupStateTest : public HeldItemsTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupStateTest, EntriesAreSetAsTheMenuOpens) {
    const PopupCase& c = GetParam();
    if (c.listed) ChooseExe(WriteExe());
    ASSERT_EQ(Find<ui::ListBox>("LBItemList").itemIndex(), c.listed ? 0 : -1);
    if (c.heldLine >= 0) Find<ui::ListBox>("LBHold").userSelect(c.heldLine);
    ASSERT_EQ(Find<ui::ListBox>("LBHold").itemIndex(), c.heldLine);
    // SetSealOpen changes the seal without the click that would ask and list again, so the
    // selections made above still stand when the menu opens.
    SetSealOpen(!c.sealed);
    ShowPage(c.page);

    desktop.DismissMenu();
    // The ability and relations rows open the menu over LBHold as well; the catalogue is clicked
    // on its own page.
    Find<ui::ListBox>(c.page == kItemsPage ? "LBItemList" : "LBHold").userMouseUp(ui::MouseButton::Right, {10, 5});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    const std::vector<ui::MenuItemState>& items = asked[0].items;
    // Fatal, because the states below are read by position 0 to 3. The names are compared too, so
    // that a reordered menu shows up as such.
    ASSERT_THAT(items, SizeIs(4));
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"MItemCopy", "MItemPaste", "MItemDel", "MItemEdit"}));
    EXPECT_EQ((ItemStates{items[0].enabled, items[1].enabled, items[2].enabled, items[3].enabled}), c.states);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupStateTest, ::testing::ValuesIn(kPopupCases), CaseName());

// ---- copy, paste and delete of held items ----

TEST_F(HeldItemsTest, PasteCopiesAllTheBytesOfTheItemAndAsOftenAsWanted) {
    const ItemRecord second = original.Held(2);
    OnHeld(2, "MItemCopy");
    EXPECT_EQ(state.ItemClipboard.bytes(), second.bytes());
    EXPECT_EQ(state.Session.Record().bytes(), original.bytes());
    EXPECT_FALSE(state.Session.Modified());

    OnHeld(5, "MItemPaste");
    // A second paste without another copy shows that pasting does not use up the clipboard.
    OnHeld(6, "MItemPaste");
    // Neither place is equipped: nothing else of the record moves, the derived words neither.
    CharRecord expected = original;
    expected.SetHeld(5, second);
    expected.SetHeld(6, second);
    EXPECT_EQ(state.Session.Record().bytes(), expected.bytes());
    EXPECT_EQ(state.ItemClipboard.bytes(), second.bytes());
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(4), Cp932("  5: 剣22(22)"));
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(5), Cp932("  6: 剣22(22)"));
    EXPECT_EQ(Find<ui::ListBox>("LBHold").itemIndex(), 5);
    ExpectEquipEntries(5, Cp932("剣22"));
    ExpectEquipEntries(6, Cp932("剣22"));
    // 剣22 has attack 12, but in places 5 and 6 it is not equipped, so the field stays at 15.
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "15");
}

TEST_F(HeldItemsTest, PastingOverTheEquippedWeaponKeepsItEquippedAndCountsTheNewItem) {
    OnHeld(2, "MItemCopy");
    OnHeld(1, "MItemPaste");
    EXPECT_EQ(state.Session.Record().Held(1).bytes(), original.Held(2).bytes());
    // Equip names a place and not an item. The 0 goes on meaning held 1, and the pasted 剣22
    // becomes the weapon without a change to this word.
    EXPECT_EQ(char_field::Equip.Number(state.Session.Record(), 0), 0);
    EXPECT_EQ(Find<ui::ComboBox>("CBWeapon").itemIndex(), 1);
    EXPECT_EQ(Find<ui::ComboBox>("CBWeapon").Entry(1), Cp932("剣22"));
    EXPECT_EQ(Find<ui::ComboBox>("CBShield").itemIndex(), 3);
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(0), Cp932("  1: 剣22(22)"));
    // Strength 10 + 2: attack 12 / 2 + 12, defence 12 / 4 + 4 + the shield's 6.
    EXPECT_EQ(char_field::Attack.Number(state.Session.Record()), 18);
    EXPECT_EQ(char_field::Deffence.Number(state.Session.Record()), 13);
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "18");
    EXPECT_EQ(Find<ui::Edit>("EDDeffence").text(), "13");
    // The strength bonus in the grid: 剣11 gave 0, 剣22 gives the +2 that also enters the attack and
    // defence above.
    EXPECT_EQ(Find<ui::StringGrid>("SGProp").Cell(6, 1), "2");
    EXPECT_TRUE(state.Session.Modified());
}

TEST_F(HeldItemsTest, DeleteEmptiesOnlyTheNumberAndTheEquippedShieldStopsCounting) {
    OnHeld(3, "MItemDel");
    // Delete writes -1 as the item number and leaves the remaining bytes, so the expected item is
    // the old one with that word changed. The list goes by the number and shows [なし], although the
    // name is still stored.
    ItemRecord emptied = original.Held(3);
    emptied.SetItemNumber(-1);
    EXPECT_EQ(state.Session.Record().Held(3).bytes(), emptied.bytes());
    EXPECT_EQ(state.Session.Record().Held(3).ItemName(), Cp932("剣33"));
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(2), Cp932("  3: [なし](-1)"));
    EXPECT_EQ(Find<ui::ListBox>("LBHold").itemIndex(), 2);
    ExpectEquipEntries(3, Cp932("[なし]"));
    // The shield word still points at held 3, yet the emptied place adds nothing: defence falls
    // from 8 to the strength share 10 / 4 = 2.
    EXPECT_EQ(char_field::Equip.Number(state.Session.Record(), 1), 2);
    EXPECT_EQ(Find<ui::ComboBox>("CBShield").itemIndex(), 3);
    EXPECT_EQ(char_field::Deffence.Number(state.Session.Record()), 2);
    EXPECT_EQ(Find<ui::Edit>("EDDeffence").text(), "2");
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "15");
    EXPECT_TRUE(state.Session.Modified());

    // The emptied place still carries its bytes, name included, to wherever it is pasted.
    OnHeld(3, "MItemCopy");
    OnHeld(6, "MItemPaste");
    EXPECT_EQ(state.Session.Record().Held(6).bytes(), emptied.bytes());
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(5), Cp932("  6: [なし](-1)"));
    ExpectEquipEntries(6, Cp932("[なし]"));
}

TEST_F(HeldItemsTest, PasteBeforeAnyCopyPutsAnEmptyItemOfZeros) {
    OnHeld(4, "MItemPaste");
    // Before a first copy the clipboard is zeros with the number -1. The number is set separately
    // because 0 is an ordinary item number and would not mark an empty place.
    ItemRecord empty;
    empty.bytes().fill(0);
    empty.SetItemNumber(-1);
    EXPECT_EQ(state.Session.Record().Held(4).bytes(), empty.bytes());
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(3), Cp932("  4: [なし](-1)"));
    ExpectEquipEntries(4, Cp932("[なし]"));
    EXPECT_TRUE(state.Session.Modified());
}

// The menu offers neither copy nor paste while sealed, so choosing them does nothing.
TEST_F(HeldItemsTest, WhileSealedOnlyDeleteRuns) {
    SetSealOpen(false);
    OnHeld(2, "MItemCopy");
    OnHeld(5, "MItemPaste");
    EXPECT_EQ(state.ItemClipboard.ItemNumber(), -1);
    EXPECT_EQ(state.Session.Record().bytes(), original.bytes());
    EXPECT_FALSE(state.Session.Modified());
    // Delete takes nothing from the clipboard and stays enabled with the seal closed, so this time
    // the record changes.
    OnHeld(2, "MItemDel");
    EXPECT_EQ(state.Session.Record().Held(2).ItemNumber(), -1);
    EXPECT_TRUE(state.Session.Modified());
}

// Edits still standing in a page field reach the record before the refill.
TEST_F(HeldItemsTest, PasteAndDeleteGatherThePagesFirst) {
    const std::pair<const char*, std::int32_t> typed[] = {{"MItemPaste", 777}, {"MItemDel", 778}};
    for (const auto& [command, gold] : typed) {
        SCOPED_TRACE(command);
        // The line is selected before the typing, and Command is called directly. OnHeld would
        // select again after it, and the field might then reach the record through that step
        // instead of through the command.
        Find<ui::ListBox>("LBHold").userSelect(7);
        Find<ui::Edit>("EDGold").userFocus();
        Find<ui::Edit>("EDGold").userType(std::to_string(gold));
        Command(Find<ui::ListBox>("LBHold"), command);
        EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), gold);
        // A refill that ran before the fields were gathered would put the old gold back here.
        EXPECT_EQ(Find<ui::Edit>("EDGold").text(), std::to_string(gold));
    }
}

TEST_F(HeldItemsTest, TheClipboardOutlivesPastesAndAChangeOfFile) {
    const ItemRecord second = original.Held(2);
    OnHeld(2, "MItemCopy");
    OnHeld(5, "MItemPaste");

    CharRecord other = PlainRecord(0, Cp932("ジン"));
    const std::filesystem::path otherFile = WriteFile("other.lde", SaveOf({other}));
    // The paste left the session modified, so BBFile asks about discarding before it opens the
    // file dialog. Both answers are queued in advance, and two questions are expected.
    desktop.AnswerMessage(MessageButton::OK);  // discard the paste
    desktop.ChooseFile(otherFile);
    Find<ui::Button>("BBFile").userClick();
    ASSERT_THAT(Asked(), SizeIs(2));
    ASSERT_TRUE(Loaded(0));
    ASSERT_EQ(state.Document.Path(), otherFile);

    OnHeld(1, "MItemPaste");
    // The clipboard lives in AppState beside the session and the document, so loading another
    // file's record leaves it alone.
    EXPECT_EQ(state.Session.Record().Held(1).bytes(), second.bytes());
    EXPECT_EQ(state.ItemClipboard.bytes(), second.bytes());
}

TEST_F(HeldItemsTest, ThePastedItemReachesTheFileByTheWriteBack) {
    OnHeld(2, "MItemCopy");
    OnHeld(5, "MItemPaste");
    OnHeld(4, "MItemDel");
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    ASSERT_THAT(Asked(), SizeIs(1));
    // Read back from disk, so a change that stayed in the session would be missing here.
    const CharRecord inFile = FileRecord(state.Document.Path(), 0);
    EXPECT_EQ(inFile.Held(5).bytes(), original.Held(2).bytes());
    ItemRecord deleted = original.Held(4);
    deleted.SetItemNumber(-1);
    EXPECT_EQ(inFile.Held(4).bytes(), deleted.bytes());
    CharRecord expected = original;
    expected.SetHeld(5, original.Held(2));
    expected.SetHeld(4, deleted);
    EXPECT_EQ(inFile.bytes(), expected.bytes());
    EXPECT_FALSE(state.Session.Modified());
}

// Slot 0 is free, so the list selects nothing; its record is loaded all the same, with a
// stale attack word that a recomputation would change.
TEST_F(HeldItemsTest, WithoutASelectedCharacterNothingIsRecomputedOrRefilled) {
    // Status 0 makes the slot free. A recomputation would give attack 15, so the 77 shows whether
    // one ran.
    CharRecord free = Holder(0);
    char_field::Status.SetNumber(free, 0);
    char_field::Attack.SetNumber(free, 77);
    const std::filesystem::path file = WriteFile("free0.lde", SaveOf({free, PlainRecord(3, "Bob")}));
    desktop.ChooseFile(file);
    Find<ui::Button>("BBFile").userClick();
    ASSERT_THAT(Asked(), SizeIs(1));
    ASSERT_EQ(form().charList().SelectedSlot(), -1);
    ASSERT_EQ(Find<ui::Edit>("EDAttack").text(), "77");
    ASSERT_FALSE(state.Session.Modified());

    // Without a refill the empty pasted item shows its empty name, not "[なし]".
    OnHeld(4, "MItemPaste");
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(3), "  4: (-1)");
    ExpectEquipEntries(4, "");
    EXPECT_TRUE(state.Session.Modified());

    OnHeld(2, "MItemCopy");
    // With a selected character this paste would bring the attack to 18. Here the bytes, the list
    // line and the box entry follow, and the 77 stays.
    OnHeld(1, "MItemPaste");
    EXPECT_EQ(state.Session.Record().Held(1).bytes(), free.Held(2).bytes());
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(0), Cp932("  1: 剣22(22)"));
    EXPECT_EQ(Find<ui::ComboBox>("CBWeapon").Entry(1), Cp932("剣22"));
    OnHeld(3, "MItemDel");
    // Delete puts [なし] into the line even without a refill, unlike the paste above, which showed
    // the item's own empty name.
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(2), Cp932("  3: [なし](-1)"));
    EXPECT_EQ(state.Session.Record().Held(3).ItemNumber(), -1);
    EXPECT_EQ(char_field::Attack.Number(state.Session.Record()), 77);
    // The strength +2 of 剣22, now in the weapon's place, was not added to the record either.
    EXPECT_EQ(state.Session.Record().Ability(6, 1), 0);
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "77");
}

// ---- copy from the item table page ----

class TableCopyTest : public HeldItemsTest {
protected:
    // Adds a listed table to the loaded character of the base SetUp. The listing runs with the
    // seal open, so it covers the full length. The page is shown last because it decides which
    // list PMItem works on.
    void SetUp() override {
        HeldItemsTest::SetUp();
        exe = WriteExe();
        ChooseExe(exe);
        Unseal();
        ShowPage(kItemsPage);
    }
    // Finds the entry by its text, since the left-out records 5 and 150 shift the positions:
    // record 7 stands at 6, record 271 at 269. A missing entry ends this helper but not the
    // calling test.
    void CopyEntryOf(int n) {
        const int index = TableIndexOf(n);
        ASSERT_GE(index, 0) << "record " << n << " is not listed";
        Find<ui::ListBox>("LBItemList").userSelect(index);
        Command(Find<ui::ListBox>("LBItemList"), "MItemCopy");
    }
    std::filesystem::path exe;
};

// Record 5 is left out, so record 7's entry stands at position 6.
TEST_F(TableCopyTest, CopiesTheRecordWhoseNumberTheEntryShows) {
    ASSERT_EQ(TableIndexOf(7), 6);
    CopyEntryOf(7);
    // A copy that took the list position 6 as the record number would have brought the bytes of
    // record 6.
    EXPECT_EQ(state.ItemClipboard.bytes(), TableItem(7).bytes());
    EXPECT_FALSE(state.Session.Modified());

    ShowPage(kBelongingsPage);
    OnHeld(5, "MItemPaste");
    EXPECT_EQ(state.Session.Record().Held(5).bytes(), TableItem(7).bytes());
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(4), Cp932("  5: 品7(7)"));
}

struct UnreadableCase {
    const char* name;
};

class UnreadableTableTest : public TableCopyTest, public ::testing::WithParamInterface<UnreadableCase> {};

// Whatever stops the read, the clipboard keeps the item copied before, and nothing is said.
TEST_P(UnreadableTableTest, ACopyThatCannotReadKeepsTheClipboard) {
    CopyEntryOf(7);
    const std::string kind = GetParam().name;
    std::optional<ForeignLock> lock;
    if (kind == "Removed") {
        std::filesystem::remove(exe);
    } else if (kind == "Locked") {
        // The optional holds the lock until the reset after the copy, so the file is locked during
        // the read.
        lock.emplace(exe);
    } else {
        // The file now ends 100 bytes into record 271.
        std::filesystem::resize_file(exe, kTableAt + ItemRecord::Size * 271 + 100);
    }
    // The list still shows record 271 although the file has changed, so the entry is found and the
    // failure comes at the read. Command accepts one question, the menu itself; a message box
    // would fail there.
    CopyEntryOf(271);
    lock.reset();
    EXPECT_EQ(state.ItemClipboard.bytes(), TableItem(7).bytes());

    ShowPage(kBelongingsPage);
    OnHeld(5, "MItemPaste");
    EXPECT_EQ(state.Session.Record().Held(5).bytes(), TableItem(7).bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableTableTest,
    ::testing::Values(UnreadableCase{"Removed"}, UnreadableCase{"Locked"}, UnreadableCase{"EndsInsideTheRecord"}),
    CaseName());

}  // namespace
}  // namespace kova::test
