// The held items on "持ち物" and the item pop-up menu, which the catalogue on "ｱｲﾃﾑ" opens as
// well: copy a held item or a catalogue item into the item clipboard, paste it over a held
// item, delete one, show one in the item dialog.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/app_state.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/menu.h"

namespace kova {

class CharList;
class CharPages;
class RelationsPage;
class DialogLinks;
class ItemTablePage;

struct HeldItemsControls {
    ui::ListBox& LBHold;
    ui::PopupMenu& PMItem;
    ui::MenuItem& MItemCopy;
    ui::MenuItem& MItemPaste;
    ui::MenuItem& MItemDel;
    ui::MenuItem& MItemEdit;
    const ui::TabNotebook& TabNote;  // only read: which page the menu acts on
};

class HeldItems : private HeldItemsControls {
public:
    HeldItems(const HeldItemsControls& controls, AppState& state, const CharList& charList, CharPages& pages,
              RelationsPage& relations, const ItemTablePage& itemTable, DialogLinks& dialogs);

    // The line of held item k in LBHold: "%3d: %s(%d)" with k, the name and the number.
    static std::string HeldLine(int k, const std::string& name, std::int32_t number);

    // Also the catalogue's: the item dialog and the item menu serve both lists.
    void LBHoldClick(ui::Control& sender);
    void LBHoldMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at);
    // `sender` is null for the menu's "詳細表示".
    void MItemEditClick(ui::Control* sender);
    void PMItemPopup();
    void MItemCopyClick();
    void MItemPasteClick();
    void MItemDelClick();

    // The held items of CurrentChar into LBHold, keeping the selected line.
    void FillHeldList();
    // The selected line (held item line + 1), or -1.
    int SelectedLine() const { return LBHold.itemIndex(); }

private:
    // Replaces held item k's line and its entry in the equipment lists, keeping selections.
    void ReplaceHeldEntries(int k, const std::string& line, const std::string& name);
    // Paste and delete: mark modified, then gather, recompute and refill when a character is selected.
    void AfterHeldItemChange(const CharRecord& before);
    bool OnItemTablePage() const;

    AppState& state_;
    const CharList& charList_;
    CharPages& pages_;
    RelationsPage& relations_;
    const ItemTablePage& itemTable_;
    DialogLinks& dialogs_;
};

}  // namespace kova
