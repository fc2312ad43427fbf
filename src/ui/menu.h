#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/event.h"
#include "ui/geometry.h"

namespace kova::ui {

class Control;
class Form;

class MenuItem {
public:
    MenuItem(std::string name, std::string caption) : name_(std::move(name)), caption_(std::move(caption)) {}
    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    // Chosen by the user: raises OnClick when enabled.
    void userClick() {
        if (enabled && visible) OnClick.Raise(*this);
    }
    Event<MenuItem&> OnClick;

private:
    std::string name_, caption_;
};

// A pop-up menu; its entries' states are set by OnPopup right before it opens.
class PopupMenu {
public:
    PopupMenu(Form& form, std::string name) : form_(form), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    MenuItem& AddItem(std::string name, std::string caption);
    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
    MenuItem* Find(const std::string& name) const;
    // Opens at a point of a control's area; the chosen entry's click runs after it closes.
    void Popup(Control& over, Point at);
    Event<PopupMenu&> OnPopup;

private:
    Form& form_;
    std::string name_;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace kova::ui
