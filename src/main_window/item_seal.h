// The seal "封印を解く" over what changes items: up (sealed) at start; opening it asks first.
// The catalogue keeps its state, which the item menu, the dump, the item dialog, the character
// file's import and the catalogue's length follow.
#pragma once

#include <functional>
#include <vector>

#include "editing/item_catalogue.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/form.h"

namespace kova {

class ItemSeal {
public:
    ItemSeal(ui::Form& form, ui::Desktop& desktop, ItemCatalogue& catalogue);

    // Called once the seal has been opened (after its question).
    void OnOpened(std::function<void()> listener) { openedListeners_.push_back(std::move(listener)); }

private:
    void SBSealClick();

    ui::Desktop& desktop_;
    ItemCatalogue& catalogue_;  // holds whether it is sealed
    ui::SpeedButton& SBSeal;
    std::vector<std::function<void()>> openedListeners_;
};

}  // namespace kova
