#include "qt/form_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QValidator>
#include <QVBoxLayout>

#include <utility>

#include <functional>

#include "qt/qt_text.h"

namespace kova::qt {

namespace {

// The text a person is told when a character cannot be stored.
QString NotStorableMessage() { return QStringLiteral("この文字は使えません（Shift-JIS にない文字です）"); }

int VirtualKey(const QKeyEvent& event) {
    int key = event.key();
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return ui::key::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return ui::key::Return;
        case Qt::Key_Escape: return ui::key::Escape;
        case Qt::Key_Backspace: return ui::key::Back;
        case Qt::Key_Delete: return ui::key::Delete;
        case Qt::Key_Space: return ui::key::Space;
        case Qt::Key_Left: return ui::key::Left;
        case Qt::Key_Right: return ui::key::Right;
        case Qt::Key_Up: return ui::key::Up;
        case Qt::Key_Down: return ui::key::Down;
        default: break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    return 0;  // keys the windows never look at
}

ui::ShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
    return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::AltModifier)};
}

ui::MouseButton ButtonOf(Qt::MouseButton button) {
    if (button == Qt::RightButton) return ui::MouseButton::Right;
    if (button == Qt::MiddleButton) return ui::MouseButton::Middle;
    return ui::MouseButton::Left;
}

// Holds a flag for the life of a sync, so the widget's signals know it was the model.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Guard() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

// Keeps typed text within the field's byte limit and refuses what CP932 cannot hold.
class Cp932Validator : public QValidator {
public:
    Cp932Validator(std::size_t maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
    void setMaxBytes(std::size_t maxBytes) { maxBytes_ = maxBytes; }
    // The text the field holds before the next change (the model's, when it sets one).
    void setShown(const QString& text) { shown_ = text; }
    State validate(QString& input, int& pos) const override {
        std::optional<std::string> bytes = ToCp932(input);
        if (!bytes) {
            if (auto* widget = qobject_cast<QWidget*>(parent()))
                QToolTip::showText(widget->mapToGlobal(QPoint(0, widget->height())), NotStorableMessage(), widget);
            return Invalid;
        }
        if (maxBytes_ > 0 && bytes->size() > maxBytes_) KeepWithinLimit(input, pos, bytes->size());
        shown_ = input;
        return Acceptable;
    }

private:
    // Only what the change inserted is cut, at a character border: the text already in the
    // field stays, as typing into a full field is refused rather than pushing its end out.
    void KeepWithinLimit(QString& input, int& pos, std::size_t bytes) const {
        const qsizetype common = std::min(shown_.size(), input.size());
        qsizetype start = 0;
        while (start < common && shown_[start] == input[start]) ++start;
        qsizetype end = 0;
        while (end < common - start && shown_[shown_.size() - 1 - end] == input[input.size() - 1 - end]) ++end;
        const QString inserted = input.mid(start, input.size() - start - end);
        const std::size_t around = bytes - ToCp932(inserted).value_or(std::string()).size();
        const QString fits = around < maxBytes_ ? Cp932Truncated(inserted, maxBytes_ - around) : QString();
        input = input.left(start) + fits + input.right(end);
        pos = static_cast<int>(start + fits.size());
    }

    std::size_t maxBytes_;
    mutable QString shown_;
};

}  // namespace

// One per control: builds its widget, syncs it from the model, forwards the user's input.
class ControlBinding {
public:
    ControlBinding(FormView& view, ui::Control& control) : view_(view), control_(control) {}
    virtual ~ControlBinding() = default;
    QWidget* widget() const { return widget_; }
    // Where children of this control go (the pages of a notebook).
    virtual QWidget* ContainerFor(const ui::Control&) const { return nullptr; }
    virtual QWidget* MouseArea() const { return widget_; }
    void Attach(QWidget* widget, QWidget* parent) {
        widget_ = widget;
        widget_->setObjectName(QString::fromStdString(control_.name()));
        // Fields and lists carry no text of their own: assistive tools and scripts that
        // drive the window find them by the control's name.
        switch (control_.kind()) {
            case ui::ControlKind::Edit:
            case ui::ControlKind::Memo:
            case ui::ControlKind::ListBox:
            case ui::ControlKind::ComboBox:
            case ui::ControlKind::StringGrid:
            case ui::ControlKind::SpinButton:
            case ui::ControlKind::TabNotebook:
                widget_->setAccessibleName(QString::fromStdString(control_.name()));
                break;
            default:
                break;
        }
        // Files dropped anywhere on a window go to the window, not into a field or list.
        widget_->setAcceptDrops(false);
        if (parent && widget_->parentWidget() != parent) widget_->setParent(parent);
        control_.SetObserver([this] { Sync(); });
    }
    void Sync() {
        Guard guard(syncing_);
        SyncCommon();
        SyncKind();
    }

protected:
    virtual void SyncKind() {}
    void SyncCommon() {
        if (control_.kind() == ui::ControlKind::TabPage) return;  // the notebook places its pages
        const ui::Rect& r = control_.bounds();
        widget_->setGeometry(r.left, r.top, r.width, r.height);
        widget_->setVisible(control_.visible());
        widget_->setEnabled(control_.enabled());
        widget_->setToolTip(view_.form().showHint ? FromCp932(control_.hint()) : QString());
    }
    bool syncing() const { return syncing_; }

    FormView& view_;
    ui::Control& control_;
    QWidget* widget_ = nullptr;

private:
    bool syncing_ = false;
};

namespace {

class LabelBinding : public ControlBinding {
public:
    LabelBinding(FormView& v, ui::Control& c, QWidget* parent) : ControlBinding(v, c) {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (c.kind() == ui::ControlKind::Panel) {
            label->setAlignment(Qt::AlignCenter);
            auto& panel = static_cast<ui::Panel&>(c);
            if (panel.bevelOuter != ui::Bevel::None)
                label->setFrameStyle(QFrame::Panel | (panel.bevelOuter == ui::Bevel::Lowered ? QFrame::Sunken : QFrame::Raised));
        }
        Attach(label, parent);
    }
    void SyncKind() override { static_cast<QLabel*>(widget_)->setText(FromCp932(control_.caption())); }
};

class ButtonBinding : public ControlBinding {
public:
    ButtonBinding(FormView& v, ui::Button& c, QWidget* parent) : ControlBinding(v, c) {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        Attach(button, parent);
        QObject::connect(button, &QPushButton::clicked, button, [this, &c] {
            c.userClick();
        });
    }
    void SyncKind() override { static_cast<QPushButton*>(widget_)->setText(FromCp932(control_.caption())); }
};

class SpeedButtonBinding : public ControlBinding {
public:
    SpeedButtonBinding(FormView& v, ui::SpeedButton& c, QWidget* parent) : ControlBinding(v, c), button_(c) {
        auto* button = new QToolButton(parent);
        button->setFocusPolicy(Qt::NoFocus);  // speed buttons take no focus
        button->setCheckable(c.groupIndex != 0);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        Attach(button, parent);
        QObject::connect(button, &QToolButton::clicked, button, [this] {
            if (syncing()) return;
            button_.userClick();
            Sync();  // the model decides whether it stays down
        });
    }
    void SyncKind() override {
        auto* button = static_cast<QToolButton*>(widget_);
        button->setText(FromCp932(control_.caption()));
        button->setChecked(button_.down());
    }

private:
    ui::SpeedButton& button_;
};

class EditBinding : public ControlBinding {
public:
    EditBinding(FormView& v, ui::Edit& c, QWidget* parent) : ControlBinding(v, c), edit_(c) {
        auto* line = new QLineEdit(parent);
        line->setFrame(true);
        validator_ = new Cp932Validator(c.maxLength, line);
        line->setValidator(validator_);
        Attach(line, parent);
        // textChanged also covers a text set through the accessibility interface.
        QObject::connect(line, &QLineEdit::textChanged, line, [this](const QString& text) {
            if (syncing()) return;
            std::optional<std::string> bytes = ToCp932(text);
            if (!bytes) {  // only an accessibility set can get past the validator
                QToolTip::showText(widget_->mapToGlobal(QPoint(0, widget_->height())), NotStorableMessage(), widget_);
                Sync();
                return;
            }
            if (edit_.maxLength > 0 && bytes->size() > edit_.maxLength) {
                Sync();
                return;
            }
            edit_.userType(*bytes);
        });
    }
    void SyncKind() override {
        auto* line = static_cast<QLineEdit*>(widget_);
        validator_->setMaxBytes(edit_.maxLength);
        line->setReadOnly(edit_.readOnly);
        QString text = FromCp932(edit_.text());
        // Typed text round-trips unchanged; only what the model changed is put back, whole
        // even when it is longer than the user may type.
        if (line->text() != text) {
            validator_->setShown(text);
            line->setText(text);
        }
    }

private:
    ui::Edit& edit_;
    Cp932Validator* validator_;
};

class MemoBinding : public ControlBinding {
public:
    MemoBinding(FormView& v, ui::Memo& c, QWidget* parent) : ControlBinding(v, c), memo_(c) {
        auto* text = new QPlainTextEdit(parent);
        text->setLineWrapMode(c.wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        Attach(text, parent);
        QObject::connect(text, &QPlainTextEdit::textChanged, text, [this, text] {
            if (syncing()) return;
            QString typed = text->toPlainText();
            typed.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            std::optional<std::string> bytes = ToCp932(typed);
            if (!bytes || (memo_.maxLength > 0 && bytes->size() > memo_.maxLength)) {
                if (!bytes)
                    QToolTip::showText(widget_->mapToGlobal(QPoint(0, widget_->height())), NotStorableMessage(), widget_);
                Sync();
                return;
            }
            memo_.userType(*bytes);
        });
    }
    void SyncKind() override {
        auto* edit = static_cast<QPlainTextEdit*>(widget_);
        edit->setReadOnly(memo_.readOnly);
        QString text = FromCp932(memo_.text());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (edit->toPlainText() != text) {
            QTextCursor cursor = edit->textCursor();
            int position = cursor.position();
            edit->setPlainText(text);
            cursor = edit->textCursor();
            cursor.setPosition(std::min(position, static_cast<int>(text.size())));
            edit->setTextCursor(cursor);
        }
    }

private:
    ui::Memo& memo_;
};

// Keeps the entries of a list or drop-down list in step, decoding only what changed.
template <typename Widget>
void SyncEntries(Widget* widget, std::vector<std::string>& shown, const ui::EntryList& list, int itemHeight) {
    const std::vector<std::string>& entries = list.Entries();
    if (shown == entries) return;
    const int count = static_cast<int>(entries.size());
    while (widget->count() > count) {
        if constexpr (std::is_same_v<Widget, QListWidget>)
            delete widget->takeItem(widget->count() - 1);
        else
            widget->removeItem(widget->count() - 1);
    }
    for (int i = 0; i < count; ++i) {
        const std::string& entry = entries[static_cast<std::size_t>(i)];
        if (i < static_cast<int>(shown.size()) && shown[static_cast<std::size_t>(i)] == entry && i < widget->count()) continue;
        QString text = FromCp932(entry);
        if constexpr (std::is_same_v<Widget, QListWidget>) {
            if (i < widget->count()) {
                widget->item(i)->setText(text);
            } else {
                auto* item = new QListWidgetItem(text);
                item->setSizeHint(QSize(0, itemHeight));
                widget->addItem(item);
            }
        } else {
            if (i < widget->count())
                widget->setItemText(i, text);
            else
                widget->addItem(text);
        }
    }
    shown = entries;
}

class ListBoxBinding : public ControlBinding {
public:
    ListBoxBinding(FormView& v, ui::ListBox& c, QWidget* parent) : ControlBinding(v, c), list_(c) {
        auto* widget = new QListWidget(parent);
        widget->setUniformItemSizes(true);
        widget->setSelectionMode(QAbstractItemView::SingleSelection);
        widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget->setTextElideMode(Qt::ElideNone);  // long entries are cut at the edge, as the lists always were
        Attach(widget, parent);
        QObject::connect(widget, &QListWidget::currentRowChanged, widget, [this](int row) {
            if (syncing() || row < 0) return;
            list_.userSelect(row);
            Sync();  // the handler may have put the selection back
        });
        QObject::connect(widget, &QListWidget::itemDoubleClicked, widget, [this](QListWidgetItem*) {
            list_.userDoubleClick();
        });
        QObject::connect(widget->verticalScrollBar(), &QScrollBar::valueChanged, widget, [this](int value) {
            if (!syncing()) list_.SetTopIndex(value);
        });
    }
    QWidget* MouseArea() const override { return static_cast<QListWidget*>(widget_)->viewport(); }
    void SyncKind() override {
        auto* widget = static_cast<QListWidget*>(widget_);
        SyncEntries(widget, shown_, list_, list_.itemHeight);
        bool selectionMoved = widget->currentRow() != list_.itemIndex();
        if (selectionMoved) {
            if (list_.itemIndex() < 0) {
                widget->setCurrentRow(-1);
                widget->clearSelection();
            } else {
                widget->setCurrentRow(list_.itemIndex());
            }
        }
        QScrollBar* bar = widget->verticalScrollBar();
        if (list_.topIndex() != shownTop_) {  // code set the top entry
            widget->doItemsLayout();           // the scroll range of entries just added
            bar->setValue(list_.topIndex());
        }
        if (selectionMoved && list_.itemIndex() >= 0) widget->scrollToItem(widget->item(list_.itemIndex()));
        // The model counts mouse points from the entry on top, so it hears where that is.
        shownTop_ = bar->value();
        if (list_.topIndex() != shownTop_) list_.SetTopIndex(shownTop_);
    }

private:
    ui::ListBox& list_;
    std::vector<std::string> shown_;
    int shownTop_ = -1;
};

class ComboBoxBinding : public ControlBinding {
public:
    ComboBoxBinding(FormView& v, ui::ComboBox& c, QWidget* parent) : ControlBinding(v, c), combo_(c) {
        auto* widget = new QComboBox(parent);
        widget->setEditable(false);
        Attach(widget, parent);
        QObject::connect(widget, &QComboBox::activated, widget, [this](int index) {
            if (syncing()) return;
            combo_.userChoose(index);
            Sync();
        });
    }
    void SyncKind() override {
        auto* widget = static_cast<QComboBox*>(widget_);
        widget->setMaxVisibleItems(combo_.dropDownCount);
        SyncEntries(widget, shown_, combo_, 0);
        if (widget->currentIndex() != combo_.itemIndex()) widget->setCurrentIndex(combo_.itemIndex());
    }

private:
    ui::ComboBox& combo_;
    std::vector<std::string> shown_;
};

class CheckBoxBinding : public ControlBinding {
public:
    CheckBoxBinding(FormView& v, ui::CheckBox& c, QWidget* parent) : ControlBinding(v, c), check_(c) {
        auto* widget = new QCheckBox(parent);
        Attach(widget, parent);
        QObject::connect(widget, &QCheckBox::clicked, widget, [this] {
            if (syncing()) return;
            check_.userClick();
            Sync();
        });
    }
    void SyncKind() override {
        auto* widget = static_cast<QCheckBox*>(widget_);
        widget->setText(FromCp932(control_.caption()));
        widget->setChecked(check_.checked());
    }

private:
    ui::CheckBox& check_;
};

class SpinButtonBinding : public ControlBinding {
public:
    SpinButtonBinding(FormView& v, ui::SpinButton& c, QWidget* parent) : ControlBinding(v, c) {
        auto* box = new QWidget(parent);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* up = new QToolButton(box);
        auto* down = new QToolButton(box);
        up->setObjectName(QString::fromStdString(c.name() + ".Up"));
        down->setObjectName(QString::fromStdString(c.name() + ".Down"));
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up, down}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            layout->addWidget(b);
        }
        Attach(box, parent);
        QObject::connect(up, &QToolButton::clicked, box, [&c] { c.userUp(); });
        QObject::connect(down, &QToolButton::clicked, box, [&c] { c.userDown(); });
    }
};

// The grid's cells for a table view; a single fixed row and column are the view's headers.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(ui::StringGrid& grid) : grid_(grid) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_.rowCount() - grid_.fixedRows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_.colCount() - grid_.fixedCols; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        return FromCp932(grid_.Cell(index.column() + grid_.fixedCols, index.row() + grid_.fixedRows));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal)
            return grid_.fixedRows > 0 ? FromCp932(grid_.Cell(section + grid_.fixedCols, 0)) : QVariant();
        return grid_.fixedCols > 0 ? FromCp932(grid_.Cell(0, section + grid_.fixedRows)) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (grid_.HasOption(ui::GridOption::Editing)) f |= Qt::ItemIsEditable;
        return f;
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void Refresh() {
        if (rowCount({}) > 0 && columnCount({}) > 0)
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount({}) - 1));
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount({}) - 1));
    }

private:
    ui::StringGrid& grid_;
};

// Edits a cell in place, telling the model at every keystroke; paints the cells' frames.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(ui::StringGrid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setValidator(new Cp932Validator(0, editor));
        int col = index.column() + grid_.fixedCols, row = index.row() + grid_.fixedRows;
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, col, row](const QString& text) {
            if (std::optional<std::string> bytes = ToCp932(text)) grid_.userEditCell(col, row, *bytes);
        });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        QString text = index.data(Qt::EditRole).toString();
        if (line->text() != text) line->setText(text);
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!grid_.DecorateCell) return;
        ui::CellDecoration decoration = grid_.DecorateCell(index.column() + grid_.fixedCols, index.row() + grid_.fixedRows);
        if (!decoration.frame) return;
        painter->save();
        painter->setPen(QColor(decoration.frame->r, decoration.frame->g, decoration.frame->b));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    ui::StringGrid& grid_;
};

class GridBinding : public ControlBinding {
public:
    GridBinding(FormView& v, ui::StringGrid& c, QWidget* parent) : ControlBinding(v, c), grid_(c), model_(c) {
        auto* table = new QTableView(parent);
        table->setModel(&model_);
        table->setItemDelegate(new GridDelegate(c, table));
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->horizontalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setMinimumSectionSize(1);
        table->horizontalHeader()->setHighlightSections(false);
        table->verticalHeader()->setHighlightSections(false);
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
    }
    void SyncKind() override {
        auto* table = static_cast<QTableView*>(widget_);
        int rows = grid_.rowCount(), cols = grid_.colCount();
        if (rows != shownRows_ || cols != shownCols_) {
            model_.Reset();
            shownRows_ = rows;
            shownCols_ = cols;
        } else {
            model_.Refresh();
        }
        table->horizontalHeader()->setVisible(grid_.fixedRows > 0);
        table->verticalHeader()->setVisible(grid_.fixedCols > 0);
        if (grid_.fixedCols > 0) table->verticalHeader()->setFixedWidth(grid_.ColWidth(0) + 1);
        if (grid_.fixedRows > 0) table->horizontalHeader()->setFixedHeight(grid_.RowHeight(0) + 1);
        for (int c = grid_.fixedCols; c < cols; ++c) table->setColumnWidth(c - grid_.fixedCols, grid_.ColWidth(c) + 1);
        for (int r = grid_.fixedRows; r < rows; ++r) table->setRowHeight(r - grid_.fixedRows, grid_.RowHeight(r) + 1);
        bool lines = grid_.HasOption(ui::GridOption::VertLine) || grid_.HasOption(ui::GridOption::HorzLine);
        table->setShowGrid(lines);
        table->setFrameShape(grid_.border ? QFrame::StyledPanel : QFrame::NoFrame);
        Qt::ScrollBarPolicy vertical = grid_.scrollBars == ui::ScrollBars::Vertical || grid_.scrollBars == ui::ScrollBars::Both
                                           ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        Qt::ScrollBarPolicy horizontal = grid_.scrollBars == ui::ScrollBars::Horizontal || grid_.scrollBars == ui::ScrollBars::Both
                                             ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        table->setVerticalScrollBarPolicy(vertical);
        table->setHorizontalScrollBarPolicy(horizontal);
        table->setEditTriggers(grid_.Editable() ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
        QModelIndex current = model_.index(grid_.row() - grid_.fixedRows, grid_.col() - grid_.fixedCols);
        if (current.isValid() && table->currentIndex() != current) table->setCurrentIndex(current);
        if (table->verticalScrollBar()->value() != grid_.topRow() - grid_.fixedRows)
            table->verticalScrollBar()->setValue(grid_.topRow() - grid_.fixedRows);
        table->viewport()->update();
    }

private:
    ui::StringGrid& grid_;
    GridModel model_;
    int shownRows_ = -1, shownCols_ = -1;
};

class NotebookBinding : public ControlBinding {
public:
    NotebookBinding(FormView& v, ui::TabNotebook& c, QWidget* parent) : ControlBinding(v, c), notebook_(c) {
        auto* tabs = new QTabWidget(parent);
        tabs->setUsesScrollButtons(false);
        tabs->tabBar()->setExpanding(false);
        tabs->tabBar()->setElideMode(Qt::ElideNone);
        // All five tabs in one row inside the notebook's width.
        tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; }"));
        {
            QSignalBlocker quiet(tabs);  // adding the pages is not the user turning them
            for (int i = 0; i < c.PageCount(); ++i) {
                auto* pageWidget = new QWidget;
                tabs->addTab(pageWidget, FromCp932(c.Page(i).caption()));
            }
        }
        Attach(tabs, parent);
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int index) {
            if (syncing() || index < 0) return;
            notebook_.userSelectPage(index);
            Sync();
        });
    }
    QWidget* ContainerFor(const ui::Control& page) const override {
        for (int i = 0; i < notebook_.PageCount(); ++i)
            if (&notebook_.Page(i) == &page) return static_cast<QTabWidget*>(widget_)->widget(i);
        return nullptr;
    }
    void SyncKind() override {
        auto* tabs = static_cast<QTabWidget*>(widget_);
        for (int i = 0; i < notebook_.PageCount() && i < tabs->count(); ++i)
            tabs->setTabText(i, FromCp932(notebook_.Page(i).caption()));
        if (tabs->currentIndex() != notebook_.pageIndex()) tabs->setCurrentIndex(notebook_.pageIndex());
    }

private:
    ui::TabNotebook& notebook_;
};

class PageBinding : public ControlBinding {
public:
    PageBinding(FormView& v, ui::Control& c, QWidget* pageWidget) : ControlBinding(v, c) { Attach(pageWidget, nullptr); }
};

}  // namespace

FormView::FormView(ui::Form& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QString::fromStdString(form.name()));
    setFont(JapaneseFont(form.fontName, form.fontPixelSize));
    Qt::WindowFlags flags = form.borderStyle == ui::BorderStyle::Dialog ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (form.borderIcons.systemMenu) flags |= Qt::WindowSystemMenuHint;
    if (form.borderIcons.minimize && form.borderStyle != ui::BorderStyle::Dialog) flags |= Qt::WindowMinimizeButtonHint;
    if (form.borderIcons.maximize && form.borderStyle == ui::BorderStyle::Sizeable) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    if (form.borderStyle == ui::BorderStyle::Sizeable)
        resize(form.clientWidth, form.clientHeight);
    else
        setFixedSize(form.clientWidth, form.clientHeight);
    setAcceptDrops(true);
    Build();
    form_.SetObserver([this] { SyncForm(); });
    SyncForm();
}

FormView::~FormView() {
    form_.SetObserver(nullptr);
    for (auto& [control, binding] : bindings_) const_cast<ui::Control*>(control)->SetObserver(nullptr);
}

void FormView::Build() {
    for (const auto& owned : form_.Controls()) {
        ui::Control& c = *owned;
        QWidget* parent = ContainerFor(c.parent());
        std::unique_ptr<ControlBinding> binding;
        switch (c.kind()) {
            case ui::ControlKind::Label:
            case ui::ControlKind::Panel: binding = std::make_unique<LabelBinding>(*this, c, parent); break;
            case ui::ControlKind::Button: binding = std::make_unique<ButtonBinding>(*this, static_cast<ui::Button&>(c), parent); break;
            case ui::ControlKind::SpeedButton:
                binding = std::make_unique<SpeedButtonBinding>(*this, static_cast<ui::SpeedButton&>(c), parent);
                break;
            case ui::ControlKind::Edit: binding = std::make_unique<EditBinding>(*this, static_cast<ui::Edit&>(c), parent); break;
            case ui::ControlKind::Memo: {
                auto& memo = static_cast<ui::Memo&>(c);
                if (memo.SingleLine())
                    binding = std::make_unique<EditBinding>(*this, memo, parent);  // no breaks, no wrap
                else
                    binding = std::make_unique<MemoBinding>(*this, memo, parent);
                break;
            }
            case ui::ControlKind::ListBox: binding = std::make_unique<ListBoxBinding>(*this, static_cast<ui::ListBox&>(c), parent); break;
            case ui::ControlKind::ComboBox: binding = std::make_unique<ComboBoxBinding>(*this, static_cast<ui::ComboBox&>(c), parent); break;
            case ui::ControlKind::CheckBox: binding = std::make_unique<CheckBoxBinding>(*this, static_cast<ui::CheckBox&>(c), parent); break;
            case ui::ControlKind::SpinButton:
                binding = std::make_unique<SpinButtonBinding>(*this, static_cast<ui::SpinButton&>(c), parent);
                break;
            case ui::ControlKind::StringGrid: binding = std::make_unique<GridBinding>(*this, static_cast<ui::StringGrid&>(c), parent); break;
            case ui::ControlKind::TabNotebook:
                binding = std::make_unique<NotebookBinding>(*this, static_cast<ui::TabNotebook&>(c), parent);
                break;
            case ui::ControlKind::TabPage: binding = std::make_unique<PageBinding>(*this, c, ContainerFor(&c)); break;
        }
        Watch(binding->widget());
        controlOfWidget_[binding->widget()] = &c;
        bindings_[&c] = std::move(binding);
    }
    // Tab order as the model numbers it, within each parent.
    // One chain through the form: each parent's controls by tab order, a container's own
    // controls right after it (a notebook's pages in page order).
    std::map<const ui::Control*, std::vector<ui::Control*>> children;
    for (const auto& owned : form_.Controls()) children[owned->parent()].push_back(owned.get());
    for (auto& [parent, list] : children)
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->tabOrder() < b->tabOrder(); });
    std::vector<ui::Control*> chain;
    std::function<void(const ui::Control*)> walk = [&](const ui::Control* parent) {
        auto it = children.find(parent);
        if (it == children.end()) return;
        for (ui::Control* c : it->second) {
            if (c->CanFocus() && c->tabStop()) chain.push_back(c);
            walk(c);
        }
    };
    walk(nullptr);
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(WidgetOf(*chain[i - 1]), WidgetOf(*chain[i]));
    for (const auto& owned : form_.Controls()) {
        QWidget* w = WidgetOf(*owned);
        if (!owned->CanFocus() || !owned->tabStop())
            if (owned->kind() != ui::ControlKind::TabPage && owned->CanFocus()) w->setFocusPolicy(Qt::ClickFocus);
    }
    for (auto& [control, binding] : bindings_) binding->Sync();
}

void FormView::Watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

QWidget* FormView::ContainerFor(const ui::Control* parent) const {
    if (!parent) return const_cast<FormView*>(this);
    if (parent->kind() == ui::ControlKind::TabPage) {
        const ui::Control* notebook = parent->parent();
        auto it = bindings_.find(notebook);
        if (it != bindings_.end())
            if (QWidget* page = it->second->ContainerFor(*parent)) return page;
    }
    return WidgetOf(*parent);
}

QWidget* FormView::WidgetOf(const ui::Control& control) const {
    auto it = bindings_.find(&control);
    return it == bindings_.end() ? nullptr : it->second->widget();
}

QWidget* FormView::MouseAreaOf(const ui::Control& control) const {
    auto it = bindings_.find(&control);
    return it == bindings_.end() ? nullptr : it->second->MouseArea();
}

ui::Control* FormView::ControlOf(QObject* object) const {
    for (QObject* o = object; o && o != this; o = o->parent()) {
        auto it = controlOfWidget_.find(o);
        if (it != controlOfWidget_.end() && it->second->kind() != ui::ControlKind::TabPage) return it->second;
    }
    return nullptr;
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded: {
            // Inner widgets made later (cell editors, viewports) are watched too.
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) static_cast<QWidget*>(child)->installEventFilter(this);
            break;
        }
        case QEvent::KeyPress: {
            // A key a child ignores travels up to its parents; it is the model's once.
            if (watched != QApplication::focusWidget()) break;
            auto* key = static_cast<QKeyEvent*>(event);
            ui::Control* control = ControlOf(watched);
            int code = VirtualKey(*key);
            if (code != 0 && form_.userKeyDown(control, code, ShiftOf(key->modifiers()))) return true;
            break;
        }
        case QEvent::FocusIn: {
            ui::Control* control = ControlOf(watched);
            if (!control || syncingFocus_ || !control->CanFocus()) break;
            ui::Control* previous = form_.activeControl();
            if (!form_.FocusControl(*control) && previous) {
                // An exit handler kept the focus: put it back. A press moved it when the
                // reason is the mouse; the press itself is delivered right after this.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) droppedClick_ = control;
                Guard guard(syncingFocus_);
                if (QWidget* w = WidgetOf(*previous)) w->setFocus(Qt::OtherFocusReason);
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ui::Control* control = ControlOf(watched);
            // The press whose focus change was refused is no press of a button or check box.
            if (const ui::Control* dropped = std::exchange(droppedClick_, nullptr); dropped && dropped == control &&
                (control->kind() == ui::ControlKind::Button || control->kind() == ui::ControlKind::CheckBox))
                return true;
            // The right button never changes a list's selection.
            if (mouse->button() == Qt::RightButton && control && control->kind() == ui::ControlKind::ListBox) return true;
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ui::Control* control = ControlOf(watched);
            if (!control) break;
            QWidget* area = MouseAreaOf(*control);
            if (watched != area) break;
            QPoint at = mouse->position().toPoint();
            control->userMouseUp(ButtonOf(mouse->button()), ui::Point{at.x(), at.y()});
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormView::SyncForm() {
    QString title = FromCp932(form_.caption());
    if (!form_.captionPath().empty()) title += PathToQString(form_.captionPath());
    if (windowTitle() != title) setWindowTitle(title);
    if (form_.visible() != isVisible()) setVisible(form_.visible());
    if (form_.frontRequests() != shownFrontRequests_) {
        shownFrontRequests_ = form_.frontRequests();
        if (isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
            raise();
            activateWindow();
        }
    }
    if (ui::Control* active = form_.activeControl()) {
        QWidget* w = WidgetOf(*active);
        if (w && !w->hasFocus() && !w->isAncestorOf(focusWidget())) {
            Guard guard(syncingFocus_);
            w->setFocus(Qt::OtherFocusReason);
        }
    }
    emit FormChanged();
}

void FormView::closeEvent(QCloseEvent* event) {
    if (form_.visible()) form_.userClose();
    event->accept();
}

void FormView::dragEnterEvent(QDragEnterEvent* event) {
    if (form_.acceptDrops && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FormView::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(PathFromQString(url.toLocalFile()));
    event->acceptProposedAction();
    form_.userDropFiles(paths);
}

}  // namespace kova::qt
