// The window "一覧表" driven through the main window: opened by Ctrl+L and the character menu,
// a row's double click or Enter going to its character as a click in the list does, the table
// following the save after every write and when activated, the heading's menu, the CSV through
// the save dialog, and the grid growing with the window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/table_dialog.h"
#include "harness.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ui::MessageButton;

// Checks that the table and the main window work on one document and one session: going to a row
// loads its character in the main window, and what is written there appears in the table. SetUp
// opens the names save, and a test gets the table through OpenByKeys. Grid row 0 holds the
// headings, so row r of the table's data is grid row r + 1, a shift the helpers make when they
// turn a slot into a row. As in the main window's other tests, answers are queued before the
// action and Asked() takes what came up.
class TableWindowTest : public MainWindowTest {
protected:
    // Slots 0 to 4, 6, 7 and 12 are occupied and slot 0 is loaded when a test begins.
    void SetUp() override { StartWith(NamesSave()); }

    // TableIfMade is asked after the key press, because the window comes into being the first time
    // it is wanted. Later calls show the same object again, so a reference from an earlier call
    // stays good.
    TableDialog& OpenByKeys(ui::Control* focused = nullptr) {
        EXPECT_TRUE(PressKey(focused, 'L', {.ctrl = true}));
        TableDialog* table = form().dialogs().TableIfMade();
        EXPECT_NE(table, nullptr);
        return *table;
    }
    // The slot numbers of the grid's rows, top first, as the player reads them.
    static std::vector<std::string> SlotColumn(const TableDialog& table) {
        std::vector<std::string> slots;
        // Starts at 1 to leave out the heading; rowCount() includes it, so eight characters make
        // nine rows.
        for (int row = 1; row < table.SGTable->rowCount(); ++row) slots.push_back(table.SGTable->Cell(0, row));
        return slots;
    }
    // Finds the cell by slot and heading instead of by position, since sorting moves rows and the
    // headings' menu moves columns. For slot 6 in slot order, RowOfSlot gives 5 and the cell is in
    // grid row 6.
    static std::string CellOf(const TableDialog& table, int slot, const char* utf8Heading) {
        const int row = table.table().RowOfSlot(slot) + 1;
        // Compares with Words and not with the heading cell, whose text gains an arrow when the
        // column is sorted, as in "名前 ▲".
        for (int col = 0; col < table.SGTable->colCount(); ++col)
            if (Cp932ToUtf8(table.table().Words(col)) == utf8Heading) return Cp932ToUtf8(table.SGTable->Cell(col, row));
        // Returned as text so that a test can expect a column to be gone.
        return "(no column)";
    }
    // Returns void because ASSERT_TRUE may be used only in functions that do.
    static void SelectRowOf(TableDialog& table, int slot) {
        ASSERT_TRUE(table.SGTable->userSelectCell(1, table.table().RowOfSlot(slot) + 1));
    }
};

TEST_F(TableWindowTest, CtrlLAnywhereAndTheMenusLastEntryShowOneRowPerOccupiedSlot) {
    // The key is pressed with an edit field focused, which must not swallow it.
    TableDialog& table = OpenByKeys(&Find<ui::Edit>("EDGold"));
    EXPECT_TRUE(table.visible());
    // Not modal, so the main window can be used while the table is open.
    EXPECT_FALSE(table.modal());
    EXPECT_EQ(table.name(), "TForm6");
    EXPECT_EQ(table.borderStyle, ui::BorderStyle::Sizeable);
    EXPECT_EQ(Cp932ToUtf8(table.caption()), "一覧表 - ");
    EXPECT_EQ(table.captionPath(), state.Document.Path());
    EXPECT_THAT(SlotColumn(table), ElementsAre("0", "1", "2", "3", "4", "6", "7", "12"));
    EXPECT_EQ(CellOf(table, 3, "名前"), "ガブリエルローズ");
    // The expected number is read from the file on disk and not from the session, which holds slot
    // 0.
    EXPECT_EQ(CellOf(table, 12, "お金"),
              std::to_string(char_field::Gold.Number(FileRecord(state.Document.Path(), 12))));
    // Hidden first, so that the menu entry has something to do when it shows the window again.
    table.Hide();

    const ui::PopupMenu* menu = form().FindMenu("PMChar");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Items().back()->name(), "MTable");
    EXPECT_EQ(Cp932ToUtf8(menu->Items().back()->caption()), "一覧表");
    ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MTable");
    EXPECT_TRUE(table.visible());
    EXPECT_EQ(form().dialogs().TableIfMade(), &table);  // made once
    EXPECT_THAT(Asked(), SizeIs(1));                    // the menu, and no message
}

TEST_F(TableWindowTest, ADoubleClickOrEnterOnARowLoadsThatCharacterAndTheRowIsMarked) {
    TableDialog& table = OpenByKeys();
    SelectRowOf(table, 6);
    table.SGTable->userDoubleClick();
    EXPECT_TRUE(Loaded(6));
    EXPECT_EQ(SelectedEntry(), EntryIndexOf(6));
    // Calling an empty std::function throws, so the test stops here if the grid was given no
    // callback.
    ASSERT_TRUE(table.SGTable->DecorateCell);
    const int row6 = table.table().RowOfSlot(6) + 1;
    // The marked row is told by its background; the row above, slot 4, must have none.
    EXPECT_TRUE(table.SGTable->DecorateCell(2, row6).background.has_value());
    EXPECT_FALSE(table.SGTable->DecorateCell(2, row6 - 1).background.has_value());

    SelectRowOf(table, 12);
    // The key goes to the table window with its grid as the focused control.
    EXPECT_TRUE(table.userKeyDown(table.SGTable, ui::key::Return, {}));
    EXPECT_TRUE(Loaded(12));
    // row6 is still the row of slot 6, as nothing was sorted in between; the mark has moved on
    // with the loaded character.
    EXPECT_FALSE(table.SGTable->DecorateCell(0, row6).background.has_value());
    EXPECT_TRUE(table.SGTable->DecorateCell(0, table.table().RowOfSlot(12) + 1).background.has_value());
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(TableWindowTest, WithEditsTheDiscardQuestionComesFirstAndCancelKeepsThem) {
    TableDialog& table = OpenByKeys();
    // Edits slot 0, so going to slot 2 would lose something.
    EditCharacter();
    SelectRowOf(table, 2);
    desktop.AnswerMessage(MessageButton::Cancel);
    table.SGTable->userDoubleClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_TRUE(IsDiscardQuestion(asked[0]));
    // After Cancel both the character and its edits are still there, though the grid's selection
    // is already on slot 2.
    EXPECT_TRUE(Loaded(0));
    EXPECT_TRUE(state.Session.Modified());

    // The row of slot 2 is still selected, so the same double click is simply tried again with the
    // other answer.
    desktop.AnswerMessage(MessageButton::OK);
    table.SGTable->userDoubleClick();
    // at() throws if no question came up, where [] would read past the end.
    EXPECT_TRUE(IsDiscardQuestion(Asked().at(0)));
    EXPECT_TRUE(Loaded(2));
    // The row of the character being edited asks nothing and keeps its edits.
    EditCharacter();
    table.SGTable->userDoubleClick();
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_TRUE(state.Session.Modified());
}

TEST_F(TableWindowTest, AHeadingClickSortsAndTheFindFieldKeepsTheRowsThatHoldTheText) {
    TableDialog& table = OpenByKeys();
    table.SGTable->userClickFixedCell(1, 0);  // 名前
    EXPECT_EQ(Cp932ToUtf8(table.SGTable->Cell(1, 0)), "名前 ▲");
    // Alan comes before the kana names, and アリサ before アリス because サ sorts before ス.
    EXPECT_THAT(SlotColumn(table), ElementsAre("4", "2", "0", "3", "7", "12", "1", "6"));
    table.SGTable->userClickFixedCell(1, 0);
    EXPECT_EQ(Cp932ToUtf8(table.SGTable->Cell(1, 0)), "名前 ▼");
    // Not the first order reversed: the two named ケン, slots 7 and 12, compare equal and stay in
    // slot order both ways.
    EXPECT_THAT(SlotColumn(table), ElementsAre("6", "1", "7", "12", "3", "0", "2", "4"));

    table.EDTableFind->userType(Cp932("ケ"));
    EXPECT_THAT(SlotColumn(table), ElementsAre("7", "12"));
    // Rows shown, then characters in the save.
    EXPECT_EQ(Cp932ToUtf8(table.LabelCount->caption()), "2 / 8 人");
    // Enter in the field goes to the character found first.
    EXPECT_TRUE(table.userKeyDown(table.EDTableFind, ui::key::Return, {}));
    EXPECT_TRUE(Loaded(7));
    // Clearing the field brings the other rows back.
    table.EDTableFind->userType("");
    EXPECT_THAT(SlotColumn(table), SizeIs(8));
    EXPECT_EQ(table.SelectedSlot(), 7);  // the row selected stays selected
}

TEST_F(TableWindowTest, TheHeadingsMenuAddsAndRemovesColumnsAndOpensOnTheHeadingAlone) {
    TableDialog& table = OpenByKeys();
    const ui::Rect heading = table.SGTable->CellRect(2, 0);
    // The choice is queued first, because the menu opens and takes it within the mouse click.
    desktop.ChooseMenuItem("MTableColLife");
    // Three pixels in from the corner, to be inside the cell and not on its edge.
    table.SGTable->userMouseUp(ui::MouseButton::Right, {heading.left + 3, heading.top + 3});
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].name, "PMTableColumns");
    // The recorded check marks are those from before the choice took effect, so the column about
    // to be added is still unchecked.
    for (const ui::MenuItemState& item : asked[0].items) {
        if (item.name == "MTableColName" || item.name == "MTableColStay") {
            EXPECT_TRUE(item.checked) << item.name;
        }
        if (item.name == "MTableColLife") {
            EXPECT_FALSE(item.checked);
        }
    }
    EXPECT_EQ(CellOf(table, 0, "寿命"), std::to_string(char_field::Life.Number(FileRecord(state.Document.Path(), 0))));
    EXPECT_EQ(table.SGTable->colCount(), 12);

    desktop.ChooseMenuItem("MTableColName");
    table.SGTable->userMouseUp(ui::MouseButton::Right, {heading.left + 3, heading.top + 3});
    EXPECT_EQ(CellOf(table, 0, "名前"), "(no column)");
    // Takes the question of the second menu away, so that the check at the end sees just the click
    // on a cell.
    Asked();
    // Row 3 is a row of data: the same right click there must open no menu.
    const ui::Rect cell = table.SGTable->CellRect(2, 3);
    table.SGTable->userMouseUp(ui::MouseButton::Right, {cell.left + 3, cell.top + 3});
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(TableWindowTest, TheTableShowsTheFilesValuesAfterEveryWriteAndAnotherProgramsWhenActivated) {
    TableDialog& table = OpenByKeys();
    // A write-back.
    Find<ui::Edit>("EDName").userFocus();
    Find<ui::Edit>("EDName").userType(Cp932("ミナ"));
    desktop.AnswerMessage(MessageButton::OK);
    Find<ui::Button>("BBSave").userClick();
    Asked();
    // The table is not activated in between; the write itself has to refresh it.
    EXPECT_EQ(CellOf(table, 0, "名前"), "ミナ");

    // An exchange of slots 0 and 1, with slot 1 kept.
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(1));
    ChooseFromCharMenu(Find<ui::ListBox>("LBCharList"), "MKeep");
    // Slot 1 now lies in the list of kept characters. With slot 0 selected on one side and that
    // kept entry on the other, both partners of the exchange are set.
    Find<ui::ListBox>("LBCharList").userSelect(EntryIndexOf(0));
    Find<ui::ListBox>("LBKeep").userSelect(0);
    // Both answers wait for the right click below, which opens the menu; the item chosen there
    // then brings up the message.
    desktop.ChooseMenuItem("MExchange");
    desktop.AnswerMessage(MessageButton::OK);  // the exchange's message
    Find<ui::ListBox>("LBCharList").userMouseUp(ui::MouseButton::Right, {10, 5});
    Asked();
    // The name ミナ written above moves to slot 1 and ボブ comes to slot 0, so the table follows both
    // records.
    EXPECT_EQ(CellOf(table, 0, "名前"), "ボブ");
    EXPECT_EQ(CellOf(table, 1, "名前"), "ミナ");

    // Another program's change shows when the window is activated again, not before.
    ChangeInFile(4);
    // The expected text comes from the unchanged fixture, which shows that the table still has the
    // old value while the file has the new one.
    EXPECT_EQ(CellOf(table, 4, "称号"), Cp932ToUtf8(char_field::NickName.Text(RecordAt(NamesSave(), 4))));
    table.userActivate();
    EXPECT_EQ(CellOf(table, 4, "称号"), "changed");

    // Hidden, it shows the changes when it is shown again.
    table.Hide();
    // Changed while the window is hidden; showing it has to read the file again.
    ChangeInFile(6);
    OpenByKeys();
    EXPECT_EQ(CellOf(table, 6, "称号"), "changed");

    // Another save.
    std::vector<std::uint8_t> other = SaveFixture({{9, Cp932("ジン")}});
    // The new save has one character, in slot 9, which the names save leaves free, so no old row
    // can pass for the new one.
    const std::filesystem::path path = WriteFile("other.lde", other);
    desktop.ChooseFile(path);
    Find<ui::Button>("BBFile").userClick();
    EXPECT_THAT(SlotColumn(table), ElementsAre("9"));
    EXPECT_EQ(table.captionPath(), path);
    EXPECT_THAT(Asked(), SizeIs(1));  // the open dialog
}

TEST_F(TableWindowTest, CsvWritesTheRowsShownThroughTheSaveDialogAndNeverOverTheSave) {
    TableDialog& table = OpenByKeys();
    // Leaves two of the eight rows, to show that the filter applies to the file as well.
    table.EDTableFind->userType(Cp932("ケ"));
    const std::filesystem::path csv = dir / "table.csv";
    desktop.ChooseFile(csv);
    desktop.AnswerMessage(MessageButton::OK);
    table.BBTableCsv->userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_THAT(asked, SizeIs(2));
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::SaveDialog);
    EXPECT_TRUE(asked[0].dialog.overwritePrompt);
    EXPECT_EQ(asked[0].dialog.defaultExt, "csv");
    EXPECT_TRUE(IsInformation(asked[1], "一覧表を保存しました"));
    const std::string expected = table.table().Csv();
    // Compared as bytes, so the text must reach the disk without any change to its line ends or
    // encoding.
    EXPECT_EQ(ReadAll(csv), std::vector<std::uint8_t>(expected.begin(), expected.end()));
    EXPECT_THAT(expected, ::testing::HasSubstr("\r\n7,ケン,"));
    // The temporary file of the write must not stay behind beside the result.
    EXPECT_FALSE(std::filesystem::exists(csv.string() + ".kova-write.tmp"));

    // The open save is refused; a folder that is not there writes nothing and says so.
    const std::vector<std::uint8_t> save = ReadAll(state.Document.Path());
    // The save dialog hands over any path the user picks, so the refusal has to come after it,
    // before anything is written.
    desktop.ChooseFile(state.Document.Path());
    desktop.AnswerMessage(MessageButton::OK);
    table.BBTableCsv->userClick();
    // Question 0 is the save dialog; the message is question 1.
    EXPECT_TRUE(IsInformation(
        Asked().at(1), "開いているセーブデータには書き出せません。\r\n別のファイル名を指定してください。"));
    EXPECT_EQ(ReadAll(state.Document.Path()), save);
    desktop.ChooseFile(dir / "missing" / "table.csv");
    desktop.AnswerMessage(MessageButton::OK);
    table.BBTableCsv->userClick();
    EXPECT_THAT(Cp932ToUtf8(Asked().at(1).message.text), ::testing::StartsWith("データを書き込めませんでした。"));
    // The failed write must not create the folder either.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(TableWindowTest, TheGridGrowsWithTheWindowAndTheButtonKeepsToTheRightEdge) {
    TableDialog& table = OpenByKeys();
    const ui::Rect grid = table.SGTable->bounds(), button = table.BBTableCsv->bounds(),
                   find = table.EDTableFind->bounds();
    table.userResize(table.clientWidth + 200, table.clientHeight + 100);
    // The grid takes up the whole growth, 200 in width and 100 in height.
    EXPECT_EQ(table.SGTable->bounds(), (ui::Rect{grid.left, grid.top, grid.width + 200, grid.height + 100}));
    // The button moves right by the same 200 and keeps its size, while the find field stays where
    // it was.
    EXPECT_EQ(table.BBTableCsv->bounds(), (ui::Rect{button.left + 200, button.top, button.width, button.height}));
    EXPECT_EQ(table.EDTableFind->bounds(), find);
    table.userResize(10, 10);  // no smaller than its least size
    EXPECT_EQ(table.clientWidth, table.minClientWidth);
    // The grid was measured with the window 640 wide, so its width differs from that by as much as
    // the least width differs from 640.
    EXPECT_EQ(table.SGTable->bounds().width, grid.width + table.minClientWidth - 640);
    // The main window keeps its size.
    form().userResize(800, 600);
    EXPECT_EQ(form().clientWidth, 504);
}

}  // namespace
}  // namespace kova::test
