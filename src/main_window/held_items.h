// The page "持ち物": the held items, the equipment lists that choose among them, and the item
// pop-up menu, which the catalogue on "ｱｲﾃﾑ" opens as well: copy a held item or a catalogue
// item into the item clipboard, paste it over a held item, delete one, show one in the item
// dialog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "editing/app_state.h"
#include "main_window/field_controls.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace kova {

class DialogLinks;

class HeldItems {
public:
    // The dialogs' target tells which page is shown and the catalogue's selection.
    HeldItems(ui::Form& form, ui::TabPage& page, AppState& state, DialogLinks& dialogs);

    // The line of held item k in LBHold: "%3d: %s(%d)" with k, the name and the number.
    static std::string HeldLine(int k, const std::string& name, std::int32_t number);

    // Also the catalogue's: the item dialog and the item menu serve both lists, which tell the
    // dialogs' target their selection first.
    void LBHoldClick(ui::Control& sender);
    void LBHoldMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at);
    // The catalogue's list opens the item menu on its selected record (-1 for none).
    void CatalogueMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at, int tableItem);
    // `sender` is null for the menu's "詳細表示".
    void MItemEditClick(ui::Control* sender);

    // The selected line (held item line + 1), or -1.
    int SelectedLine() const { return LBHold.itemIndex(); }

private:
    void BuildMenu(ui::Form& form);
    void PMItemPopup();
    void MItemCopyClick();
    void MItemPasteClick();
    void MItemDelClick();
    // The held items of the record into LBHold, keeping the selected line, and into the
    // equipment lists, each showing its choice.
    void FillHeldItems();
    // The entries of held item k alone: its line and its entry in each equipment list.
    void ShowHeldItem(int k, bool removed);
    bool OnItemTablePage() const { return menuTableItem_.has_value(); }

    AppState& state_;
    DialogLinks& dialogs_;
    ui::ListBox& LBHold;
    std::array<FieldControl, CharRecord::EquipCount> equipLists_{};  // weapon, shield, helmet, armour, other
    ui::PopupMenu* PMItem = nullptr;
    ui::MenuItem* MItemCopy = nullptr;
    ui::MenuItem* MItemPaste = nullptr;
    ui::MenuItem* MItemDel = nullptr;
    ui::MenuItem* MItemEdit = nullptr;
    // The catalogue record the menu was opened on; none when it serves the held items.
    std::optional<int> menuTableItem_;
};

}  // namespace kova
