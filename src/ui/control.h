// The base of every control of the model: name, kind, place, state and the events every
// kind shares. Code changes state through setters (which tell the view); user actions
// are the user* methods, the same calls the Qt backend and the tests make.
#pragma once

#include <functional>
#include <string>

#include "ui/event.h"
#include "ui/geometry.h"

namespace kova::ui {

class Form;

// The edges of its parent's area a control keeps its distance to when the area is resized:
// held at left and right it grows with the width, held at right alone it moves.
struct Anchors {
    bool left = true, top = true, right = false, bottom = false;
};

enum class ControlKind {
    Label,
    Panel,
    Button,
    SpeedButton,
    Edit,
    Memo,
    ListBox,
    ComboBox,
    CheckBox,
    SpinButton,
    StringGrid,
    TabNotebook,
    TabPage,
};

class Control {
public:
    Control(Form& form, ControlKind kind, std::string name, Control* parent, Rect bounds);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Form& form() const { return form_; }
    Control* parent() const { return parent_; }

    const Rect& bounds() const { return bounds_; }
    void SetBounds(Rect r);
    bool visible() const { return visible_; }
    void SetVisible(bool v);
    bool enabled() const { return enabled_; }
    void SetEnabled(bool v);
    // Caption of labels, buttons, panels, check boxes and tab pages (CP932).
    const std::string& caption() const { return caption_; }
    void SetCaption(std::string c);
    const std::string& hint() const { return hint_; }
    void SetHint(std::string h);
    bool tabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    int tabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    // The form's undo history serves what is typed here: the view keeps no undo of its own
    // for the control, and its undo and redo (keys, menu entries) are the form's keys.
    bool undoByForm = false;
    Anchors anchors;

    // Whether the control can hold the keyboard focus (labels, panels, speed buttons
    // and pages cannot).
    bool CanFocus() const;
    // Visible and enabled up through its parents.
    bool Showing() const;
    // Not on a notebook page that is hidden behind another.
    bool OnShownPage() const;

    // What the user does with any control.
    // Moves the focus here; the control being left raises its exit event first.
    bool userFocus();
    void userMouseUp(MouseButton button, Point at);
    void userDoubleClick();

    Event<Control&> OnEnter, OnExit, OnDblClick;
    Event<Control&, MouseButton, Point> OnMouseUp;
    Event<Control&, int&, ShiftState> OnKeyDown;

    // The view's link: one notification per change, held back during an update.
    void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();

protected:
    void Changed();

private:
    Form& form_;
    ControlKind kind_;
    std::string name_;
    Control* parent_;
    Rect bounds_;
    bool visible_ = true, enabled_ = true, tabStop_ = true;
    int tabOrder_ = 0;
    std::string caption_, hint_;
    std::function<void()> observer_;
    int updateDepth_ = 0;
    bool changedDuringUpdate_ = false;
};

}  // namespace kova::ui
