// Every grid shows its cells' texts at the screen's scale this run was started with (see
// grid_text_main.cpp): each cell of the dump, the item dialog, the formation and the ability
// grid, and of their fixed rows and columns, drawn into a picture and looked at cell by cell.
// A text is found when its cell holds about as much ink as the text drawn alone in the grid's
// font: a cell left empty, elided to "…" or cut in half has far less.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "demo_data.h"
#include "dialogs/dump_dialog.h"
#include "dialogs/formation_dialog.h"
#include "dialogs/item_dialog.h"
#include "main_window/held_items.h"
#include "main_window/main_window.h"
#include "qt/qt_desktop.h"
#include "support/named.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

// The ink of a part of a picture: the pixels that stand out from its most common colour,
// leaving out the dump's red frames.
struct Ink {
    int pixels = 0;             // summed contrast with the background
    int left = -1, right = -1;  // the columns it spans, in the part's device pixels
};

bool IsFrameRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }

Ink InkOf(const QImage& picture, const QRect& part) {
    std::map<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) ++counts[picture.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    Ink ink;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            const int contrast = std::abs(qGray(c) - qGray(background));
            if (IsFrameRed(c) || contrast < 24) continue;
            // Its weight, not its count: a glyph's antialiased edges spread over more pixels or
            // fewer as it falls between device pixels, its weight stays.
            ink.pixels += contrast;
            if (contrast < 90) continue;
            const int column = x - part.left();
            ink.left = ink.left < 0 ? column : std::min(ink.left, column);
            ink.right = std::max(ink.right, column);
        }
    return ink;
}

// The ink of `text` drawn alone in `font` at the picture's scale, in the cell's colours.
Ink InkOfText(const QString& text, const QFont& font, qreal scale, const QColor& ink, const QColor& paper) {
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 8, metrics.height() + 4);
    QImage alone((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    alone.setDevicePixelRatio(scale);
    alone.fill(paper);
    {
        QPainter painter(&alone);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(QPoint(4, 2), metrics.size(Qt::TextSingleLine, text)), Qt::AlignLeft, text);
    }
    return InkOf(alone, alone.rect());
}

class GridText : public ::testing::Test {
protected:
    GridText() {
        desktop.FormCreated(window);
        window.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(window)));
    }
    QTableView* Grid(const ui::Form& form, const char* name) {
        qt::FormView* view = desktop.ViewOf(form);
        return view ? view->findChild<QTableView*>(QString::fromLatin1(name)) : nullptr;
    }

    // Looks at every cell shown, the fixed ones too; returns how many held a text.
    int ExpectEveryTextShown(QTableView* table) {
        if (!table) {
            ADD_FAILURE() << "no grid";
            return 0;
        }
        QTest::qWait(200);  // the cell editor's show and paint, which a platform may post
        const QPixmap shot = table->grab();
        const QImage picture = shot.toImage();
        const qreal scale = shot.devicePixelRatio();
        EXPECT_NEAR(scale, ScreenScale(), 0.01) << "the picture is at the screen's scale";
        int texts = 0;
        // The lines between cells, at a scale that is not whole, cover parts of two device pixels.
        const int edge = static_cast<int>(std::ceil(scale));
        auto look = [&](const QRect& cell, const QString& text, const QFont& font, const QString& where,
                        bool editing = false, bool selected = false) {
            if (text.isEmpty() || !table->rect().contains(cell)) return;
            ++texts;
            // Inside the cell, off its lines and the frame's edges.
            const QRect inner = QRect((QPointF(cell.topLeft()) * scale).toPoint(),
                                      (QPointF(cell.bottomRight() + QPoint(1, 1)) * scale).toPoint() - QPoint(1, 1))
                                    .adjusted(edge, edge, -edge, -edge);
            const Ink shown = InkOf(picture, inner);
            const QPalette& colours = table->palette();
            const Ink alone =
                selected ? InkOfText(text, font, scale, colours.color(QPalette::HighlightedText),
                                     colours.color(QPalette::Highlight))
                         : InkOfText(text, font, scale, colours.color(QPalette::Text), colours.color(QPalette::Base));
            const bool fits = QFontMetrics(font).horizontalAdvance(text) + 4 <= cell.width();
            SCOPED_TRACE(where.toStdString() + " \"" + text.toStdString() + "\"");
            ASSERT_GT(alone.pixels, 0) << "the font draws nothing for the text";
            if (editing) return;  // the cell editor's own text, in its own frame
            EXPECT_GT(shown.pixels, 0) << "the cell shows nothing";
            // A selected cell's colours are the style's own (the Windows style's light panel).
            if (selected) return;
            if (fits) {
                EXPECT_GT(shown.pixels, alone.pixels * 6 / 10) << "less of the text than it has";
                EXPECT_LT(shown.pixels, alone.pixels * 175 / 100) << "more than the text: drawn twice?";
                EXPECT_GE(shown.right - shown.left, (alone.right - alone.left) * 8 / 10) << "narrower than the text";
            } else {
                EXPECT_GE(shown.right, inner.width() * 3 / 4) << "a long text runs to the cell's end, clipped";
            }
        };
        const QFont font = table->font();
        QAbstractItemModel* model = table->model();
        const QPoint origin = table->viewport()->mapTo(table, QPoint(0, 0));
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                const QRect cell = table->visualRect(index);
                if (cell.isEmpty() || !table->viewport()->rect().intersects(cell)) continue;
                look(QRect(cell.topLeft() + origin, QSize(table->columnWidth(c) - 1, table->rowHeight(r) - 1)),
                     index.data().toString(), font, QString("cell %1,%2").arg(c).arg(r), EditorOver(table, cell),
                     table->selectionModel()->isSelected(index));
            }
        for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
            if (!header->isVisible()) continue;
            const QPoint at = header->mapTo(table, QPoint(0, 0));
            for (int s = 0; s < header->count(); ++s) {
                const int start = header->sectionViewportPosition(s), length = header->sectionSize(s) - 1;
                const QRect section = header->orientation() == Qt::Horizontal
                                          ? QRect(at.x() + start, at.y(), length, header->height() - 1)
                                          : QRect(at.x(), at.y() + start, header->width() - 1, length);
                if (start < 0 || start + length > header->length()) continue;
                look(section, model->headerData(s, header->orientation()).toString(), header->font(),
                     QString("fixed %1").arg(s));
            }
        }
        return texts;
    }
    // Whether the grid's cell editor, Qt's own line edit, is made over the cell (in the
    // viewport's coordinates): the view then paints the cell only where the editor is.
    static bool EditorOver(QTableView* table, const QRect& cell) {
        for (QLineEdit* editor : table->viewport()->findChildren<QLineEdit*>())
            if (editor->geometry().contains(cell.center())) return true;
        return false;
    }
    static qreal ScreenScale() { return qApp->devicePixelRatio(); }

    test::TempDir dir;
    demo::Files files = demo::WriteFiles(dir.path());
    AppState state;
    qt::QtDesktop desktop;
    MainWindow window{state, desktop, {files.save}};
};

TEST_F(GridText, TheDumpShowsEveryByteAndOffset) {
    test::Named<ui::TabNotebook>(window, "TabNote").SetPageIndex(0);
    test::Named<ui::Button>(window, "BBDump").userClick();
    DumpDialog& dump = window.dialogs().Dump();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(dump)));
    QTableView* table = Grid(dump, "SGDump");
    // The rows the picture shows: 16 bytes each, behind the offset and below the "+0" … "+F".
    EXPECT_GE(ExpectEveryTextShown(table), 16 * 15 + 16);
    // Further down, where the item blocks' bytes vary.
    table->verticalScrollBar()->setValue(160);
    EXPECT_GE(ExpectEveryTextShown(table), 16 * 15 + 16);
}

TEST_F(GridText, TheItemDialogShowsEveryFieldAndValue) {
    test::Named<ui::TabNotebook>(window, "TabNote").SetPageIndex(2);
    test::Named<ui::ListBox>(window, "LBHold").userSelect(0);
    window.heldItems().MItemEditClick(nullptr);
    ItemDialog& item = window.dialogs().Item();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(item)));
    EXPECT_GE(ExpectEveryTextShown(Grid(item, "SGItem")), 2 * 10);
}

TEST_F(GridText, TheFormationShowsEveryPlaceAndValue) {
    test::Named<ui::Button>(window, "BBFormation").userClick();
    FormationDialog& formation = window.dialogs().Formation();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desktop.ViewOf(formation)));
    EXPECT_GE(ExpectEveryTextShown(Grid(formation, "SGForm")), 2 * 10);
}

TEST_F(GridText, TheAbilityGridShowsEveryValueAndHeading) {
    test::Named<ui::TabNotebook>(window, "TabNote").SetPageIndex(0);
    EXPECT_GE(ExpectEveryTextShown(Grid(window, "SGProp")), 7 * 5 - 1);
}

}  // namespace
}  // namespace kova
