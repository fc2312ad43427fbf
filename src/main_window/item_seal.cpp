/*
 * A toggle button drives the catalogue's sealed flag: releasing it seals at once, while pressing
 * it asks first, and only a confirmed question unseals and then runs the listeners in the order
 * they registered.
 */
#include "main_window/item_seal.h"

#include "dialogs/window_messages.h"
#include "text/cp932.h"

namespace kova {

ItemSeal::ItemSeal(ui::Form& form, ui::Desktop& desktop, ItemCatalogue& catalogue)
    : desktop_(desktop),
      catalogue_(catalogue),
      SBSeal(form.Add<ui::SpeedButton>("SBSeal", nullptr, ui::Rect{420, 300, 77, 29})) {
    SBSeal.SetCaption(Cp932("封印を解く"));
    SBSeal.groupIndex = 1;
    SBSeal.allowAllUp = true;  // up (sealed) at start
    SBSeal.OnClick.Set([this](ui::Control&) { SBSealClick(); });
}

void ItemSeal::SBSealClick() {
    if (!SBSeal.down()) {
        catalogue_.SetSealed(true);  // sealed again: the lists stay until the next listing
        return;
    }
    if (!ui::AskOkCancel(desktop_, Cp932("ほんとに封印を解いちゃいますか？"), kInformation,
                         ui::MessageButton::Cancel)) {
        SBSeal.SetDown(false);
        return;
    }
    // Unsealed before the listeners run, since the catalogue page lists again from there.
    catalogue_.SetSealed(false);
    for (const auto& listener : openedListeners_) listener();
}

}  // namespace kova
