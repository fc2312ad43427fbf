/*
 * Adds and finds a pop-up menu's entries and runs the menu through its form's desktop.
 */
#include "ui/menu.h"

#include "ui/form.h"

namespace kova::ui {

MenuItem& PopupMenu::AddItem(std::string name, std::string caption) {
    items_.push_back(std::make_unique<MenuItem>(std::move(name), std::move(caption)));
    return *items_.back();
}

MenuItem* PopupMenu::Find(const std::string& name) const {
    for (const auto& item : items_)
        if (item->name() == name) return item.get();
    return nullptr;
}

void PopupMenu::Popup(Control& over, Point at) {
    OnPopup.Raise(*this);
    // Null means no entry to click; userClick itself ignores a disabled or hidden one.
    if (MenuItem* chosen = form_.desktop().RunPopupMenu(*this, over, at)) chosen->userClick();
}

}  // namespace kova::ui
