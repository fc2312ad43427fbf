// String grids: editing in place, the fixed cells, the editing options and cell rectangles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/scripted_desktop.h"
#include "ui/form.h"

namespace kova::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test gets a fresh form with a grid of four columns and six rows, of which column 0 and row
// 0 are fixed. The handler records every edit event in `edits`, so a test can check the cell's
// text and the event separately, including that a refused edit raised none.
class GridTest : public ::testing::Test {
protected:
    GridTest() {
        grid.SetSize(4, 6);
        grid.OnSetEditText.Set([this](Control&, int col, int row, const std::string& text) {
            edits.emplace_back(col, row, text);
        });
    }
    // Members are initialised in the order declared: the form is built from the desktop and the
    // grid is added to the form, so this order must stay.
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    StringGrid& grid = form.Add<StringGrid>("SG", nullptr, Rect{0, 0, 200, 100});
    std::vector<std::tuple<int, int, std::string>> edits;
};

TEST_F(GridTest, AnEditedCellTakesTheTextAndRaisesSetEditText) {
    grid.SetEditable(true);
    grid.userEditCell(2, 3, "12");
    EXPECT_EQ(grid.Cell(2, 3), "12");
    EXPECT_THAT(edits, ElementsAre(std::make_tuple(2, 3, std::string("12"))));
}

TEST_F(GridTest, FixedCellsAndCellsOutsideTheGridAreNotEdited) {
    grid.SetEditable(true);
    // Code may fill a fixed cell, only the user's edit is turned away. The text put here shows
    // later that "x" did not replace it.
    grid.SetCell(0, 2, "head");
    grid.userEditCell(0, 2, "x");  // fixed column
    grid.userEditCell(2, 0, "x");  // fixed row
    grid.userEditCell(4, 1, "x");  // no such column
    grid.userEditCell(1, 6, "x");  // no such row
    EXPECT_EQ(grid.Cell(0, 2), "head");
    EXPECT_EQ(grid.Cell(2, 0), "");
    EXPECT_THAT(edits, IsEmpty());
}

TEST_F(GridTest, AReadOnlyGridIsNotEdited) {
    grid.SetEditable(true);
    // Switching on first makes the refusal come from switching off, not merely from the state a
    // new grid starts in.
    grid.SetEditable(false);
    grid.userEditCell(1, 1, "x");
    EXPECT_EQ(grid.Cell(1, 1), "");
    EXPECT_THAT(edits, IsEmpty());
}

TEST_F(GridTest, SetEditableSwitchesBothOptionsWithOneNotification) {
    int notifications = 0;
    // The observer is set before the first switch, so the count covers both calls: two options
    // change in each, yet it rises by one.
    grid.SetObserver([&] { ++notifications; });
    EXPECT_FALSE(grid.Editable());
    grid.SetEditable(true);
    EXPECT_TRUE(grid.HasOption(GridOption::Editing));
    EXPECT_TRUE(grid.HasOption(GridOption::AlwaysShowEditor));
    EXPECT_TRUE(grid.Editable());
    EXPECT_EQ(notifications, 1);
    grid.SetEditable(false);
    EXPECT_FALSE(grid.HasOption(GridOption::Editing));
    EXPECT_FALSE(grid.HasOption(GridOption::AlwaysShowEditor));
    EXPECT_EQ(notifications, 2);
    // Other options stay as they were.
    EXPECT_TRUE(grid.HasOption(GridOption::VertLine));
    // One option alone is not editable.
    grid.SetOption(GridOption::Editing, true);
    EXPECT_FALSE(grid.Editable());
}

TEST_F(GridTest, CellRectAddsWidthsAndHeightsWithOnePixelLines) {
    grid.SetColWidth(0, 20);
    grid.SetColWidth(1, 30);
    grid.SetColWidth(2, 40);
    grid.SetRowHeight(0, 10);
    grid.SetRowHeight(1, 15);
    for (int row = 2; row < 6; ++row) grid.SetRowHeight(row, 18);
    EXPECT_EQ(grid.CellRect(0, 0), (Rect{0, 0, 20, 10}));
    // Each earlier column or row adds its size plus one pixel for its line: x = 20+1+30+1 = 52 and
    // y = 10+1 = 11. The cell's own line is not part of its size.
    EXPECT_EQ(grid.CellRect(2, 1), (Rect{52, 11, 40, 15}));
    // Here y = (10+1) + (15+1) + (18+1) = 46, from rows 0 to 2.
    EXPECT_EQ(grid.CellRect(1, 3), (Rect{21, 46, 30, 18}));
}

TEST_F(GridTest, CellRectFollowsTheTopRowButKeepsTheFixedRows) {
    grid.SetColWidth(1, 30);
    grid.SetRowHeight(0, 10);
    for (int row = 1; row < 6; ++row) grid.SetRowHeight(row, 18);
    grid.SetTopRow(3);
    // Column 0 keeps its default width, which the x of 65 shows to be 64 plus the line.
    EXPECT_EQ(grid.CellRect(1, 0), (Rect{65, 0, 30, 10}));
    // Row 3 is now the first row below the fixed one, so it starts at 10+1 = 11, and row 4 follows
    // at 11+18+1 = 30. Rows 1 and 2 take no space.
    EXPECT_EQ(grid.CellRect(1, 3), (Rect{65, 11, 30, 18}));
    EXPECT_EQ(grid.CellRect(1, 4), (Rect{65, 30, 30, 18}));
    EXPECT_EQ(grid.CellRect(1, 2), Rect{});  // scrolled out
}

TEST_F(GridTest, TheUserSelectsOnlyCellsOutsideTheFixedOnesAndTheHandlerMayRefuse) {
    std::vector<std::pair<int, int>> asked;
    // The handler answers through `may`. It is called before the selection moves, so refusing
    // column 3 leaves the selection at (2, 4).
    grid.OnSelectCell.Set([&](Control&, int col, int row, bool& may) {
        asked.emplace_back(col, row);
        may = col != 3;
    });
    EXPECT_TRUE(grid.userSelectCell(2, 4));
    EXPECT_FALSE(grid.userSelectCell(3, 1));  // refused
    EXPECT_FALSE(grid.userSelectCell(0, 1));  // fixed: not even asked
    EXPECT_EQ(grid.col(), 2);
    EXPECT_EQ(grid.row(), 4);
    EXPECT_THAT(asked, ElementsAre(std::make_pair(2, 4), std::make_pair(3, 1)));
    grid.SetSelection(1, 1);  // from code: not asked
    EXPECT_EQ(asked.size(), 2u);
}

// The top row starts at 1, below the fixed row. Going to 2 counts once, repeating 2 counts
// nothing, and asking for 0 is limited to 1, which is a move back and counts again.
TEST_F(GridTest, ScrollingRaisesTopLeftChangedOnlyWhenTheTopRowMoves) {
    int moves = 0;
    grid.OnTopLeftChanged.Set([&](Control&) { ++moves; });
    grid.userScrollTo(2);
    grid.userScrollTo(2);
    grid.userScrollTo(0);  // the fixed row cannot scroll away
    EXPECT_EQ(grid.topRow(), 1);
    EXPECT_EQ(moves, 2);
}

TEST_F(GridTest, ResizingKeepsTheCellsThatRemain) {
    grid.SetCell(1, 1, "a");
    grid.SetCell(3, 5, "gone");
    // One column fewer and one row more: column 3 goes with its text, while row 6 is new and
    // starts empty.
    grid.SetSize(3, 7);
    EXPECT_EQ(grid.Cell(1, 1), "a");
    EXPECT_EQ(grid.Cell(2, 6), "");
    EXPECT_THROW(grid.Cell(3, 5), std::out_of_range);
}

}  // namespace
}  // namespace kova::ui

namespace kova::ui {
namespace {

// The cell under a point and the heading's clicks, with columns scrolled out to the left.
TEST(GridHeadingsTest, MouseToCellCountsFromTheLeftColumnAndTheTopRowShownAndHeadingsClick) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    StringGrid& grid = form.Add<StringGrid>("SG", nullptr, Rect{0, 0, 200, 100});
    // Without fixed columns, column 0 can scroll out to the left too. Row 0 stays fixed as the
    // heading.
    grid.fixedCols = 0;
    grid.SetSize(6, 5);
    for (int c = 0; c < 6; ++c) grid.SetColWidth(c, 20);
    for (int r = 0; r < 5; ++r) grid.SetRowHeight(r, 10);
    std::vector<std::pair<int, int>> clicks;
    grid.OnFixedCellClick.Set([&](Control&, int col, int row) { clicks.emplace_back(col, row); });

    EXPECT_EQ(grid.MouseToCell({0, 0}), (GridCoord{0, 0}));
    // Column 0 covers x 0 to 19 and its line x 20, so column 1 starts at 21. Row 1 likewise starts
    // at 11.
    EXPECT_EQ(grid.MouseToCell({21, 11}), (GridCoord{1, 1}));  // past a cell and its line
    grid.userScrollLeftTo(2);
    grid.userScrollTo(3);
    EXPECT_EQ(grid.leftCol(), 2);
    EXPECT_EQ(grid.MouseToCell({5, 5}), (GridCoord{2, 0}));  // the heading stays, scrolled
    // The heading and its line take y 0 to 10, and row 3, now the top row, follows from 11.
    EXPECT_EQ(grid.MouseToCell({5, 15}), (GridCoord{2, 3}));
    EXPECT_EQ(grid.CellRect(3, 0), (Rect{21, 0, 20, 10}));
    EXPECT_EQ(grid.CellRect(1, 0), Rect{});  // scrolled out
    // Columns 2 to 5 end at 4 * 21 = 84, so this point hits no cell and gives the default
    // coordinate.
    EXPECT_EQ(grid.MouseToCell({500, 5}), (GridCoord{}));

    grid.userClickFixedCell(4, 0);
    grid.userClickFixedCell(4, 2);  // no fixed cell: no click
    EXPECT_THAT(clicks, ElementsAre(std::make_pair(4, 0)));
}

TEST(FormResizeTest, OnlyASizeableFormResizesAndItsControlsFollowTheirAnchors) {
    ScriptedDesktop desktop;
    Form form{"F", desktop};
    form.clientWidth = 300;
    form.clientHeight = 200;
    form.minClientWidth = 250;
    Control& grows = form.Add<Edit>("E1", nullptr, Rect{10, 10, 100, 50});
    grows.anchors = {true, true, true, true};
    Control& moves = form.Add<Edit>("E2", nullptr, Rect{200, 150, 50, 20});
    moves.anchors = {false, false, true, true};
    Control& stays = form.Add<Edit>("E3", nullptr, Rect{5, 5, 20, 20});
    int resized = 0;
    form.OnResize.Set([&](Form&) { ++resized; });
    // The width stops at the minimum of 250, so the controls see a change of -50 across and +60
    // down, not the -100 asked for.
    form.userResize(200, 260);  // narrower than it may be
    EXPECT_EQ(form.clientWidth, 250);
    // Anchored on all four sides, it keeps its margins and changes size: 100-50 = 50 wide, 50+60 =
    // 110 high.
    EXPECT_EQ(grows.bounds(), (Rect{10, 10, 50, 110}));
    // Anchored right and bottom only, it keeps its size and moves: 200-50 = 150 and 150+60 = 210.
    EXPECT_EQ(moves.bounds(), (Rect{150, 210, 50, 20}));
    EXPECT_EQ(stays.bounds(), (Rect{5, 5, 20, 20}));
    EXPECT_EQ(resized, 1);
    // With this border the user's resize is ignored altogether: neither the size nor the event
    // count changes.
    form.borderStyle = BorderStyle::Single;
    form.userResize(400, 400);
    EXPECT_EQ(form.clientWidth, 250);
    EXPECT_EQ(resized, 1);
}

}  // namespace
}  // namespace kova::ui
