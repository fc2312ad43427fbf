#include "qt/grid_binding.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <optional>
#include <string>

#include "qt/cp932_validator.h"
#include "qt/qt_text.h"

namespace kova::qt {
namespace {

// A cell's text as a string grid draws it: from 2 pixels inside its left edge, centred
// vertically, clipped to the cell and never elided. A style's item margins and elision
// leave nothing of two hex digits in an 18-pixel cell.
void DrawCellText(QPainter* painter, const QRect& cell, const QString& text, Qt::Alignment alignment,
                  const QColor& color) {
    if (text.isEmpty()) return;
    constexpr int kInset = 2;
    const QRect area = cell.adjusted(kInset, 0, -kInset, 0);
    // A text wider than its cell shows its beginning, as a left-aligned one does.
    if (painter->fontMetrics().horizontalAdvance(text) > area.width())
        alignment = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    painter->save();
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->setPen(color);
    painter->drawText(area, static_cast<int>(alignment | Qt::TextSingleLine), text);
    painter->restore();
}

}  // namespace

QFont GridFont(const std::string& family, int pixelSize, int rowHeight) {
    QFont font = JapaneseFont(family, pixelSize);
    // The family asked for where this system has it at that size (a bitmap font such as
    // Terminal may not); otherwise the fixed-pitch Japanese font, small enough for the rows.
    const QFontInfo shown(font);
    if (shown.family().compare(QString::fromStdString(family), Qt::CaseInsensitive) == 0 &&
        shown.pixelSize() == pixelSize)
        return font;
    QFont fallback = JapaneseFont("ＭＳ ゴシック", pixelSize);
    for (int size = pixelSize; size > 6 && QFontMetrics(fallback).height() > rowHeight; --size)
        fallback.setPixelSize(size - 1);
    return fallback;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    int col = index.column() + grid_.fixedCols, row = index.row() + grid_.fixedRows;
    editor->setValidator(new Cp932Validator(grid_.CellMaxLength ? grid_.CellMaxLength(col, row) : 0, editor));
    QObject::connect(editor, &QLineEdit::textEdited, editor, [this, col, row](const QString& text) {
        if (std::optional<std::string> bytes = ToCp932(text)) grid_.userEditCell(col, row, *bytes);
    });
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    QString text = index.data(Qt::EditRole).toString();
    if (line->text() != text) line->setText(text);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The style draws the cell's background, selection and focus; the text is the grid's.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget* view = item.widget;
    const QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    const int col = index.column() + grid_.fixedCols, row = index.row() + grid_.fixedRows;
    // The cell's own rectangle, without the line the view adds to every section.
    const QRect cell(option.rect.topLeft(), QSize(grid_.ColWidth(col), grid_.RowHeight(row)));
    const ui::CellDecoration decoration = grid_.DecorateCell ? grid_.DecorateCell(col, row) : ui::CellDecoration{};
    // A selected cell keeps the style's mark.
    if (decoration.background && !item.state.testFlag(QStyle::State_Selected))
        painter->fillRect(cell, QColor(decoration.background->r, decoration.background->g, decoration.background->b));
    // The Windows style marks a selected cell with a light panel and keeps the text's colour
    // (the palette's highlighted text is white on it); the others draw on the highlight.
    const bool onHighlight = item.state.testFlag(QStyle::State_Selected) &&
                             style->name().compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) != 0;
    painter->setFont(item.font);
    DrawCellText(painter, cell, text, Qt::AlignLeft | Qt::AlignVCenter,
                 item.palette.color(QPalette::Normal, onHighlight ? QPalette::HighlightedText : QPalette::Text));
    if (!decoration.frame) return;
    // The outline runs from the cell's left edge and one pixel below its top to one pixel left
    // of its right edge and onto its last row: a 1-pixel pen on a QRect covers its width + 1 pixels.
    painter->save();
    painter->setPen(QPen(QColor(decoration.frame->r, decoration.frame->g, decoration.frame->b), 0));
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawRect(cell.left(), cell.top() + 1, cell.width() - 2, cell.height() - 2);
    painter->restore();
}

bool GridDelegate::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) return false;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

namespace {

// The grid's editor is always shown: getting the focus opens it on the current cell.
class GridView : public QTableView {
public:
    using QTableView::QTableView;
    // A cell is found by the mouse and the arrow keys: a letter typed into a read-only grid
    // does not jump to a cell that begins with it.
    void keyboardSearch(const QString&) override {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        QTableView::focusInEvent(event);
        if (editTriggers() != NoEditTriggers && currentIndex().isValid() && state() != EditingState)
            edit(currentIndex());
    }
};

// A fixed row or column of the grid, at the size the grid fixes it to. Qt's own size hint
// measures every section's text in a bold font, loading that font for a size the fixed one
// then overrides.
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
        setSectionsClickable(true);  // as the table's own headers are
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(1);
        setHighlightSections(false);
    }
    QSize sizeHint() const override {
        const bool fixed =
            orientation() == Qt::Horizontal ? minimumHeight() == maximumHeight() : minimumWidth() == maximumWidth();
        if (!fixed) return QHeaderView::sizeHint();
        return orientation() == Qt::Horizontal ? QSize(length(), maximumHeight()) : QSize(maximumWidth(), length());
    }

protected:
    // The style draws the section; its text is drawn as a cell's is, clipped instead of elided
    // inside the style's margins.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader section;
        initStyleOption(&section);
        section.rect = rect;
        section.section = logicalIndex;
        section.orientation = orientation();
        section.position = QStyleOptionHeader::Middle;
        if (isEnabled()) section.state |= QStyle::State_Enabled;
        style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
        const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        painter->setFont(font());
        const QRect cell = orientation() == Qt::Horizontal ? rect.adjusted(0, 0, -1, 0) : rect.adjusted(0, 0, 0, -1);
        DrawCellText(painter, cell, text, defaultAlignment(), palette().color(QPalette::ButtonText));
    }
};

}  // namespace

void GridBinding::ShowHeaders(QTableView* table) const {
    table->horizontalHeader()->setVisible(grid_.fixedRows > 0);
    table->verticalHeader()->setVisible(grid_.fixedCols > 0);
    if (grid_.fixedCols > 0) table->verticalHeader()->setFixedWidth(grid_.ColWidth(0) + 1);
    if (grid_.fixedRows > 0) table->horizontalHeader()->setFixedHeight(grid_.RowHeight(0) + 1);
}

GridBinding::GridBinding(FormView& v, ui::StringGrid& c, QWidget* parent) : ControlBinding(v, c), grid_(c), model_(c) {
    auto* table = new GridView(parent);
    table->setHorizontalHeader(new GridHeader(Qt::Horizontal, table));
    table->setVerticalHeader(new GridHeader(Qt::Vertical, table));
    ShowHeaders(table);  // before the model, which asks the headers for their size
    table->setModel(&model_);
    table->setItemDelegate(new GridDelegate(c, table));
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A scroll bar's step is a row or a column, as the grid's top row and left column count.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    if (!c.fontName.empty()) {
        int rowHeight = c.defaultRowHeight;
        for (int r = 0; r < c.rowCount(); ++r) rowHeight = std::min(rowHeight, c.RowHeight(r));
        table->setFont(GridFont(c.fontName, c.fontPixelSize > 0 ? c.fontPixelSize : 12, rowHeight));
    }
    Attach(table, parent);
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentChanged, table,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (syncing() || !current.isValid()) return;
                         grid_.userSelectCell(current.column() + grid_.fixedCols, current.row() + grid_.fixedRows);
                         Sync();
                     });
    QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, table, [this](int value) {
        if (!syncing()) grid_.userScrollTo(value + grid_.fixedRows);
    });
    QObject::connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, table, [this](int value) {
        if (!syncing()) grid_.userScrollLeftTo(value + grid_.fixedCols);
    });
    // A click on a heading is the grid's click on its fixed cell.
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table,
                     [this](int section) { grid_.userClickFixedCell(section + grid_.fixedCols, 0); });
    QObject::connect(table->verticalHeader(), &QHeaderView::sectionClicked, table,
                     [this](int section) { grid_.userClickFixedCell(0, section + grid_.fixedRows); });
}

std::optional<QPoint> GridBinding::MousePoint(const QObject* watched, QPoint local) const {
    auto* table = static_cast<QTableView*>(widget_);
    const auto* inner = qobject_cast<const QWidget*>(watched);
    if (!inner || (inner != table && !table->isAncestorOf(inner))) return std::nullopt;
    const int frame = table->frameWidth();
    return inner->mapTo(table, local) - QPoint(frame, frame);
}

void GridBinding::SyncKind() {
    auto* table = static_cast<QTableView*>(widget_);
    int rows = grid_.rowCount(), cols = grid_.colCount();
    if (rows != shownRows_ || cols != shownCols_) {
        model_.Reset();
        shownColWidths_.assign(static_cast<std::size_t>(cols), -1);  // a reset view forgets its sizes
        shownRowHeights_.assign(static_cast<std::size_t>(rows), -1);
        shownRows_ = rows;
        shownCols_ = cols;
    } else {
        model_.Refresh();
    }
    ShowHeaders(table);
    shownColWidths_.resize(static_cast<std::size_t>(cols), -1);
    shownRowHeights_.resize(static_cast<std::size_t>(rows), -1);
    for (int c = grid_.fixedCols; c < cols; ++c) {
        int& shown = shownColWidths_[static_cast<std::size_t>(c)];
        if (shown != grid_.ColWidth(c)) table->setColumnWidth(c - grid_.fixedCols, (shown = grid_.ColWidth(c)) + 1);
    }
    for (int r = grid_.fixedRows; r < rows; ++r) {
        int& shown = shownRowHeights_[static_cast<std::size_t>(r)];
        if (shown != grid_.RowHeight(r)) table->setRowHeight(r - grid_.fixedRows, (shown = grid_.RowHeight(r)) + 1);
    }
    bool lines = grid_.HasOption(ui::GridOption::VertLine) || grid_.HasOption(ui::GridOption::HorzLine);
    table->setShowGrid(lines);
    table->setFrameShape(grid_.border ? QFrame::StyledPanel : QFrame::NoFrame);
    Qt::ScrollBarPolicy vertical =
        grid_.scrollBars == ui::ScrollBars::Vertical || grid_.scrollBars == ui::ScrollBars::Both
            ? Qt::ScrollBarAsNeeded
            : Qt::ScrollBarAlwaysOff;
    Qt::ScrollBarPolicy horizontal =
        grid_.scrollBars == ui::ScrollBars::Horizontal || grid_.scrollBars == ui::ScrollBars::Both
            ? Qt::ScrollBarAsNeeded
            : Qt::ScrollBarAlwaysOff;
    table->setVerticalScrollBarPolicy(vertical);
    table->setHorizontalScrollBarPolicy(horizontal);
    table->setEditTriggers(grid_.Editable() ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(grid_.HasOption(ui::GridOption::Tabs));
    table->setSelectionBehavior(
        grid_.HasOption(ui::GridOption::RowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    QModelIndex current = model_.index(grid_.row() - grid_.fixedRows, grid_.col() - grid_.fixedCols);
    if (current.isValid() && table->currentIndex() != current) table->setCurrentIndex(current);
    if (table->verticalScrollBar()->value() != grid_.topRow() - grid_.fixedRows)
        table->verticalScrollBar()->setValue(grid_.topRow() - grid_.fixedRows);
    if (table->horizontalScrollBar()->value() != grid_.leftCol() - grid_.fixedCols)
        table->horizontalScrollBar()->setValue(grid_.leftCol() - grid_.fixedCols);
    table->viewport()->update();
}

}  // namespace kova::qt
