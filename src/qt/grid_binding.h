// A string grid as a table view over its model: cells edited in place at every keystroke,
// the selection and the top row kept in step both ways, the cells' frames painted.
#pragma once

#include <string>
#include <vector>

#include <QFont>
#include <QStyledItemDelegate>

#include "qt/control_binding.h"
#include "qt/grid_model.h"
#include "ui/controls.h"

class QTableView;

namespace kova::qt {

// A grid's own font: `family` where the system draws it at `pixelSize`, otherwise the
// fixed-pitch Japanese font at the largest size up to that whose lines fit `rowHeight`.
QFont GridFont(const std::string& family, int pixelSize, int rowHeight);

// Edits a cell in place, telling the model at every keystroke; paints the cells' frames.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(ui::StringGrid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // The model already has every keystroke.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    // Over the whole cell, as a grid's in-place editor is: a style's text rectangle of a narrow
    // cell can be too small to show it (the Windows style's, in the ability grid).
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Tab, Shift+Tab and Escape are the window's (focus, page turn, the cancel button), not
    // the cell editor's "next cell" and "revert".
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    ui::StringGrid& grid_;
};

class GridBinding : public ControlBinding {
public:
    GridBinding(FormView& v, ui::StringGrid& c, QWidget* parent);
    void SyncKind() override;
    // Anywhere on the grid, its headings and cells: the point in the grid's coordinates, from
    // the top left of its fixed cells.
    std::optional<QPoint> MousePoint(const QObject* watched, QPoint local) const override;

private:
    // The fixed row and column as the view's headers, shown only where the grid has them.
    void ShowHeaders(QTableView* table) const;

    ui::StringGrid& grid_;
    GridModel model_;
    int shownRows_ = -1, shownCols_ = -1;
    // The sizes the view was given; a fill of many cells must not set them all again.
    std::vector<int> shownColWidths_, shownRowHeights_;
};

}  // namespace kova::qt
