/*
 * Keeps a window's state (caption, visibility, focus, modal result, size) and turns user input
 * into events on the form and its controls. Most changes store the new state first, then call
 * Changed so the observer sees it, then raise the form's event. Keys come in two ways: userKeyDown
 * offers them to handlers, while userDialogKey gives Tab, Enter, Escape and the arrows their
 * dialog meaning. Tab order is worked out afresh from the control tree at each request.
 */
#include "ui/form.h"

#include <algorithm>
#include <functional>
#include <map>

namespace kova::ui {

// The call sits in the destructor's body because members are destroyed only after it, so the
// desktop can still reach the controls.
Form::~Form() { desktop_.FormDestroyed(*this); }

void Form::SetCaption(std::string caption, std::filesystem::path path) {
    if (caption_ == caption && captionPath_ == path) return;
    caption_ = std::move(caption);
    captionPath_ = std::move(path);
    Changed();
}

PopupMenu& Form::AddMenu(std::string name) {
    // Menus are held by pointer, so references returned earlier stay valid when the vector grows.
    menus_.push_back(std::make_unique<PopupMenu>(*this, std::move(name)));
    return *menus_.back();
}

Control* Form::Find(const std::string& name) const {
    for (const auto& control : controls_)
        if (control->name() == name) return control.get();
    return nullptr;
}

PopupMenu* Form::FindMenu(const std::string& name) const {
    for (const auto& menu : menus_)
        if (menu->name() == name) return menu.get();
    return nullptr;
}

MenuItem* Form::FindMenuItem(const std::string& name) const {
    for (const auto& menu : menus_)
        if (MenuItem* item = menu->Find(name)) return item;
    return nullptr;
}

// Returns true when the control has the focus afterwards. The old control's OnExit runs while it
// is still the active one, and an abort flagged during that handler leaves the focus where it was,
// with no OnEnter.
bool Form::FocusControl(Control& control) {
    if (!control.CanFocus() || !control.Showing()) return false;
    if (active_ == &control) return true;
    // Clears a stale abort, which would otherwise block this move.
    focusAborted_ = false;
    if (Control* left = active_) left->OnExit.Raise(*left);
    if (focusAborted_) {
        focusAborted_ = false;
        return false;
    }
    active_ = &control;
    control.OnEnter.Raise(control);
    Changed();
    return true;
}

// Showing a visible form only asks for it to come to the front; OnShow is raised just on the
// change from hidden to visible.
void Form::Show() {
    if (visible_) {
        ++frontRequests_;
        Changed();
        return;
    }
    visible_ = true;
    ++frontRequests_;
    Changed();
    OnShow.Raise(*this);
}

void Form::userResize(int width, int height) {
    if (borderStyle != BorderStyle::Sizeable) return;
    // The limits apply before the differences are taken, so controls shift by the change the form
    // really makes.
    width = std::max(width, minClientWidth);
    height = std::max(height, minClientHeight);
    const int dx = width - clientWidth, dy = height - clientHeight;
    if (dx == 0 && dy == 0) return;
    clientWidth = width;
    clientHeight = height;
    // A page's controls stay where the notebook puts them; only the form's own follow.
    for (const auto& control : controls_) {
        if (control->parent()) continue;
        const Anchors& a = control->anchors;
        Rect r = control->bounds();
        // Anchored to both sides a control stretches, to the right alone it moves. Widening from
        // 400 to 460 gives dx = 60: the first gets 60 wider, the second goes 60 to the right.
        // Height works the same way.
        if (a.right && a.left) r.width = std::max(0, r.width + dx);
        if (a.right && !a.left) r.left += dx;
        if (a.bottom && a.top) r.height = std::max(0, r.height + dy);
        if (a.bottom && !a.top) r.top += dy;
        control->SetBounds(r);
    }
    Changed();
    OnResize.Raise(*this);
}

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    Changed();
    OnHide.Raise(*this);
}

// OnClose runs first, so a result its handler sets is kept; Cancel fills in only when there is
// none. Unlike userClose, this asks no OnCloseQuery.
void Form::Close() {
    OnClose.Raise(*this);
    if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
    Hide();
}

void Form::userClose() {
    bool canClose = true;
    OnCloseQuery.Raise(*this, canClose);
    if (canClose) Close();
}

ModalResult Form::ShowModal() {
    // Drops the result of an earlier run, which would otherwise count as the answer to this one.
    modalResult_ = ModalResult::None;
    modal_ = true;  // before the view first shows it: a window's modality counts from its showing
    visible_ = true;
    Changed();
    OnShow.Raise(*this);
    ModalResult result = desktop_.RunModal(*this);
    if (result == ModalResult::None) result = ModalResult::Cancel;  // closed by other means
    // Stored before Hide, so an OnHide handler reads the final result and still finds the form
    // modal.
    modalResult_ = result;
    Hide();
    modal_ = false;
    return result;
}

void Form::SetModalResult(ModalResult r) {
    modalResult_ = r;
    Changed();
}

// The form sees the key before the target when keyPreview is on. A key that is 0 after a raise
// counts as handled: the later handlers are skipped and the result is true.
bool Form::userKeyDown(Control* target, int key, ShiftState shift) {
    if (keyPreview) {
        OnKeyDown.Raise(*this, key, shift);
        if (key == 0) return true;
    }
    if (target) {
        target->OnKeyDown.Raise(*target, key, shift);
        if (key == 0) return true;
    }
    return false;
}

bool Form::userUndo(Control* target, bool redo) {
    // Undo and redo travel as Ctrl+Z and Ctrl+Y, so the same key handlers serve them.
    return userKeyDown(target, redo ? 'Y' : 'Z', ShiftState{false, true, false});
}

// Returns true when the key was used up as a dialog key, false when it had no such meaning here.
bool Form::userDialogKey(Control* target, int key, ShiftState shift) {
    switch (key) {
        case key::Tab: {
            if (shift.ctrl || shift.alt) return false;
            if (target && target->kind() == ControlKind::Memo && static_cast<Memo*>(target)->wantTabs) return false;
            if (Control* next = NextTabStop(target, !shift.shift)) next->userFocus();
            // Tab is used up even when there is no other control to go to.
            return true;
        }
        case key::Return:
            // A focused button takes Enter ahead of the default button; a memo that wants returns
            // keeps it for its line break.
            if (target && target->kind() == ControlKind::Button) {
                static_cast<Button*>(target)->userClick();
                return true;
            }
            if (target && target->kind() == ControlKind::Memo && static_cast<Memo*>(target)->wantReturns) return false;
            for (const auto& c : controls_)
                if (c->kind() == ControlKind::Button && static_cast<Button&>(*c).isDefault && c->Showing() &&
                    c->enabled()) {
                    static_cast<Button&>(*c).userClick();
                    return true;
                }
            return false;
        case key::Escape:
            for (const auto& c : controls_)
                if (c->kind() == ControlKind::Button && static_cast<Button&>(*c).cancel && c->Showing()) {
                    static_cast<Button&>(*c).userClick();
                    return true;
                }
            return false;
        case key::Up:
        case key::Down:
            if (!target || target->kind() != ControlKind::SpinButton) return false;
            if (key == key::Up)
                static_cast<SpinButton*>(target)->userUp();
            else
                static_cast<SpinButton*>(target)->userDown();
            return true;
        default: return false;
    }
}

// Lists the tab stops depth first, each control ahead of its children and siblings by tabOrder.
// Equal orders keep their order in controls_, thanks to the stable sort. Hidden controls are
// included; NextTabStop skips them.
std::vector<Control*> Form::TabChain() const {
    std::map<const Control*, std::vector<Control*>> children;
    // Controls without a parent gather under the null key, where the walk starts.
    for (const auto& owned : controls_) children[owned->parent()].push_back(owned.get());
    for (auto& [parent, list] : children)
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->tabOrder() < b->tabOrder(); });
    std::vector<Control*> chain;
    std::function<void(const Control*)> walk = [&](const Control* parent) {
        auto it = children.find(parent);
        if (it == children.end()) return;
        for (Control* c : it->second) {
            if (c->CanFocus() && c->tabStop()) chain.push_back(c);
            // Children are visited even if the parent takes no focus itself, as those of a plain
            // container must be reachable.
            walk(c);
        }
    };
    walk(nullptr);
    return chain;
}

// Searches the chain in a circle for the next showing control on a shown page, at most once round.
// Returns nullptr when no control other than the starting one qualifies.
Control* Form::NextTabStop(const Control* from, bool forward) const {
    std::vector<Control*> chain = TabChain();
    if (chain.empty()) return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(chain.size());
    std::ptrdiff_t at = std::find(chain.begin(), chain.end(), from) - chain.begin();
    if (at == n) at = forward ? -1 : n;  // from nowhere: the first, or the last
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        // Adding n before the second modulo keeps the index from going negative: with n = 3,
        // stepping back from 0 gives -1, then 2. From nowhere, forward starts at -1 and reaches 0,
        // backward starts at 3 and reaches 2.
        std::ptrdiff_t i = ((at + (forward ? step : -step)) % n + n) % n;
        Control* c = chain[static_cast<std::size_t>(i)];
        if (c != from && c->Showing() && c->OnShownPage()) return c;
    }
    return nullptr;
}

void Form::userDropFiles(const std::vector<std::filesystem::path>& paths) {
    if (acceptDrops && !paths.empty()) OnDropFiles.Raise(*this, paths);
}

void Form::Changed() {
    if (observer_) observer_();
}

}  // namespace kova::ui
