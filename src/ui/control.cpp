/*
 * Keeps the state all controls share and reports changes to one observer. The setters here compare
 * first, so an equal value notifies nobody. Changed calls the observer at once or, between
 * BeginUpdate and EndUpdate, sets a flag that the outermost EndUpdate turns into a single call.
 * Mouse actions pass only while Showing holds; a focus request goes straight to the form.
 */
#include "ui/control.h"

#include "ui/controls.h"
#include "ui/form.h"

namespace kova::ui {

Control::Control(Form& form, ControlKind kind, std::string name, Control* parent, Rect bounds)
    : form_(form), kind_(kind), name_(std::move(name)), parent_(parent), bounds_(bounds) {
    // kind_ is already set here, so a control that cannot take the focus starts without a tab
    // stop.
    tabStop_ = CanFocus();
}

void Control::SetBounds(Rect r) {
    if (bounds_ == r) return;
    bounds_ = r;
    Changed();
}

void Control::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Changed();
}

void Control::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    Changed();
}

void Control::SetCaption(std::string c) {
    if (caption_ == c) return;
    caption_ = std::move(c);
    Changed();
}

void Control::SetHint(std::string h) {
    if (hint_ == h) return;
    hint_ = std::move(h);
    Changed();
}

bool Control::CanFocus() const {
    switch (kind_) {
        case ControlKind::Label:
        case ControlKind::Panel:
        case ControlKind::SpeedButton:
        case ControlKind::TabPage: return false;
        default: return true;
    }
}

bool Control::Showing() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_ || !c->enabled_) return false;
    return true;
}

// Checks each page on the way up, so inside nested notebooks every enclosing page must be the
// shown one; a notebook without a current page gives false.
bool Control::OnShownPage() const {
    for (const Control* c = this; c && c->parent_; c = c->parent_)
        if (c->kind_ == ControlKind::TabPage) {
            const auto* notebook = static_cast<const TabNotebook*>(c->parent_);
            if (notebook->pageIndex() < 0 || &notebook->Page(notebook->pageIndex()) != c) return false;
        }
    return true;
}

bool Control::userFocus() { return form_.FocusControl(*this); }

// A control that is not showing gets no input from the window system.
void Control::userMouseUp(MouseButton button, Point at) {
    if (Showing()) OnMouseUp.Raise(*this, button, at);
}

void Control::userDoubleClick() {
    if (Showing()) OnDblClick.Raise(*this);
}

void Control::EndUpdate() {
    // An EndUpdate without its BeginUpdate does nothing.
    if (updateDepth_ > 0 && --updateDepth_ == 0 && changedDuringUpdate_) {
        changedDuringUpdate_ = false;
        Changed();
    }
}

void Control::Changed() {
    if (updateDepth_ > 0) {
        changedDuringUpdate_ = true;
        return;
    }
    if (observer_) observer_();
}

}  // namespace kova::ui
