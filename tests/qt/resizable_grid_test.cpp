// A Sizeable form through the backend: resizing its window resizes the model's form and the
// anchored grid's widget with it; a heading's click, a right button on the heading and a cell's
// double click reach the grid's model as its own actions, in the grid's coordinates.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <utility>
#include <vector>

#include "qt/qt_desktop.h"
#include "support/scripted_desktop.h"
#include "text/cp932.h"

namespace kova::qt {
namespace {

class ResizableGrid : public ::testing::Test {
protected:
    ResizableGrid() {
        form.borderStyle = ui::BorderStyle::Sizeable;
        form.clientWidth = 400;
        form.clientHeight = 300;
        form.minClientWidth = 200;
        form.minClientHeight = 150;
        grid.anchors = {true, true, true, true};
        grid.fixedCols = 0;
        grid.defaultColWidth = 60;
        grid.defaultRowHeight = 16;
        grid.SetSize(8, 30);
        grid.SetEditable(false);
        for (int c = 0; c < 8; ++c) grid.SetCell(c, 0, Cp932("列") + std::to_string(c));
        grid.OnFixedCellClick.Set([this](ui::Control&, int col, int row) { headingClicks.emplace_back(col, row); });
        grid.OnMouseUp.Set([this](ui::Control&, ui::MouseButton button, ui::Point at) {
            if (button == ui::MouseButton::Right) rightOn.push_back(grid.MouseToCell(at));
        });
        grid.OnDblClick.Set([this](ui::Control&) { ++doubleClicks; });
        desktop.FormCreated(form);
        view = desktop.ViewOf(form);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        table = qobject_cast<QTableView*>(view->WidgetOf(grid));
    }
    QPoint HeadingCenter(int section) const {
        QHeaderView* header = table->horizontalHeader();
        return {header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2};
    }

    QtDesktop desktop;
    ui::Form form{"TFormGrid", desktop};
    ui::StringGrid& grid = form.Add<ui::StringGrid>("SGGrid", nullptr, ui::Rect{10, 40, 380, 250});
    FormView* view = nullptr;
    QTableView* table = nullptr;
    std::vector<std::pair<int, int>> headingClicks;
    std::vector<ui::GridCoord> rightOn;
    int doubleClicks = 0;
};

TEST_F(ResizableGrid, TheWindowResizedResizesTheModelAndTheGridGrowsWithIt) {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(view->minimumSize(), QSize(200, 150));
    view->resize(600, 420);
    QApplication::processEvents();
    EXPECT_EQ(form.clientWidth, 600);
    EXPECT_EQ(form.clientHeight, 420);
    EXPECT_EQ(grid.bounds(), (ui::Rect{10, 40, 580, 370}));
    EXPECT_EQ(table->geometry(), QRect(10, 40, 580, 370));
    view->resize(100, 100);  // no smaller than its least size
    QApplication::processEvents();
    EXPECT_EQ(table->geometry().width(), 180);
}

TEST_F(ResizableGrid, AHeadingsClickAndRightButtonAndACellsDoubleClickReachTheModel) {
    ASSERT_NE(table, nullptr);
    QWidget* headings = table->horizontalHeader()->viewport();
    QTest::mouseClick(headings, Qt::LeftButton, {}, HeadingCenter(2));
    QTest::mouseClick(headings, Qt::RightButton, {}, HeadingCenter(3));
    EXPECT_EQ(headingClicks, (std::vector<std::pair<int, int>>{{2, 0}}));  // the right button sorts nothing
    ASSERT_EQ(rightOn.size(), 1u);
    EXPECT_EQ(rightOn[0], (ui::GridCoord{3, 0}));

    // Scrolled to the right, the heading under the mouse is still the one the model finds.
    table->horizontalScrollBar()->setValue(2);
    EXPECT_EQ(grid.leftCol(), 2);
    QTest::mouseClick(headings, Qt::RightButton, {}, HeadingCenter(4));
    ASSERT_EQ(rightOn.size(), 2u);
    EXPECT_EQ(rightOn[1], (ui::GridCoord{4, 0}));

    QTest::mouseDClick(headings, Qt::LeftButton, {}, HeadingCenter(4));
    EXPECT_EQ(doubleClicks, 0);  // a heading's double click is no cell's
    const QRect cell = table->visualRect(table->model()->index(3, 4));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(grid.col(), 4);
}

}  // namespace
}  // namespace kova::qt
