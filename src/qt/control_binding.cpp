#include "qt/control_binding.h"

#include <QString>

#include "qt/form_view.h"
#include "qt/qt_text.h"

namespace kova::qt {

void ControlBinding::Attach(QWidget* widget, QWidget* parent) {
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
        case ui::ControlKind::TabNotebook: widget_->setAccessibleName(QString::fromStdString(control_.name())); break;
        default: break;
    }
    // Files dropped anywhere on a window go to the window, not into a field or list.
    widget_->setAcceptDrops(false);
    if (parent && widget_->parentWidget() != parent) widget_->setParent(parent);
    control_.SetObserver([this] { Sync(); });
}

void ControlBinding::Sync() {
    Guard guard(syncing_);
    SyncCommon();
    SyncKind();
}

void ControlBinding::SyncCommon() {
    if (control_.kind() == ui::ControlKind::TabPage) return;  // the notebook places its pages
    const ui::Rect& r = control_.bounds();
    widget_->setGeometry(r.left, r.top, r.width, r.height);
    widget_->setVisible(control_.visible());
    widget_->setEnabled(control_.enabled());
    widget_->setToolTip(view_.form().showHint ? FromCp932(control_.hint()) : QString());
}

}  // namespace kova::qt
