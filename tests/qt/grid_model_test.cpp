// The grid's model as a table view sees it: consistent through every change a grid goes
// through, its cells those right of and below the fixed ones, a fixed row and column as the
// headers, and editable cells exactly while the grid takes edits.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>

#include "qt/grid_model.h"
#include "qt/qt_desktop.h"
#include "qt_test_support.h"
#include "text/cp932.h"

namespace kova::qt {
namespace {

using test::U;

// The model reads a real grid on a real form, with no table view attached. Members are built in
// the order written and destroyed in reverse: the form needs the desktop, the grid reference comes
// from the form, and the model, which is given the grid, goes first at teardown. The tests rely on
// the grid starting at five columns by five rows with one fixed column and row, which leaves the
// model 4 by 4.
class GridModelTest : public ::testing::Test {
protected:
    QtDesktop desktop;
    ui::Form form{"GridForm", desktop};
    ui::StringGrid& grid = form.Add<ui::StringGrid>("Grid1", nullptr, ui::Rect{0, 0, 200, 100});
    GridModel model{grid};
};

// The tester ends the run at its first failed check (qFatal); this names the step it was in.
const char* stepInProgress = "";
QtMessageHandler defaultHandler = nullptr;
// Prints the step before passing the message on, since a fatal message ends the run once the
// handlers return. Other messages go through unchanged.
void NameTheStep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(stderr, "grid model step: %s\n", stepInProgress);
    defaultHandler(type, context, message);
}

TEST_F(GridModelTest, StaysConsistentThroughResizesFixedRowsAndEdits) {
    // Each step changes the grid and tells the model as the grid's binding does: a new shape
    // resets it, anything else refreshes it.
    struct Step {
        const char* name;
        std::function<void(ui::StringGrid&)> change;
        // True when the change alters the model's row or column count, or which grid cells it
        // covers; it picks Reset over Refresh below.
        bool reshaped;
        // The counts expected from the model, fixed rows and columns already taken off. SetSize
        // takes columns first, so SetSize(8, 6) with one of each fixed gives 5 rows and 7 columns.
        int rows, cols;
    };
    const Step steps[] = {
        {"cells set",
         [](ui::StringGrid& g) {
             g.SetCell(1, 1, "a");
             g.SetCell(4, 4, Cp932("剣"));
         },
         false, 4, 4},
        {"taking edits", [](ui::StringGrid& g) { g.SetEditable(true); }, false, 4, 4},
        {"grown", [](ui::StringGrid& g) { g.SetSize(8, 6); }, true, 5, 7},
        {"shrunk", [](ui::StringGrid& g) { g.SetSize(3, 2); }, true, 1, 2},
        {"no fixed row", [](ui::StringGrid& g) { g.fixedRows = 0; }, true, 2, 2},
        {"no fixed row or column", [](ui::StringGrid& g) { g.fixedCols = 0; }, true, 2, 3},
        {"cell set without fixed ones", [](ui::StringGrid& g) { g.SetCell(0, 0, "c"); }, false, 2, 3},
        {"fixed row and column, nothing below them",
         [](ui::StringGrid& g) {
             // All three changes come before the single Reset, so the tester meets only the
             // finished shape: 1 row less 1 fixed leaves 0 rows, while 3 columns less 1 leave 2.
             g.fixedRows = 1;
             g.fixedCols = 1;
             g.SetSize(3, 1);
         },
         true, 0, 2},
        {"header set with no rows", [](ui::StringGrid& g) { g.SetCell(2, 0, "h"); }, false, 0, 2},
        {"only the fixed cell", [](ui::StringGrid& g) { g.SetSize(1, 1); }, true, 0, 0},
        {"refreshed with nothing", [](ui::StringGrid&) {}, false, 0, 0},
        {"edits refused", [](ui::StringGrid& g) { g.SetEditable(false); }, false, 0, 0},
        {"grown back", [](ui::StringGrid& g) { g.SetSize(4, 3); }, true, 2, 3},
    };
    // Installed before the tester exists, because its constructor already checks the model; a
    // failure there is reported as "attached".
    defaultHandler = qInstallMessageHandler(NameTheStep);
    stepInProgress = "attached";
    {
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            stepInProgress = step.name;
            step.change(grid);
            if (step.reshaped)
                model.Reset();
            else
                model.Refresh();
            // The tester checks that the model agrees with itself, not that its size is right, so
            // the counts are compared here. These stay EXPECT: an ASSERT would return early and
            // leave NameTheStep installed.
            EXPECT_EQ(model.rowCount({}), step.rows);
            EXPECT_EQ(model.columnCount({}), step.cols);
        }
    }
    // Restored after the inner block has destroyed the tester, so its checks all run under the
    // naming handler.
    qInstallMessageHandler(defaultHandler);
}

TEST_F(GridModelTest, CellsAreThoseOutsideTheFixedOnesAndAFixedRowAndColumnAreTheHeaders) {
    grid.SetSize(3, 3);
    // Each text names its own column and row, so a swapped index or a wrong offset shows up in the
    // comparison.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) grid.SetCell(col, row, "c" + std::to_string(col) + "r" + std::to_string(row));
    // Fixed cells are taken from the left and top only, so this cell is the model's last one in
    // every case below.
    grid.SetCell(2, 2, Cp932("剣"));
    struct Case {
        int fixedCols, fixedRows, rows, cols;
        const char* first;        // model cell (0, 0)
        const char* columnTitle;  // horizontal header 0; empty: none
        const char* rowTitle;     // vertical header 0; empty: none
    };
    // With no fixed column and one fixed row, the model's cell (0, 0) is grid column 0, row 1,
    // "c0r1"; the fixed row gives the title "c0r0", and there is no row title.
    const Case cases[] = {
        {1, 1, 2, 2, "c1r1", "c1r0", "c0r1"},
        {0, 1, 2, 3, "c0r1", "c0r0", ""},
        {1, 0, 3, 2, "c1r0", "", "c0r0"},
        {0, 0, 3, 3, "c0r0", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed cols " << c.fixedCols << ", fixed rows " << c.fixedRows);
        grid.fixedCols = c.fixedCols;
        grid.fixedRows = c.fixedRows;
        model.Reset();
        // ASSERT, because the indexes below are built from these counts.
        ASSERT_EQ(model.rowCount({}), c.rows);
        ASSERT_EQ(model.columnCount({}), c.cols);
        const QModelIndex first = model.index(0, 0), last = model.index(c.rows - 1, c.cols - 1);
        EXPECT_EQ(model.data(first, Qt::DisplayRole), U(c.first));
        EXPECT_EQ(model.data(first, Qt::EditRole), U(c.first));
        EXPECT_EQ(model.data(last, Qt::DisplayRole), U("剣")) << "the grid's last cell, decoded";
        EXPECT_FALSE(model.data(first, Qt::ToolTipRole).isValid());
        EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());

        const QVariant columnTitle = model.headerData(0, Qt::Horizontal, Qt::DisplayRole);
        const QVariant rowTitle = model.headerData(0, Qt::Vertical, Qt::DisplayRole);
        if (*c.columnTitle)
            EXPECT_EQ(columnTitle, U(c.columnTitle));
        else
            EXPECT_FALSE(columnTitle.isValid());
        // A missing fixed column must give an invalid value, not merely an empty text.
        if (*c.rowTitle)
            EXPECT_EQ(rowTitle, U(c.rowTitle));
        else
            EXPECT_FALSE(rowTitle.isValid());
        EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }
}

TEST_F(GridModelTest, CellsAreEditableExactlyWhileTheGridTakesEdits) {
    // The cells follow the option that lets edits in, not the editor being shown.
    const std::tuple<bool, bool, bool> cases[] = {
        {false, false, false},
        {false, true, false},
        {true, false, true},
        {true, true, true},
    };
    // Neither Reset nor Refresh is called between cases, so the flags have to follow the grid's
    // options as they stand when asked.
    for (const auto& [editing, alwaysShowEditor, editable] : cases) {
        SCOPED_TRACE(testing::Message() << "editing " << editing << ", editor shown " << alwaysShowEditor);
        grid.SetOption(ui::GridOption::Editing, editing);
        grid.SetOption(ui::GridOption::AlwaysShowEditor, alwaysShowEditor);
        // Row 1, column 2 of the model is grid row 2, column 3, past the fixed ones.
        const Qt::ItemFlags cell = model.flags(model.index(1, 2));
        EXPECT_EQ(cell.testFlag(Qt::ItemIsEditable), editable);
        EXPECT_TRUE(cell.testFlag(Qt::ItemIsSelectable));
        EXPECT_TRUE(cell.testFlag(Qt::ItemIsEnabled));
        EXPECT_FALSE(model.flags(QModelIndex()).testFlag(Qt::ItemIsEditable)) << "no cell, nothing to edit";
    }
}

}  // namespace
}  // namespace kova::qt
