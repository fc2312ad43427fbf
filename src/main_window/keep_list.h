// The keep list below the character list, the exchange of two slots in the file, the
// character pop-up menu that both lists open with the right button, and the jump from an
// entry of the keep list or the relations lists to its character.
#pragma once

#include "dialogs/app_state.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/menu.h"

namespace kova {

class CharList;
class DialogLinks;
class ItemTablePage;

struct KeepListControls {
    ui::ListBox& LBKeep;
    ui::PopupMenu& PMChar;
    // The menu's items, enabled for the list it opens on; what "ｷｬﾗ読み込み", "ｷｬﾗ書き出し"
    // and "名前順" do belongs to the character files and the character list.
    ui::MenuItem& MKeep;
    ui::MenuItem& MDelete;
    ui::MenuItem& MExchange;
    ui::MenuItem& MLoad;
    ui::MenuItem& MSave;
    ui::MenuItem& MSort;
    ui::MenuItem& MUndo;  // of the character's edits
    ui::MenuItem& MRedo;
};

class KeepList : private KeepListControls {
public:
    KeepList(const KeepListControls& controls, AppState& state, ui::Desktop& desktop, CharList& charList,
             const ItemTablePage& itemTable, DialogLinks& dialogs);

    // Also the character list's double click.
    void MKeepClick();
    void MDeleteClick();
    void MExchangeClick();
    // The right button on the character list or the keep list.
    void LBCharListMouseUp(ui::Control& sender, ui::MouseButton button, ui::Point at);
    // A double click on the keep list or on "関係"'s party and like lists: to that character.
    void LBKeepDblClick(ui::Control& sender);

    bool CanExchange() const;
    void Clear() { LBKeep.Clear(); }

private:
    AppState& state_;
    ui::Desktop& desktop_;
    CharList& charList_;
    const ItemTablePage& itemTable_;
    DialogLinks& dialogs_;
};

}  // namespace kova
