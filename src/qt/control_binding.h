// The base of every binding: one per control, it builds the control's widget, syncs it from
// the model at each change notification and forwards the user's input as user actions.
#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

#include "ui/control.h"

namespace kova::qt {

class FormView;

// Holds a flag for the life of a sync, so the widget's signals know it was the model.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Guard() { flag_ = old_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& flag_;
    bool old_;
};

class ControlBinding {
public:
    ControlBinding(FormView& view, ui::Control& control) : view_(view), control_(control) {}
    virtual ~ControlBinding() = default;
    ControlBinding(const ControlBinding&) = delete;
    ControlBinding& operator=(const ControlBinding&) = delete;

    QWidget* widget() const { return widget_; }
    // Where children of this control go (the pages of a notebook).
    virtual QWidget* ContainerFor(const ui::Control&) const { return nullptr; }
    virtual QWidget* MouseArea() const { return widget_; }
    // A point of a mouse event on `watched` (one of the control's widgets) in the control's own
    // coordinates; none where the control takes no mouse events.
    virtual std::optional<QPoint> MousePoint(const QObject* watched, QPoint local) const {
        return watched == MouseArea() ? std::optional<QPoint>(local) : std::nullopt;
    }
    // The widget that holds the control's keyboard focus.
    virtual QWidget* FocusArea() const { return widget_; }
    // Where the menu key opens the control's pop-up menu, in MouseArea() coordinates; none
    // for a control the key opens nothing on.
    virtual std::optional<QPoint> MenuPoint() const { return std::nullopt; }
    // Takes the widget made for the control and starts listening to the control.
    void Attach(QWidget* widget, QWidget* parent);
    void Sync();

protected:
    virtual void SyncKind() {}
    void SyncCommon();
    bool syncing() const { return syncing_; }

    FormView& view_;
    ui::Control& control_;
    QWidget* widget_ = nullptr;

private:
    bool syncing_ = false;
};

}  // namespace kova::qt
