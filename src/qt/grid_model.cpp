/*
 * Answers a table view straight from the string grid, shifting model positions past the fixed rows
 * and columns and decoding the CP932 text at each call. No cell text is kept here, so Reset and
 * Refresh have only to tell the views to ask again.
 */
#include "qt/grid_model.h"

#include "qt/qt_text.h"

namespace kova::qt {

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.rowCount() - grid_.fixedRows;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.colCount() - grid_.fixedCols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    // The grid takes the column first: with one fixed row and one fixed column, model row 0,
    // column 2 is Cell(3, 1).
    return FromCp932(grid_.Cell(index.column() + grid_.fixedCols, index.row() + grid_.fixedRows));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return grid_.fixedRows > 0 ? FromCp932(grid_.Cell(section + grid_.fixedCols, 0)) : QVariant();
    return grid_.fixedCols > 0 ? FromCp932(grid_.Cell(0, section + grid_.fixedRows)) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && grid_.HasOption(ui::GridOption::Editing)) f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::Reset() {
    beginResetModel();
    endResetModel();
}

void GridModel::Refresh() {
    const int rows = rowCount({}), cols = columnCount({});
    // Without rows or columns the corner indexes would be invalid, so no cell change is announced.
    if (rows > 0 && cols > 0) emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
    // A side without sections has no headers to change.
    if (cols > 0) emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
    if (rows > 0) emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

}  // namespace kova::qt
