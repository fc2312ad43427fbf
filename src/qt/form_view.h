// Draws any form of the control model as real widgets (objectName = the control's name) at
// the forms' positions, keeps them in step with the model through each control's one
// change notification, and turns the user's input into the model's user actions. The
// model's own updates are never echoed back as user actions.
#pragma once

#include <QContextMenuEvent>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "ui/form.h"

namespace kova::qt {

class ControlBinding;

class FormView : public QWidget {
    Q_OBJECT
public:
    // `deferHiddenPages`: the widgets on notebook pages not in front are made once the window
    // has been painted and the event loop waits for input (or at once when one is needed), so
    // that the window shows sooner.
    explicit FormView(ui::Form& form, bool deferHiddenPages = false, QWidget* parent = nullptr);
    ~FormView() override;

    // The widgets whose making was put off, made now when some of them are on `page`.
    void BuildPage(const ui::Control& page);
    bool HasDeferred() const { return !deferred_.empty(); }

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
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Build(bool deferHiddenPages);
    // Widgets for `controls`, in the form's order, then Qt's tab chain over all made so far.
    void MakeBindings(const std::vector<ui::Control*>& controls);
    // The widgets whose making was put off, made now; nothing when there are none.
    void BuildDeferred();
    ControlBinding* BindingOf(const ui::Control& control) const;
    void Watch(QWidget* widget);
    void SyncForm();
    QWidget* ContainerFor(const ui::Control* parent) const;
    // The own menu of a text field whose undo is the form's, its undo and redo the form's; false
    // when `watched` is no such field.
    bool ShowFieldMenu(QObject* watched, const QContextMenuEvent& event, ui::Control& control);

    ui::Form& form_;
    std::map<const ui::Control*, std::unique_ptr<ControlBinding>> bindings_;
    std::map<QObject*, ui::Control*> controlOfWidget_;
    std::vector<ui::Control*> deferred_;  // in the form's order
    QMetaObject::Connection idle_;        // the loop's wait, once the window was painted
    // The control whose focus an exit handler refused to a press, until that press arrives.
    const ui::Control* droppedClick_ = nullptr;
    int shownFrontRequests_ = 0;
    bool syncingFocus_ = false;
    quint64 lastGridDoubleClick_ = 0;
};

}  // namespace kova::qt
