#include "ui/form.h"

namespace kova::ui {

Form::~Form() { desktop_.FormDestroyed(*this); }

void Form::SetCaption(std::string caption, std::filesystem::path path) {
    if (caption_ == caption && captionPath_ == path) return;
    caption_ = std::move(caption);
    captionPath_ = std::move(path);
    Changed();
}

PopupMenu& Form::AddMenu(std::string name) {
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

bool Form::FocusControl(Control& control) {
    if (!control.CanFocus() || !control.Showing()) return false;
    if (active_ == &control) return true;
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

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    Changed();
    OnHide.Raise(*this);
}

void Form::Close() {
    OnClose.Raise(*this);
    if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
    Hide();
}

ModalResult Form::ShowModal() {
    modalResult_ = ModalResult::None;
    visible_ = true;
    Changed();
    OnShow.Raise(*this);
    ModalResult result = desktop_.RunModal(*this);
    if (result == ModalResult::None) result = ModalResult::Cancel;  // closed by other means
    modalResult_ = result;
    Hide();
    return result;
}

void Form::SetModalResult(ModalResult r) {
    modalResult_ = r;
    Changed();
}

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

void Form::userDropFiles(const std::vector<std::filesystem::path>& paths) {
    if (acceptDrops && !paths.empty()) OnDropFiles.Raise(*this, paths);
}

void Form::Changed() {
    if (observer_) observer_();
}

}  // namespace kova::ui
