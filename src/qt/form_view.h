// Draws any form of the control model as real widgets (objectName = the control's name) at
// the forms' positions, keeps them in step with the model through each control's one
// change notification, and turns the user's input into the model's user actions. The
// model's own updates are never echoed back as user actions.
#pragma once

#include <QWidget>

#include <map>
#include <memory>

#include "ui/form.h"

namespace kova::qt {

class ControlBinding;

class FormView : public QWidget {
    Q_OBJECT
public:
    explicit FormView(ui::Form& form, QWidget* parent = nullptr);
    ~FormView() override;

    ui::Form& form() const { return form_; }
    QWidget* WidgetOf(const ui::Control& control) const;
    // The control a widget (or one of its inner widgets) stands for.
    ui::Control* ControlOf(QObject* object) const;
    // The widget in whose coordinates a control's mouse points are given.
    QWidget* MouseAreaOf(const ui::Control& control) const;

signals:
    // After every change of the form's own state (caption, visibility, modal result).
    void FormChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Build();
    void Watch(QWidget* widget);
    void SyncForm();
    QWidget* ContainerFor(const ui::Control* parent) const;

    ui::Form& form_;
    std::map<const ui::Control*, std::unique_ptr<ControlBinding>> bindings_;
    std::map<QObject*, ui::Control*> controlOfWidget_;
    // The control whose focus an exit handler refused to a press, until that press arrives.
    const ui::Control* droppedClick_ = nullptr;
    int shownFrontRequests_ = 0;
    bool syncingFocus_ = false;
    quint64 lastGridDoubleClick_ = 0;
};

}  // namespace kova::qt
