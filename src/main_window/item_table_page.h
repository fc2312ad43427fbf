// The page "ｱｲﾃﾑ": a view of the game's item catalogue inside "lde.exe", listed by number and
// name, its search, and the scan for the table's position.
#pragma once

#include "editing/app_state.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/form.h"

namespace kova {

class DialogLinks;
class HeldItems;
class ItemSeal;

class ItemTablePage {
public:
    // The catalogue's list opens the item menu and the item dialog as the held items do.
    ItemTablePage(ui::Form& form, ui::TabPage& page, AppState& state, ui::Desktop& desktop, ItemSeal& seal,
                  HeldItems& heldItems, DialogLinks& dialogs);

    void BBItemFileClick(ui::Control& sender);
    void BBNextClick(ui::Control& sender);
    void MMItemFindChange(ui::Control& sender);
    void MMItemFindKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);

    // The catalogue's records and effects into the lists; a file that cannot be read leaves
    // them as they were.
    void ListItemTable();
    // The record number of the selected catalogue entry, or -1.
    int SelectedTableItem() const;

private:
    void FindNextItem(bool fromEnter);
    // The selected record to the dialogs' target.
    void TellSelection();

    AppState& state_;
    ui::Desktop& desktop_;
    DialogLinks& dialogs_;
    // Made in the order of the tab key.
    ui::ListBox* LBItemList = nullptr;
    ui::Edit* EAddr = nullptr;
    ui::ListBox* LBEffect = nullptr;  // hidden: the effect names for the item dialog's choice list
    ui::Memo* MMItemFind = nullptr;
    ui::FileDialog OpenDialog2{
        "OpenDialog2", "lde.exe", "Lunatic dawn 3 exe file(lde.exe)|lde.exe", "", true, true, false, {}};
};

}  // namespace kova
