/*
 * Builds the Qt widgets for captions and presses and joins them to the model in both directions.
 * Each constructor makes its widget, sets what stays fixed and calls Attach, which registers Sync
 * as the control's observer; later changes in the model then reach the widget through SyncKind.
 * Presses go the other way as userClick, userUp or userDown. Where a widget has a checked state,
 * the model has the last word and the state is read back after a click.
 */
#include "qt/button_bindings.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "qt/qt_text.h"

namespace kova::qt {

LabelBinding::LabelBinding(FormView& v, ui::Control& c, QWidget* parent) : ControlBinding(v, c) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The kind is tested before the cast because panels come through this constructor too.
    if (c.kind() == ui::ControlKind::Label && static_cast<ui::Label&>(c).alignRight)
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    if (c.kind() == ui::ControlKind::Panel) {
        label->setAlignment(Qt::AlignCenter);
        auto& panel = static_cast<ui::Panel&>(c);
        if (panel.bevelOuter != ui::Bevel::None)
            label->setFrameStyle(
                QFrame::Panel | (panel.bevelOuter == ui::Bevel::Lowered ? QFrame::Sunken : QFrame::Raised));
    }
    Attach(label, parent);
}

void LabelBinding::SyncKind() { static_cast<QLabel*>(widget_)->setText(FromCp932(control_.caption())); }

ButtonBinding::ButtonBinding(FormView& v, ui::Button& c, QWidget* parent) : ControlBinding(v, c) {
    auto* button = new QPushButton(parent);
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter could then
    // press one.
    button->setAutoDefault(false);
    Attach(button, parent);
    // The lambda refers to the control, which must live as long as the button can be clicked. With
    // the button as context, the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [&c] { c.userClick(); });
}

void ButtonBinding::SyncKind() { static_cast<QPushButton*>(widget_)->setText(FromCp932(control_.caption())); }

SpeedButtonBinding::SpeedButtonBinding(FormView& v, ui::SpeedButton& c, QWidget* parent)
    : ControlBinding(v, c), button_(c) {
    auto* button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);  // speed buttons take no focus
    // Only a button with a group can stay down: setChecked in SyncKind has no effect on one that
    // is not checkable.
    button->setCheckable(c.groupIndex != 0);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Attach(button, parent);
    QObject::connect(button, &QToolButton::clicked, button, [this] {
        if (syncing()) return;
        button_.userClick();
        Sync();  // the model decides whether it stays down
    });
}

void SpeedButtonBinding::SyncKind() {
    auto* button = static_cast<QToolButton*>(widget_);
    button->setText(FromCp932(control_.caption()));
    button->setChecked(button_.down());
}

CheckBoxBinding::CheckBoxBinding(FormView& v, ui::CheckBox& c, QWidget* parent) : ControlBinding(v, c), check_(c) {
    auto* widget = new QCheckBox(parent);
    // Right-to-left layout puts the caption on the left of the box.
    if (c.captionLeft) widget->setLayoutDirection(Qt::RightToLeft);
    Attach(widget, parent);
    QObject::connect(widget, &QCheckBox::clicked, widget, [this] {
        if (syncing()) return;
        check_.userClick();
        // Qt has flipped the mark before clicked arrives. If the model keeps its old state, and so
        // may send no notice, this puts the mark back.
        Sync();
    });
}

void CheckBoxBinding::SyncKind() {
    auto* widget = static_cast<QCheckBox*>(widget_);
    widget->setText(FromCp932(control_.caption()));
    // setChecked does not emit clicked, so a change from the model does not return as a user's
    // click.
    widget->setChecked(check_.checked());
}

namespace {

// The two arrows in a frame that can hold the focus; a focused spin button shows a focus
// rectangle, and the window's keys step it (the arrows reach the model as keys), and so does
// the wheel, but only while it has the focus.
class SpinWidget : public QWidget {
public:
    SpinWidget(QWidget* parent, ui::SpinButton& spin) : QWidget(parent), spin_(spin) {}

protected:
    void wheelEvent(QWheelEvent* event) override {
        const int steps = event->angleDelta().y();
        if (!hasFocus() || steps == 0) {
            // Left unaccepted, the event can go on to the parent widget.
            event->ignore();
            return;
        }
        // Only the sign counts: a delta of 120 and one of 240 both make a single step.
        if (steps > 0)
            spin_.userUp();
        else
            spin_.userDown();
        event->accept();
    }
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
    // What paintEvent draws depends on the focus, so gaining or losing it asks for a repaint.
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    ui::SpinButton& spin_;
};

}  // namespace

SpinButtonBinding::SpinButtonBinding(FormView& v, ui::SpinButton& c, QWidget* parent) : ControlBinding(v, c) {
    auto* box = new SpinWidget(parent, c);
    // Tab reaches the box but a click does not focus it; the arrows refuse focus as well, so
    // pressing them leaves it where it was.
    box->setFocusPolicy(Qt::TabFocus);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(1, 1, 1, 1);  // room for the focus rectangle
    layout->setSpacing(0);
    auto* up = new QToolButton(box);
    auto* down = new QToolButton(box);
    // Attach gives the box the control's own name, so the arrows get names derived from it that
    // can be told apart.
    up->setObjectName(QString::fromStdString(c.name() + ".Up"));
    down->setObjectName(QString::fromStdString(c.name() + ".Down"));
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFocusPolicy(Qt::NoFocus);
        // Tool buttons keep a fixed size by default; expanding, they share the box. At a height of
        // 42, the margins leave 40, which is 20 for each arrow.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    Attach(box, parent);
    // The arrows hold no state, so unlike the check box there is nothing to read back after a
    // press.
    QObject::connect(up, &QToolButton::clicked, box, [&c] { c.userUp(); });
    QObject::connect(down, &QToolButton::clicked, box, [&c] { c.userDown(); });
}

}  // namespace kova::qt
