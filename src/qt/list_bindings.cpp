#include "qt/list_bindings.h"

#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

#include "qt/qt_text.h"

namespace kova::qt {

namespace {

// Keeps the entries of a list or drop-down list in step, decoding only what changed.
template <typename Widget>
void SyncEntries(Widget* widget, std::vector<std::string>& shown, const ui::EntryList& list, int itemHeight) {
    const std::vector<std::string>& entries = list.Entries();
    if (shown == entries) return;
    const int count = static_cast<int>(entries.size());
    // A list entry is as wide as its text, so that a long one widens the scroll range; the view
    // keeps the focus frame's room on either side.
    const QFontMetrics metrics = widget->fontMetrics();
    const int margin = 2 * (widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
    while (widget->count() > count) {
        if constexpr (std::is_same_v<Widget, QListWidget>)
            delete widget->takeItem(widget->count() - 1);
        else
            widget->removeItem(widget->count() - 1);
    }
    QStringList appended;  // a drop-down list takes its new entries in one insertion
    for (int i = 0; i < count; ++i) {
        const std::string& entry = entries[static_cast<std::size_t>(i)];
        if (i < static_cast<int>(shown.size()) && shown[static_cast<std::size_t>(i)] == entry && i < widget->count())
            continue;
        QString text = FromCp932(entry);
        if constexpr (std::is_same_v<Widget, QListWidget>) {
            const QSize size(metrics.horizontalAdvance(text) + margin, itemHeight);
            if (i < widget->count()) {
                widget->item(i)->setText(text);
                widget->item(i)->setSizeHint(size);
            } else {
                auto* item = new QListWidgetItem(text);
                item->setSizeHint(size);
                widget->addItem(item);
            }
        } else {
            if (i < widget->count())
                widget->setItemText(i, text);
            else
                appended.append(text);
        }
    }
    if constexpr (!std::is_same_v<Widget, QListWidget>)
        if (!appended.isEmpty()) widget->addItems(appended);
    shown = entries;
}

// Qt's item view makes its first row current when it gets the focus by the keyboard, a page
// turn or the window's activation; a list of the model selects nothing by itself. And after
// each press or key the view shows the model's selection again: a handler may have put it
// back (a question answered Cancel) while the view went on to select what was pressed.
class ModelListWidget : public QListWidget {
public:
    ModelListWidget(QWidget* parent, std::function<void()> showModel)
        : QListWidget(parent), showModel_(std::move(showModel)) {}
    bool focusing() const { return focusing_; }

protected:
    void focusInEvent(QFocusEvent* event) override {
        {
            Guard quiet(focusing_);
            QListWidget::focusInEvent(event);
        }
        showModel_();
    }
    void mousePressEvent(QMouseEvent* event) override {
        QListWidget::mousePressEvent(event);
        showModel_();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        QListWidget::mouseMoveEvent(event);
        if (event->buttons() != Qt::NoButton) showModel_();  // a drag selects; a hover does not
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QListWidget::mouseReleaseEvent(event);
        showModel_();
    }
    void keyPressEvent(QKeyEvent* event) override {
        QListWidget::keyPressEvent(event);
        showModel_();
    }

private:
    std::function<void()> showModel_;
    bool focusing_ = false;
};

}  // namespace

ListBoxBinding::ListBoxBinding(FormView& v, ui::ListBox& c, QWidget* parent) : ControlBinding(v, c), list_(c) {
    auto* widget = new ModelListWidget(parent, [this] { Sync(); });
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    // An entry wider than the box (名前順 pads the name to 47 bytes before the like value and the
    // slot) is scrolled to, not cut: the entries' own widths, not the first one's, set the range.
    widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    widget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    widget->setTextElideMode(Qt::ElideNone);
    Attach(widget, parent);
    QObject::connect(widget, &QListWidget::currentRowChanged, widget, [this, widget](int row) {
        if (syncing() || widget->focusing() || row < 0) return;
        if (list_.pickList)
            list_.userMark(row);
        else
            list_.userSelect(row);
        Sync();  // the handler may have put the selection back
    });
    // A pick list's entry is picked by the click, also the one already marked.
    QObject::connect(widget, &QListWidget::itemClicked, widget, [this, widget](QListWidgetItem* item) {
        if (syncing() || !list_.pickList || !item) return;
        list_.userSelect(widget->row(item));
        Sync();
    });
    QObject::connect(widget, &QListWidget::itemDoubleClicked, widget,
                     [this](QListWidgetItem*) { list_.userDoubleClick(); });
    QObject::connect(widget->verticalScrollBar(), &QScrollBar::valueChanged, widget, [this](int value) {
        if (!syncing()) list_.SetTopIndex(value);
    });
}

QWidget* ListBoxBinding::MouseArea() const { return static_cast<QListWidget*>(widget_)->viewport(); }

std::optional<QPoint> ListBoxBinding::MenuPoint() const {
    auto* widget = static_cast<QListWidget*>(widget_);
    const int selected = list_.itemIndex();
    if (selected < 0 || selected >= widget->count()) return QPoint(0, 0);
    widget->scrollToItem(widget->item(selected));
    const QRect entry = widget->visualItemRect(widget->item(selected));
    return QPoint(entry.left() + std::min(entry.width(), widget->viewport()->width()) / 2, entry.center().y());
}

void ListBoxBinding::SyncKind() {
    auto* widget = static_cast<QListWidget*>(widget_);
    SyncEntries(widget, shown_, list_, list_.itemHeight);
    const int selected = list_.itemIndex();
    bool selectionMoved = widget->currentRow() != selected;
    const QList<QListWidgetItem*> shownSelected = widget->selectedItems();
    bool selectionShown = selected < 0 ? shownSelected.isEmpty()
                                       : shownSelected.size() == 1 && widget->row(shownSelected.front()) == selected;
    if (selectionMoved || !selectionShown) {
        if (selected < 0) {
            widget->setCurrentRow(-1);
            widget->clearSelection();
        } else {
            widget->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
        }
    }
    QScrollBar* bar = widget->verticalScrollBar();
    if (list_.topIndex() != shownTop_) {  // code set the top entry
        widget->doItemsLayout();          // the scroll range of entries just added
        bar->setValue(list_.topIndex());
    }
    if (selectionMoved && list_.itemIndex() >= 0) widget->scrollToItem(widget->item(list_.itemIndex()));
    // The model keeps the entry on top, which code may set too, so it hears where that is.
    shownTop_ = bar->value();
    if (list_.topIndex() != shownTop_) list_.SetTopIndex(shownTop_);
}

namespace {

// A drop-down list changes by the wheel only while it has the focus: a wheel turned over the
// page while the player reads it must not change a character's sex or weapon.
class ComboBoxWidget : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override {
        if (hasFocus())
            QComboBox::wheelEvent(event);
        else
            event->ignore();
    }
};

}  // namespace

ComboBoxBinding::ComboBoxBinding(FormView& v, ui::ComboBox& c, QWidget* parent) : ControlBinding(v, c), combo_(c) {
    auto* widget = new ComboBoxWidget(parent);
    widget->setFocusPolicy(Qt::StrongFocus);  // not Qt's WheelFocus: the wheel gives it no focus
    widget->setEditable(false);
    Attach(widget, parent);
    QObject::connect(widget, &QComboBox::activated, widget, [this](int index) {
        if (syncing()) return;
        combo_.userChoose(index);
        Sync();
    });
}

void ComboBoxBinding::SyncKind() {
    auto* widget = static_cast<QComboBox*>(widget_);
    widget->setMaxVisibleItems(combo_.dropDownCount);
    SyncEntries(widget, shown_, combo_, 0);
    if (widget->currentIndex() != combo_.itemIndex()) widget->setCurrentIndex(combo_.itemIndex());
}

}  // namespace kova::qt
