// A window of the model: it owns its controls and menus, holds the focus, previews keys
// when asked to, and is shown, hidden or run modally through the Desktop.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/menu.h"

namespace kova::ui {

enum class BorderStyle { Sizeable, Single, Dialog };

struct BorderIcons {
    bool systemMenu = true, minimize = true, maximize = true;
};

class Form {
public:
    Form(std::string name, Desktop& desktop) : name_(std::move(name)), desktop_(desktop) {}
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }
    Desktop& desktop() const { return desktop_; }

    // The caption is CP932; a path, when set, is shown behind it as the system writes it.
    const std::string& caption() const { return caption_; }
    const std::filesystem::path& captionPath() const { return captionPath_; }
    void SetCaption(std::string caption, std::filesystem::path path = {});

    int clientWidth = 300, clientHeight = 200;
    // The least a Sizeable form may be resized to.
    int minClientWidth = 0, minClientHeight = 0;
    BorderStyle borderStyle = BorderStyle::Sizeable;
    BorderIcons borderIcons;
    bool stayOnTop = false;
    bool keyPreview = false;
    bool showHint = false;
    std::string fontName = "ＭＳ ゴシック";  // UTF-8: only the backend reads it
    int fontPixelSize = 12;

    template <typename T, typename... Args>
    T& Add(Args&&... args) {
        auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *control;
        ref.SetTabOrder(static_cast<int>(controls_.size()));
        controls_.push_back(std::move(control));
        return ref;
    }
    PopupMenu& AddMenu(std::string name);
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
    Control* Find(const std::string& name) const;
    PopupMenu* FindMenu(const std::string& name) const;
    // An entry of any of the form's menus.
    MenuItem* FindMenuItem(const std::string& name) const;

    // Focus. Moving it raises the exit event of the control left, then the enter event of
    // the new one; an exit handler can keep the focus where it is with AbortFocusChange.
    Control* activeControl() const { return active_; }
    bool FocusControl(Control& control);
    void AbortFocusChange() { focusAborted_ = true; }

    bool visible() const { return visible_; }
    // Not modal: makes the form visible (OnShow when it was hidden) and brings it to front.
    void Show();
    void Hide();
    // OnClose, then hidden.
    void Close();
    // The close box: OnCloseQuery may keep the form open, else Close().
    void userClose();
    ModalResult ShowModal();
    ModalResult modalResult() const { return modalResult_; }
    // Shown by ShowModal, from before it becomes visible until it is hidden.
    bool modal() const { return modal_; }
    void SetModalResult(ModalResult r);

    // A key pressed while `target` has the focus: the form sees it first when keyPreview
    // is on (setting the key to 0 consumes it), then the control. True when consumed.
    bool userKeyDown(Control* target, int key, ShiftState shift);
    // What the window system does with a key that no handler consumed: Tab and Shift+Tab
    // move the focus along the tab order (not out of a memo that wants tabs), Enter presses
    // a focused button, Escape the form's cancel button, the arrow keys step a focused spin
    // button. True when the key did one of these.
    bool userDialogKey(Control* target, int key, ShiftState shift);
    // The undo or redo entry of the menu of a control whose undo is the form's
    // (Control::undoByForm): what Ctrl+Z, or Ctrl+Y, does there. True when consumed.
    bool userUndo(Control* target, bool redo);
    // Whether the form's undo (or redo) would do anything now, for those entries; unset, the
    // backend offers them always.
    std::function<bool(bool redo)> CanUndoStep;
    // The controls that Tab visits, in order: each parent's controls by tab order, a
    // container's own controls right after it (a notebook's pages in page order).
    std::vector<Control*> TabChain() const;
    // The control Tab (or Shift+Tab) moves to from `from`: the next in the chain that is
    // showing, on the page in front and a tab stop; nullptr when there is none.
    Control* NextTabStop(const Control* from, bool forward) const;
    bool acceptDrops = false;
    void userDropFiles(const std::vector<std::filesystem::path>& paths);
    // The user resized a Sizeable form: the controls on the form itself follow their anchors
    // (a form of fixed size keeps its size), then OnResize.
    void userResize(int width, int height);
    // The form became the active window (shown, clicked, switched to).
    void userActivate() { OnActivate.Raise(*this); }

    Event<Form&> OnShow, OnHide, OnClose, OnResize, OnActivate;
    Event<Form&, bool&> OnCloseQuery;
    Event<Form&, int&, ShiftState> OnKeyDown;
    Event<Form&, const std::vector<std::filesystem::path>&> OnDropFiles;

    // Form-level view link (caption, visibility, bring to front, modal result).
    void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }
    int frontRequests() const { return frontRequests_; }

private:
    void Changed();

    std::string name_;
    Desktop& desktop_;
    std::string caption_;
    std::filesystem::path captionPath_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<PopupMenu>> menus_;
    Control* active_ = nullptr;
    bool focusAborted_ = false;
    bool visible_ = false;
    bool modal_ = false;
    ModalResult modalResult_{};
    int frontRequests_ = 0;
    std::function<void()> observer_;
};

}  // namespace kova::ui
