// The item dialog "Item": what it loads on each page and with each seal, its cells, the choice
// lists under the coded rows, and what Apply, OK and Cancel write, as the user reaches them
// from the main window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/dump_dialog.h"
#include "dialogs/item_dialog.h"
#include "formats/character_file.h"
#include "formats/item_field_table.h"

namespace kova::test {
namespace {

using kova::test::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Grid rows are field numbers, not word numbers of the record. The tests below pair them by hand:
// row 2 is stored as word 10, row 3 as word 12, row 4 as word 13 and row 32 as word 53.
constexpr int kNameRow = 1, kWeightRow = 2, kType1Row = 3, kType2Row = 4, kAttackRow = 10;
// These four rows share the one list LBEffectPop. The first three are stored as words 44, 45 and
// 46. Rows 26 and 31, just outside the range, open no list.
constexpr int kBattleEffectRow = 27, kDungeonEffectRow = 28, kNormalEffectRow = 29, kEffect4Row = 30;

// The index in the result is the grid row, so it compares directly with Column(1). It uses the
// program's own ItemFieldText, so a wrong format would pass unnoticed here. The literal cells in
// CellsShowLabelsAndValuesCodedRowsInPlainDecimal are what pin the format.
std::vector<std::string> TextsOf(const ItemRecord& item) {
    std::vector<std::string> texts;
    for (int r = 0; r < ItemFieldCount; ++r) texts.push_back(ItemFieldText(item, r));
    return texts;
}

// The helpers reach the dialog through the main window's lists and menu, so a test covers the
// window's part as well. An ASSERT inside a helper returns from that helper alone, and the test
// body runs on after it.
class ItemDialogTest : public DialogTest {
protected:
    ItemDialog& dialog() { return form().dialogs().Item(); }
    ui::StringGrid& grid() { return *dialog().SGItem; }
    // It walks the grid's own row count, not ItemFieldCount, so a row too many or too few fails
    // the comparison with TextsOf.
    std::vector<std::string> Column(int col) {
        std::vector<std::string> texts;
        for (int r = 0; r < grid().rowCount(); ++r) texts.push_back(grid().Cell(col, r));
        return texts;
    }
    // A double click on the list of the page shown: the catalogue on "ｱｲﾃﾑ", else the held items.
    void DoubleClickList() {
        // With any page but kItemsPage shown, the click goes to LBHold. This lets the cases opened
        // from the ability, family and relations pages still work on the held line.
        Find<ui::ListBox>(Find<ui::TabNotebook>("TabNote").pageIndex() == kItemsPage ? "LBItemList" : "LBHold")
            .userDoubleClick();
    }
    void OpenHeld(int k) {
        ShowPage(kBelongingsPage);
        SelectHeld(k);
        DoubleClickList();
        ASSERT_TRUE(dialog().visible());
    }
    // ListExe() has to come first, as the catalogue has no record to select before that. The main
    // window is left on kItemsPage, so a test that goes on with held items must change the page
    // itself.
    void OpenTableRecord(int n) {
        ShowPage(kItemsPage);
        SelectTableRecord(n);
        DoubleClickList();
        ASSERT_TRUE(dialog().visible());
    }
    // Selects the value cell of a row and double-clicks the grid.
    void OpenChoiceList(int row) {
        // The double click opens the list for the selected cell, so the value cell in column 1 is
        // selected first. That selection also hides a list still open for another row.
        ASSERT_TRUE(grid().userSelectCell(1, row));
        grid().userDoubleClick();
    }
    // Comparing this with ElementsAre(list) checks two things at once: the right list is up and
    // the other two are hidden.
    std::vector<ui::ListBox*> ShownLists() {
        std::vector<ui::ListBox*> shown;
        for (ui::ListBox* list : {dialog().LBType1, dialog().LBType2, dialog().LBEffectPop})
            if (list->visible()) shown.push_back(list);
        return shown;
    }
    // "詳細表示" from the item menu over the held items.
    void ChooseItemEdit() {
        // The menu choice is set before the right click, because the click brings up the menu and
        // takes the choice there and then. The menu counts as one question. Asked() hands over
        // what has gathered and starts afresh, so a second call of this helper again finds exactly
        // one.
        desktop.ChooseMenuItem("MItemEdit");
        Find<ui::ListBox>("LBHold").userMouseUp(ui::MouseButton::Right, {10, 5});
        ASSERT_THAT(Asked(), SizeIs(1));
    }
    // The entry is looked up by its whole text, converted from the source's UTF-8 to code page 932
    // as the list holds it. A missing entry gives a negative index and stops here before anything
    // is selected.
    void Pick(ui::ListBox& list, const std::string& utf8Entry) {
        int index = list.IndexOf(Cp932(utf8Entry));
        ASSERT_GE(index, 0) << utf8Entry;
        list.userSelect(index);
    }
};

// ---- what a show loads ----

enum class ShownBefore { None, TableRecord7, Held2 };
enum class Shows { TableRecord9, Held3, Prior };

// The fields are played in order: list the executable, show and cancel the prior item, click the
// held line, select catalogue record 9, remove the executable, seal, turn to the page and
// double-click. The last two fields are what must then be seen.
struct ShowCase {
    const char* name;
    bool listed;
    ShownBefore prior;  // what the dialog showed before (then hidden with Cancel)
    int heldLine;       // line of LBHold clicked for the case, -1 none
    int page;           // the page the dialog is opened from
    bool sealed;
    bool exeGone;  // the executable removed after listing
    Shows shows;
    bool editable;
};

// Two cases show that a show which loads nothing also leaves the grid's state alone. After
// catalogue record 7, an unsealed show on the belongings page stays read-only. After held item 2,
// a sealed show on kItemsPage stays editable, since the seal is not consulted on that page.
const ShowCase kShowCases[] = {
    // On "ｱｲﾃﾑ" the catalogue entry counts, never the held line, and the seal is not consulted.
    {"CatalogueUnsealed", true, ShownBefore::None, 2, kItemsPage, false, false, Shows::TableRecord9, false},
    {"CatalogueSealed", true, ShownBefore::Held2, -1, kItemsPage, true, false, Shows::TableRecord9, false},
    {"HeldItemUnsealed", true, ShownBefore::TableRecord7, 2, kBelongingsPage, false, false, Shows::Held3, true},
    {"HeldItemSealed", false, ShownBefore::None, 2, kBelongingsPage, true, false, Shows::Held3, false},
    {"HeldItemFromTheAbilityPage", false, ShownBefore::None, 2, kAbilityPage, false, false, Shows::Held3, true},
    {"HeldItemFromTheRelationsPageSealed", true, ShownBefore::TableRecord7, 2, kRelationsPage, true, false,
     Shows::Held3, false},
    // Nothing to load: the record and cells stay; only the seal makes the grid read-only.
    {"NoHeldLineKeepsTheCatalogueItemReadOnly", true, ShownBefore::TableRecord7, -1, kBelongingsPage, false, false,
     Shows::Prior, false},
    {"NoHeldLineFirstShowUnsealed", false, ShownBefore::None, -1, kFamilyPage, false, false, Shows::Prior, true},
    {"NoHeldLineFirstShowSealed", false, ShownBefore::None, -1, kBelongingsPage, true, false, Shows::Prior, false},
    {"NothingListedKeepsTheHeldItemEditableThoughSealed", false, ShownBefore::Held2, -1, kItemsPage, true, false,
     Shows::Prior, true},
    {"ExecutableGoneKeepsTheHeldItem", true, ShownBefore::Held2, -1, kItemsPage, true, true, Shows::Prior, true},
};

class ItemDialogShowTest : public ItemDialogTest, public ::testing::WithParamInterface<ShowCase> {};

// Everything starts unsealed with the executable in place, so the prior show can load its item and
// leave an editable grid for a held one. The seal and the removal of the file come last, just
// before the show under test.
TEST_P(ItemDialogShowTest, LoadsByThePageTheSelectionAndTheSeal) {
    const ShowCase& c = GetParam();
    Unseal();
    if (c.listed) ListExe();
    // For a case without a prior show, this is the item as it stood before the dialog was opened
    // at all, and a show that loads nothing must leave it so.
    ItemRecord prior = state.CurrentItem;
    bool filled = false;
    if (c.prior == ShownBefore::TableRecord7) {
        OpenTableRecord(7);
        prior = TableRecord(7);
        filled = true;
    } else if (c.prior == ShownBefore::Held2) {
        OpenHeld(2);
        prior = original.Held(2);
        filled = true;
    }
    // The prior dialog is hidden before the next selections. A visible one would be refreshed by
    // each of them, and the prior item would be gone before the show under test.
    if (c.prior != ShownBefore::None) {
        ASSERT_TRUE(SameBytes(state.CurrentItem.bytes(), prior.bytes()));
        dialog().BBCancel->userClick();
        ASSERT_FALSE(dialog().visible());
    }
    if (c.heldLine >= 0) {
        ShowPage(kBelongingsPage);
        Find<ui::ListBox>("LBHold").userSelect(c.heldLine);
    }
    // Record 9 is selected even where the dialog is then opened from another page. If the dialog
    // took its item from the wrong list, the bytes would show it.
    if (c.listed) {
        ShowPage(kItemsPage);
        SelectTableRecord(9);
    }
    // Entry 9 is still listed and selected at this point, but its record can no longer be read, so
    // held item 2 from the prior show must stay.
    if (c.exeGone) std::filesystem::remove(exe);
    if (c.sealed) Reseal();
    ShowPage(c.page);

    DoubleClickList();

    ASSERT_TRUE(dialog().visible());
    ItemRecord expected = c.shows == Shows::TableRecord9 ? TableRecord(9)
                          : c.shows == Shows::Held3      ? original.Held(3)
                                                         : prior;
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), expected.bytes()));
    // Cells that were never filled are empty strings, not the texts of a blank record, hence the
    // separate check when nothing was loaded before or now.
    if (c.shows != Shows::Prior || filled)
        EXPECT_EQ(Column(1), TextsOf(expected));
    else
        EXPECT_THAT(Column(1), ::testing::Each(std::string()));
    EXPECT_EQ(grid().Editable(), c.editable);
    EXPECT_EQ(grid().HasOption(ui::GridOption::Editing), c.editable);
    // Showing an item is no edit. The character keeps its bytes, including the stored attack,
    // which an Apply would recompute.
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
    EXPECT_FALSE(state.Session.Modified());
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemDialogShowTest, ::testing::ValuesIn(kShowCases), CaseName());

TEST_F(ItemDialogTest, CellsShowLabelsAndValuesCodedRowsInPlainDecimal) {
    Unseal();
    OpenHeld(3);
    ASSERT_EQ(grid().colCount(), 2);
    ASSERT_EQ(grid().rowCount(), 33);
    std::vector<std::string> labels;
    for (int r = 0; r < ItemFieldCount; ++r) labels.push_back(ItemFieldLabel(r));
    EXPECT_EQ(Column(0), labels);
    EXPECT_EQ(grid().Cell(0, 0), Cp932("番号"));
    EXPECT_EQ(grid().Cell(0, kType1Row), Cp932("種別１"));
    EXPECT_EQ(grid().Cell(0, 32), Cp932("非売品"));

    // The first check takes its expected texts from the same formatter the dialog may use; the
    // literals after it fix what the texts must be.
    EXPECT_EQ(Column(1), TextsOf(original.Held(3)));
    EXPECT_EQ(grid().Cell(1, 0), "103");
    EXPECT_EQ(grid().Cell(1, kNameRow), Cp932("道具3"));
    EXPECT_EQ(grid().Cell(1, kWeightRow), "9");
    EXPECT_EQ(grid().Cell(1, kType1Row), "40");  // not "040 指輪"
    EXPECT_EQ(grid().Cell(1, kType2Row), "1");
    EXPECT_EQ(grid().Cell(1, kBattleEffectRow), "5");
    EXPECT_EQ(grid().Cell(1, kDungeonEffectRow), "-1");
}

// ---- the choice lists ----

struct PlaceCase {
    const char* name;
    int row;
    int topRow;   // the grid scrolled so far first
    int list;     // 1 LBType1, 2 LBType2, 3 LBEffectPop
    int height;   // the list's own
    bool tooLow;  // the list would pass the client bottom under the cell
};

// The two dungeon effect cases differ in scrolling alone. With row 18 on top, row 28 stands ten
// rows further down and the 97 pixel list fits under it. With row 14 on top it stands fourteen
// rows down, and the list has to move up.
const PlaceCase kPlaceCases[] = {
    {"Type1UnderItsCell", kType1Row, 0, 1, 196, false},
    {"Type2UnderItsCell", kType2Row, 0, 2, 89, false},
    {"EffectsUnderTheirCell", kDungeonEffectRow, 18, 3, 97, false},
    {"EffectsMovedUpAboveTheClientBottom", kDungeonEffectRow, 14, 3, 97, true},
    {"LastEffectMovedUp", kEffect4Row, 18, 3, 97, true},
};

class ChoiceListPlaceTest : public ItemDialogTest, public ::testing::WithParamInterface<PlaceCase> {};

// The dialog stays sealed in this test, since the lists open whatever the seal.
TEST_P(ChoiceListPlaceTest, OpensUnderTheCellOrEightPixelsAboveTheBottom) {
    const PlaceCase& c = GetParam();
    OpenHeld(2);
    grid().userScrollTo(c.topRow);
    // If the grid could not scroll this far, the cell would stand elsewhere and the case would no
    // longer test the place it names.
    ASSERT_EQ(grid().topRow(), c.topRow);
    OpenChoiceList(c.row);

    ui::ListBox* list = c.list == 1 ? dialog().LBType1 : c.list == 2 ? dialog().LBType2 : dialog().LBEffectPop;
    ASSERT_THAT(ShownLists(), ElementsAre(list));
    const ui::Rect cell = grid().CellRect(1, c.row);
    ASSERT_GT(cell.width, 0) << "the cell is scrolled out of sight";
    // A list that would pass the bottom ends 8 pixels above it: with a height of 97 its top is the
    // client height less 105. Otherwise its top is the cell's lower edge.
    const int top = c.tooLow ? dialog().clientHeight - c.height - 8 : cell.bottom();
    EXPECT_EQ(list->bounds(), (ui::Rect{cell.left, top, cell.width, c.height}));
    // This holds the table to the real geometry. If the dialog or its rows change size, a case
    // whose flag no longer fits fails here by itself, apart from the check of the position.
    EXPECT_EQ(c.tooLow, cell.bottom() + c.height > dialog().clientHeight);
    EXPECT_LE(list->bounds().right(), dialog().clientWidth);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceListPlaceTest, ::testing::ValuesIn(kPlaceCases), CaseName());

// The name's cell takes as many bytes as the record's name field holds before its zero; the
// labels and the numbers have no limit of theirs.
TEST_F(ItemDialogTest, TheNamesCellTakesWhatItsFieldHolds) {
    Unseal();
    OpenHeld(3);
    ASSERT_TRUE(grid().CellMaxLength);
    EXPECT_EQ(grid().CellMaxLength(1, kNameRow), ItemRecord::NameSize - 1);
    // Zero stands for no limit. The label column gives zero too, even in the name's row.
    EXPECT_EQ(grid().CellMaxLength(1, kWeightRow), 0u);
    EXPECT_EQ(grid().CellMaxLength(0, kNameRow), 0u);
    // Typed to the limit, Apply stores the name whole.
    const std::string name = Cp932("ロングソード＋１２３４") + "x";  // 23 bytes
    // Eleven double-byte characters make 22 bytes and the "x" makes 23. The limit therefore counts
    // bytes, not characters, and the stored name must come back without its last byte cut off.
    ASSERT_EQ(name.size(), 23u);
    grid().userSelectCell(1, kNameRow);
    grid().userEditCell(1, kNameRow, name);
    dialog().BBApplyClick();
    EXPECT_EQ(state.Session.Record().Held(3).ItemName(), name);
}

TEST_F(ItemDialogTest, RowsWithoutAListOpenNone) {
    OpenHeld(2);
    // Rows 26 and 31 are the neighbours of the effect rows 27 to 30, so an off-by-one in that
    // range would show here.
    for (int row : {0, kNameRow, kWeightRow, kAttackRow, 26, 31, 32}) {
        OpenChoiceList(row);
        EXPECT_THAT(ShownLists(), IsEmpty()) << "row " << row;
    }
}

struct PickCase {
    const char* name;
    int row;
    int list;  // 1 LBType1, 2 LBType2, 3 LBEffectPop
    const char* entry;
    int word;
    std::int32_t stored;
};

// The code in front of the blank is what gets stored, not the position in the list or the name
// behind it. For example "012 品3" picked in row 28 gives 12 in word 45, and "-01 －" in row 4 gives
// -1 in word 13.
const PickCase kPickCases[] = {
    {"Shield", kType1Row, 1, "010 盾", 12, 10},
    {"LastOfType1", kType1Row, 1, "200 魔法予備", 12, 200},
    {"NoType2", kType2Row, 2, "-01 －", 13, -1},
    {"TwoHanded", kType2Row, 2, "002 両手武器", 13, 2},
    {"NoBattleEffect", kBattleEffectRow, 3, "-01 ---", 44, -1},
    {"DungeonEffectOfAnItem", kDungeonEffectRow, 3, "012 品3", 45, 12},
    {"NormalEffect", kNormalEffectRow, 3, "005 品8", 46, 5},
};

class ChoicePickTest : public ItemDialogTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ChoicePickTest, APickWritesTheWholeEntryAndApplyStoresItsCode) {
    const PickCase& c = GetParam();
    Unseal();
    ListExe();
    // The dialog is opened after the listing because it copies the effect list when it is shown.
    // In the other order LBEffectPop would be empty and the effect cases would find no entry to
    // pick.
    OpenHeld(3);
    OpenChoiceList(c.row);
    ui::ListBox* list = c.list == 1 ? dialog().LBType1 : c.list == 2 ? dialog().LBType2 : dialog().LBEffectPop;
    ASSERT_TRUE(list->visible());

    Pick(*list, c.entry);
    EXPECT_FALSE(list->visible());
    EXPECT_EQ(grid().Cell(1, c.row), Cp932(c.entry));
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes())) << "a pick writes into the cell only";

    dialog().BBApply->userClick();
    // Starting from the held item and changing one word makes the byte comparison cover the rest
    // too: reading the other cells back must not alter anything.
    ItemRecord expected = original.Held(3);
    expected.SetWord(c.word, c.stored);
    EXPECT_TRUE(SameBytes(state.Session.Record().Held(3).bytes(), expected.bytes()));
    EXPECT_EQ(grid().Cell(1, c.row), Cp932(c.entry)) << "Apply does not refill the grid";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoicePickTest, ::testing::ValuesIn(kPickCases), CaseName());

enum class Leave { OtherCell, Apply, Ok, Cancel };

struct LeaveCase {
    const char* name;
    Leave leave;
};

const LeaveCase kLeaveCases[] = {
    {"SelectingAnotherCell", Leave::OtherCell},
    {"Apply", Leave::Apply},
    {"Ok", Leave::Ok},
    {"Cancel", Leave::Cancel},
};

class ChoiceLeaveTest : public ItemDialogTest, public ::testing::WithParamInterface<LeaveCase> {};

// The list marks the cell's value "40" as its entry "040 指輪": writing it would show.
TEST_P(ChoiceLeaveTest, HidesTheOpenListWithoutWriting) {
    // Unsealed, a pick does get written into the cell. Under the seal it would not, and the check
    // that the cell still reads "40" would prove nothing.
    Unseal();
    OpenHeld(3);
    OpenChoiceList(kType1Row);
    ASSERT_TRUE(dialog().LBType1->visible());
    ASSERT_EQ(dialog().LBType1->Entry(dialog().LBType1->itemIndex()), Cp932("040 指輪"));

    switch (GetParam().leave) {
        case Leave::OtherCell: ASSERT_TRUE(grid().userSelectCell(1, kWeightRow)); break;
        case Leave::Apply: dialog().BBApply->userClick(); break;
        case Leave::Ok: dialog().BBOk->userClick(); break;
        case Leave::Cancel: dialog().BBCancel->userClick(); break;
    }

    EXPECT_THAT(ShownLists(), IsEmpty());
    EXPECT_EQ(grid().Cell(1, kType1Row), "40");
    // Apply and OK do store the cells here, so the word stays 40 because the cell was left at
    // "40". With OtherCell and Cancel nothing is stored at all.
    EXPECT_EQ(state.Session.Record().Held(3).Word(12), 40);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceLeaveTest, ::testing::ValuesIn(kLeaveCases), CaseName());

// A list opens with the entry of the cell's value marked, whatever form the value is typed in,
// and the focus in it; a value no entry has marks nothing.
TEST_F(ItemDialogTest, AListOpensWithTheCellsValueMarkedAndTheFocus) {
    // Typing into a cell has no effect while the grid is read-only, so the cases with a typed
    // value need the seal off.
    Unseal();
    OpenHeld(3);
    // The order matters: typed texts stay in the cells from case to case, so the nullptr case of a
    // row must come before the typed ones. Full-width "２０" is read as 20 and marks "020 兜"; 999
    // has no entry and gives index -1.
    const struct {
        int row;
        const char* typed;  // nullptr: as filled
        const char* marked;
    } cases[] = {
        {kType1Row, nullptr, "040 指輪"}, {kType2Row, nullptr, "001 片手武器"}, {kType2Row, "-1", "-01 －"},
        {kType1Row, "010 盾", "010 盾"},  {kType1Row, "２０", "020 兜"},        {kType1Row, "999", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + (c.typed ? c.typed : "filled"));
        if (c.typed) grid().userEditCell(1, c.row, Cp932(c.typed));
        OpenChoiceList(c.row);
        ui::ListBox& list = *dialog().ChoiceListOf(c.row);
        ASSERT_TRUE(list.visible());
        if (c.marked) {
            ASSERT_GE(list.itemIndex(), 0);
            EXPECT_EQ(list.Entry(list.itemIndex()), Cp932(c.marked));
        } else {
            EXPECT_EQ(list.itemIndex(), -1);
        }
        EXPECT_EQ(dialog().activeControl(), &list);
        dialog().CloseChoiceLists(false);
        EXPECT_EQ(dialog().activeControl(), dialog().SGItem) << "the focus goes back to the grid";
    }
}

TEST_F(ItemDialogTest, WhileSealedNoCellIsEditedAndAPickIsNotWrittenYetApplyStoresTheItem) {
    OpenHeld(3);
    ASSERT_TRUE(state.Catalogue.Sealed());
    EXPECT_FALSE(grid().Editable());
    grid().userEditCell(1, kWeightRow, "77");
    EXPECT_EQ(grid().Cell(1, kWeightRow), "9");

    OpenChoiceList(kType1Row);  // it opens whatever the seal
    ASSERT_TRUE(dialog().LBType1->visible());
    Pick(*dialog().LBType1, "010 盾");
    EXPECT_FALSE(dialog().LBType1->visible());
    EXPECT_EQ(grid().Cell(1, kType1Row), "40");

    // The loaded record carries a stored attack of 99 that the rules do not compute. Apply puts
    // back the same item bytes yet recomputes the attack, which is why the record counts as
    // modified although the item has not changed.
    ASSERT_EQ(Find<ui::Edit>("EDAttack").text(), "99");
    dialog().BBApply->userClick();
    EXPECT_TRUE(SameBytes(state.Session.Record().Held(3).bytes(), original.Held(3).bytes()));
    EXPECT_EQ(char_field::Attack.Number(state.Session.Record()), kHolderAttack);
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), std::to_string(kHolderAttack));
    EXPECT_TRUE(state.Session.Modified());
}

TEST_F(ItemDialogTest, TheEffectListIsACopyOfTheMainWindowsTakenAtEachShow) {
    OpenHeld(2);
    EXPECT_THAT(dialog().LBEffectPop->Entries(), IsEmpty()) << "nothing listed yet";

    ListExe();  // sealed: 272 records
    const std::vector<std::string> sealedEffects = {Cp932("005 品8"), Cp932("012 品3"), "-01 ---"};
    ASSERT_EQ(Find<ui::ListBox>("LBEffect").Entries(), sealedEffects);
    EXPECT_THAT(dialog().LBEffectPop->Entries(), IsEmpty()) << "copied at a show only";
    // Selecting a held line while the dialog is up refreshes it, and the refresh takes the copy.
    // The entry marked in the main window's list is not carried over, so the index is -1.
    SelectHeld(4);  // refreshes the shown dialog
    EXPECT_EQ(dialog().LBEffectPop->Entries(), sealedEffects);
    EXPECT_EQ(dialog().LBEffectPop->itemIndex(), -1);

    // Unsealing lists more records and brings a fourth effect into the main window's list. The
    // dialog still holds the three old entries until the menu entry refreshes it.
    Unseal();  // lists all 301 records
    ASSERT_EQ(Find<ui::ListBox>("LBEffect").Count(), 4);
    EXPECT_EQ(dialog().LBEffectPop->Entries(), sealedEffects);
    ChooseItemEdit();
    EXPECT_EQ(dialog().LBEffectPop->Entries(), Find<ui::ListBox>("LBEffect").Entries());
    EXPECT_EQ(dialog().LBEffectPop->Entries().back(), "-01 ---");
}

// ---- Apply, OK and Cancel ----

TEST_F(ItemDialogTest, ApplyStoresTheCellsIntoTheHeldItemAndRefreshesThePages) {
    Unseal();
    OpenHeld(3);
    grid().userEditCell(1, kNameRow, Cp932("名刀"));
    // The number is read past the leading blank, so " 42" is stored as 42. In the last row "1x" is
    // stored as 1.
    grid().userEditCell(1, kWeightRow, " 42");
    grid().userEditCell(1, kType1Row, "10");
    grid().userEditCell(1, 32, "1x");  // the digits before a bad character

    dialog().BBApply->userClick();

    ItemRecord expected = original.Held(3);
    expected.SetItemName(Cp932("名刀"));
    expected.SetWord(10, 42);
    expected.SetWord(12, 10);
    expected.SetWord(53, 1);
    CharRecord record = original;
    record.SetHeld(3, expected);
    // Held item 3 is not the weapon, yet the attack moves from the stored 99 to kHolderAttack: an
    // Apply runs the rules whichever item it writes.
    char_field::Attack.SetNumber(record, kHolderAttack);
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), record.bytes()));
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), expected.bytes()));
    EXPECT_TRUE(state.Session.Modified());
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(2), Cp932("  3: 名刀(103)"));
    EXPECT_EQ(Find<ui::ListBox>("LBHold").itemIndex(), 2);
    EXPECT_EQ(Find<ui::ComboBox>("CBShield").Entry(3), Cp932("名刀"));
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), std::to_string(kHolderAttack));
    EXPECT_EQ(grid().Cell(1, kWeightRow), " 42") << "the typed texts stay until the next fill";
    EXPECT_TRUE(dialog().visible());
}

TEST_F(ItemDialogTest, ApplyToTheWeaponRecomputesTheAttack) {
    Unseal();
    OpenHeld(1);
    grid().userEditCell(1, kAttackRow, "20");
    dialog().BBOk->userClick();
    EXPECT_FALSE(dialog().visible());
    EXPECT_EQ(state.Session.Record().Held(1).ItemAttack(), 20);
    // The typed 20 is the item's own attack; the character's total of 25 has to come from the
    // rules, so a plain copy of the cell would fail.
    EXPECT_EQ(char_field::Attack.Number(state.Session.Record()), 25);
    EXPECT_EQ(Find<ui::Edit>("EDAttack").text(), "25");
    EXPECT_TRUE(state.Session.Modified());
}

// A value typed into a page field and not yet left (the focus stays in the main window while
// the dialog's button is pressed) reaches the record before the refill, with the item.
TEST_F(ItemDialogTest, ApplyKeepsAValueTypedIntoAPageFieldNotYetLeft) {
    Unseal();
    OpenHeld(3);
    // The first round presses Apply with the field's page shown, the second after turning to
    // another page. Each round types its own gold and weight, so the second cannot pass on values
    // left from the first.
    for (int page : {kAbilityPage, kBelongingsPage}) {
        SCOPED_TRACE(page);
        ShowPage(kAbilityPage);
        Find<ui::Edit>("EDGold").userFocus();
        const std::string gold = page == kAbilityPage ? "777" : "888";
        Find<ui::Edit>("EDGold").userType(gold);
        ShowPage(page);
        grid().userEditCell(1, kWeightRow, page == kAbilityPage ? "41" : "42");

        dialog().BBApply->userClick();

        EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), std::stoi(gold));
        EXPECT_EQ(Find<ui::Edit>("EDGold").text(), gold);
        EXPECT_EQ(state.Session.Record().Held(3).Word(10), page == kAbilityPage ? 41 : 42);
        EXPECT_TRUE(state.Session.Modified());
    }
    // The expected record starts from the original and takes only the second round's values, 888
    // and 42, and the recomputed attack. Anything that the two refills wrote back wrongly would
    // show as a differing byte.
    CharRecord expected = original;
    ItemRecord item = original.Held(3);
    item.SetWord(10, 42);
    expected.SetHeld(3, item);
    char_field::Gold.SetNumber(expected, 888);
    char_field::Attack.SetNumber(expected, kHolderAttack);
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes())) << "nothing else moved";
}

// The grid follows the character's notice only where it shows the item as it now stands: the
// character's other edits leave what was typed into it, an undo shows the item as it stood.
TEST_F(ItemDialogTest, TheGridKeepsItsTypingThroughOtherEditsAndAnUndoShowsTheItemAgain) {
    Unseal();
    OpenHeld(3);
    const std::string weight = grid().Cell(1, kWeightRow);
    grid().userEditCell(1, kWeightRow, "41");
    ShowPage(kAbilityPage);
    TypeAndLeave(Find<ui::Edit>("EDGold"), "777");
    TypeAndLeave(Find<ui::Edit>("EDName"), Cp932("ミナ"));
    ShowPage(kBelongingsPage);
    EXPECT_EQ(grid().Cell(1, kWeightRow), "41") << "the character's edits keep the dialog's typing";

    // Two steps stand in the history, the gold and then the name. One Ctrl+Z takes back the name
    // alone, so the gold is still 777 below. The weight typed into the grid was no step, but the
    // refill that follows an undo drops it.
    ASSERT_TRUE(form().userKeyDown(form().activeControl(), 'Z', ui::ShiftState{false, true, false}));
    EXPECT_EQ(grid().Cell(1, kWeightRow), weight) << "the undo shows held item 3 as it stands";
    dialog().BBApply->userClick();
    EXPECT_EQ(state.Session.Record().Held(3), original.Held(3)) << "and its Apply stores that";
    EXPECT_EQ(char_field::Gold.Number(state.Session.Record()), 777);
    EXPECT_THAT(Asked(), IsEmpty());
}

// Slot 3's derived words are current and its held places empty: the refill changes no field,
// so only Apply itself can mark the record modified.
TEST_F(ItemDialogTest, ApplyMarksModifiedThoughThePagesShowNoChange) {
    Select(3);
    const CharRecord bob = state.Session.Record();
    Unseal();
    OpenHeld(2);
    grid().userEditCell(1, kWeightRow, "5");
    dialog().BBApply->userClick();
    ItemRecord expected = bob.Held(2);
    expected.SetWord(10, 5);
    // Its varied name field has no zero; stored back, the shown text gets one.
    expected.SetItemName(bob.Held(2).ItemName());
    // This makes sure the case can tell the two apart: the closing zero lands in byte 27, so a
    // name stored back must differ there from the bytes as loaded.
    ASSERT_NE(expected.bytes()[27], bob.Held(2).bytes()[27]);
    EXPECT_TRUE(SameBytes(state.Session.Record().Held(2).bytes(), expected.bytes()));
    // A weight of 5 does not make the place an item: the line still shows it as empty with number
    // -1.
    EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(1), Cp932("  2: [なし](-1)"));
    EXPECT_TRUE(state.Session.Modified());
}

enum class Button { Apply, Ok };

struct ApplyCase {
    const char* name;
    Button button;
    int heldLine;  // clicked before going to "ｱｲﾃﾑ", -1 none
    int page;      // the page when the button is pressed
    int into;      // the held item written, 0 none
};

const ApplyCase kApplyCases[] = {
    {"ApplyOnTheItemPageWritesNothing", Button::Apply, 4, kItemsPage, 0},
    {"OkOnTheItemPageOnlyHides", Button::Ok, 4, kItemsPage, 0},
    {"ApplyOnTheBelongingsPage", Button::Apply, 4, kBelongingsPage, 5},
    {"OkOnTheAbilityPage", Button::Ok, 4, kAbilityPage, 5},
    {"ApplyWithoutAHeldLine", Button::Apply, -1, kBelongingsPage, 0},
};

class ItemApplyTest : public ItemDialogTest, public ::testing::WithParamInterface<ApplyCase> {};

// A catalogue item is shown, read-only; what the buttons write depends on the page and the
// held line at the moment they are pressed.
TEST_P(ItemApplyTest, WritesTheShownItemIntoTheHeldLineSelectedWhenPressed) {
    const ApplyCase& c = GetParam();
    Unseal();
    ListExe();
    if (c.heldLine >= 0) {
        ShowPage(kBelongingsPage);
        Find<ui::ListBox>("LBHold").userSelect(c.heldLine);
    }
    OpenTableRecord(7);
    ASSERT_FALSE(grid().Editable());
    // Turning the page does not refresh the dialog, so it still shows catalogue record 7 when the
    // button is pressed. The check of CurrentItem below depends on that.
    ShowPage(c.page);

    (c.button == Button::Apply ? dialog().BBApply : dialog().BBOk)->userClick();

    EXPECT_EQ(dialog().visible(), c.button == Button::Apply);
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), TableRecord(7).bytes()));
    CharRecord expected = original;
    if (c.into > 0) {
        expected.SetHeld(c.into, TableRecord(7));
        // The attack is expected to change only where an item is written. Without a write the
        // stored value must stay as loaded, so no rules may run.
        char_field::Attack.SetNumber(expected, kHolderAttack);
    }
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), expected.bytes()));
    EXPECT_EQ(state.Session.Modified(), c.into > 0);
    if (c.into > 0) {
        EXPECT_EQ(Find<ui::ListBox>("LBHold").Entry(c.into - 1), Cp932("  5: 品7(7)"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemApplyTest, ::testing::ValuesIn(kApplyCases), CaseName());

TEST_F(ItemDialogTest, CancelLeavesEverythingAndTheNextShowRefills) {
    Unseal();
    OpenHeld(3);
    grid().userEditCell(1, kNameRow, Cp932("名刀"));
    grid().userEditCell(1, kAttackRow, "50");
    dialog().BBCancel->userClick();

    EXPECT_FALSE(dialog().visible());
    // Typed texts live in the cells until an Apply, so CurrentItem still has the loaded bytes
    // after Cancel.
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), original.Held(3).bytes()));
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
    EXPECT_FALSE(state.Session.Modified());

    // The held line is still selected, so the double click loads the same item again, and the
    // refill replaces the name and attack typed before.
    DoubleClickList();
    EXPECT_TRUE(dialog().visible());
    EXPECT_EQ(Column(1), TextsOf(original.Held(3)));
}

// ---- Apply never writes a held item's grid over what has changed since ----

enum class Meanwhile { AnotherCharacter, SameCharacterAgain, Paste, Delete, Import, DumpReadBack };

struct StaleCase {
    const char* name;
    Meanwhile meanwhile;
    bool ok;  // OK instead of Apply
    bool refused;
};

// What decides is whether the held item is still the one the grid was filled from, not whether
// something happened in between. Choosing another character and coming back changes nothing about
// the item, so that Apply goes through.
const StaleCase kStaleCases[] = {
    {"AnotherCharacterChosen", Meanwhile::AnotherCharacter, false, true},
    {"AnotherCharacterChosenWithOk", Meanwhile::AnotherCharacter, true, true},
    {"APasteOverTheLine", Meanwhile::Paste, false, true},
    {"ADeleteOfTheLine", Meanwhile::Delete, true, true},
    {"AnImportOverTheCharacter", Meanwhile::Import, false, true},
    // The same record read again, or a dump read-back the grid was refilled from, is what the
    // grid stands for.
    {"TheSameCharacterReadAgain", Meanwhile::SameCharacterAgain, false, false},
    {"ADumpReadBackRefillsTheGrid", Meanwhile::DumpReadBack, false, false},
};

class ItemStaleTest : public ItemDialogTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(ItemStaleTest, ApplyWritesOnlyIntoTheHeldItemTheGridWasFilledFrom) {
    const StaleCase& c = GetParam();
    Unseal();
    if (c.meanwhile == Meanwhile::Paste) {
        ShowPage(kBelongingsPage);
        SelectHeld(1);
        desktop.ChooseMenuItem("MItemCopy");
        Find<ui::ListBox>("LBHold").userMouseUp(ui::MouseButton::Right, {10, 5});
    }
    OpenHeld(3);
    grid().userEditCell(1, kWeightRow, "77");
    switch (c.meanwhile) {
        case Meanwhile::AnotherCharacter: Select(3); break;
        // The typed 77 outlives both loads: it is not typed again here, and the check below
        // expects Apply to store it.
        case Meanwhile::SameCharacterAgain:
            Select(3);
            Select(0);
            break;
        case Meanwhile::Paste:
            desktop.ChooseMenuItem("MItemPaste");
            Find<ui::ListBox>("LBHold").userMouseUp(ui::MouseButton::Right, {10, 5});
            break;
        case Meanwhile::Delete:
            desktop.ChooseMenuItem("MItemDel");
            Find<ui::ListBox>("LBHold").userMouseUp(ui::MouseButton::Right, {10, 5});
            break;
        case Meanwhile::Import: {
            // The imported record differs from the original in held item 3 alone, so the refusal
            // can be traced to the item and not to a different character.
            CharRecord other = original;
            other.SetHeld(3, HeldItem(9));
            ProfileBlock profile;
            ASSERT_EQ(WriteCharacterFile(dir.path() / "in.chr", other, profile), FileError::None);
            // The handler for the profile dialog and the answer to the message are both set up
            // before the drop, which runs the whole import in one call.
            desktop.RunModalWith([](ui::Form& profileDialog) {
                static_cast<ui::Button*>(profileDialog.Find("BBOk"))->userClick();
                return ui::ModalResult::None;
            });
            desktop.AnswerMessage(ui::MessageButton::OK);
            form().userDropFiles({dir.path() / "in.chr"});
            ASSERT_EQ(state.Session.Record().Held(3), HeldItem(9));
            break;
        }
        case Meanwhile::DumpReadBack:
            Find<ui::Button>("BBDump").userClick();
            form().dialogs().Dump().SGDump->userEditCell(1, 1, "C8");  // the item's first byte
            form().dialogs().Dump().BBApply->userClick();
            ASSERT_EQ(state.Session.Record().Held(3).bytes()[0], 0xC8);
            grid().userEditCell(1, kWeightRow, "77");  // the refill showed the dump's bytes
            break;
    }
    (void)Asked();
    // The state is taken after the step in between, and the questions that step raised have been
    // read off first. What follows then belongs to the button alone.
    const CharRecord before = state.Session.Record();
    const bool modifiedBefore = state.Session.Modified();
    // The answer is prepared only where a refusal is expected; in the other cases the button must
    // not bring up any message.
    if (c.refused) desktop.AnswerMessage(ui::MessageButton::OK);

    (c.ok ? dialog().BBOk : dialog().BBApply)->userClick();

    std::vector<ui::Question> asked = Asked();
    if (c.refused) {
        ASSERT_THAT(asked, SizeIs(1));
        EXPECT_TRUE(IsInformation(asked[0], "アイテムを表示した後にキャラ、持ち物の選択かデータが変わったため、"
                                            "書き込みませんでした。\r\n詳細表示を開き直してください。"));
        EXPECT_EQ(state.Session.Record(), before);
        EXPECT_EQ(state.Session.Modified(), modifiedBefore);
        EXPECT_TRUE(dialog().visible()) << "OK stays open on a refusal";
    } else {
        EXPECT_THAT(asked, IsEmpty());
        EXPECT_EQ(state.Session.Record().Held(3).Word(10), 77);
        // The comparison starts from the record after the step in between, so in the dump case the
        // changed first byte must survive the Apply along with the new weight.
        ItemRecord expected = before.Held(3);
        expected.SetWord(10, 77);
        EXPECT_TRUE(SameBytes(state.Session.Record().Held(3).bytes(), expected.bytes())) << "nothing else of the item";
        EXPECT_TRUE(state.Session.Modified());
        // A second Apply stands on what the first wrote.
        grid().userEditCell(1, kWeightRow, "78");
        dialog().BBApply->userClick();
        EXPECT_THAT(Asked(), IsEmpty());
        EXPECT_EQ(state.Session.Record().Held(3).Word(10), 78);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemStaleTest, ::testing::ValuesIn(kStaleCases), CaseName());

// ---- how the main window opens and refreshes it ----

TEST_F(ItemDialogTest, ASingleClickNeverOpensItAndRefreshesOnlyAShownOne) {
    ShowPage(kBelongingsPage);
    SelectHeld(2);
    // A single click before the first opening must not even create the dialog, so this asks the
    // dialogs' holder and does not call dialog().
    EXPECT_FALSE(form().dialogs().HasItemDialog());

    OpenHeld(2);
    dialog().BBCancel->userClick();
    // The hidden dialog must ignore this selection: CurrentItem and the cells stay at held item 2
    // until the next double click loads item 4.
    SelectHeld(4);
    EXPECT_FALSE(dialog().visible());
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), original.Held(2).bytes()));
    EXPECT_EQ(Column(1), TextsOf(original.Held(2)));

    DoubleClickList();
    ASSERT_TRUE(dialog().visible());
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), original.Held(4).bytes()));
    SelectHeld(1);
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), original.Held(1).bytes()));
    EXPECT_EQ(Column(1), TextsOf(original.Held(1)));

    // The catalogue shares the event.
    ListExe();
    // The dialog is still open from the held items. A selection in the catalogue therefore
    // refreshes it with record 8 and turns the grid read-only.
    ShowPage(kItemsPage);
    SelectTableRecord(8);
    EXPECT_TRUE(SameBytes(state.CurrentItem.bytes(), TableRecord(8).bytes()));
    EXPECT_EQ(Column(1), TextsOf(TableRecord(8)));
    EXPECT_FALSE(grid().Editable());
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
}

TEST_F(ItemDialogTest, TheMenuEntryOpensItAndRefreshesAShownOneBringingItToTheFront) {
    Unseal();
    ShowPage(kBelongingsPage);
    SelectHeld(3);
    ChooseItemEdit();
    ASSERT_TRUE(dialog().visible());
    EXPECT_EQ(Column(1), TextsOf(original.Held(3)));
    EXPECT_TRUE(grid().Editable());

    // Typed texts and the grid's state stand until a refresh, which the entry runs.
    grid().userEditCell(1, kWeightRow, "77");
    // Sealing does not reach into the open grid. It stays editable until the menu entry refreshes
    // the dialog, which puts the weight back to "9" and applies the seal.
    Reseal();
    EXPECT_TRUE(grid().Editable());
    // The dialog is visible both before and after, so the count of its requests to come to the
    // front is compared to show that the entry raised it again.
    const int front = dialog().frontRequests();
    ChooseItemEdit();
    EXPECT_TRUE(dialog().visible());
    EXPECT_GT(dialog().frontRequests(), front);
    EXPECT_EQ(grid().Cell(1, kWeightRow), "9");
    EXPECT_FALSE(grid().Editable());

    // A double click refreshes the same way.
    Unseal();
    grid().userEditCell(1, kWeightRow, "77");  // read-only: nothing happens
    // Unsealing alone left the grid read-only; this refresh is what makes it editable again.
    DoubleClickList();
    EXPECT_TRUE(grid().Editable());
    EXPECT_TRUE(SameBytes(state.Session.Record().bytes(), original.bytes()));
}

}  // namespace
}  // namespace kova::test
