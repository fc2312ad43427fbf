// A string grid's cells for a table view. The cells right of the fixed columns and below the
// fixed rows are the model's; a single fixed row and column are the view's headers.
#pragma once

#include <QAbstractTableModel>

#include "ui/controls.h"

namespace kova::qt {

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(ui::StringGrid& grid) : grid_(grid) {}
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // After the grid's size or fixed rows and columns changed.
    void Reset();
    // After cells changed in a grid of the same shape.
    void Refresh();

private:
    ui::StringGrid& grid_;
};

}  // namespace kova::qt
