// A window's control or menu entry found by its name, as its users and the accessibility
// tree see it. A name the window lacks, or a control of another kind, fails the test there.
#pragma once

#include <stdexcept>
#include <string>

#include "ui/form.h"
#include "ui/menu.h"

namespace kova::test {

template <typename T>
T& Named(const ui::Form& form, const std::string& name) {
    T* control = dynamic_cast<T*>(form.Find(name));
    if (!control) throw std::logic_error(form.name() + " has no control " + name + " of the kind asked for");
    return *control;
}

inline ui::MenuItem& NamedItem(const ui::Form& form, const std::string& name) {
    ui::MenuItem* item = form.FindMenuItem(name);
    if (!item) throw std::logic_error(form.name() + " has no menu entry " + name);
    return *item;
}

inline ui::PopupMenu& NamedMenu(const ui::Form& form, const std::string& name) {
    ui::PopupMenu* menu = form.FindMenu(name);
    if (!menu) throw std::logic_error(form.name() + " has no menu " + name);
    return *menu;
}

}  // namespace kova::test
