// The page "ｱｲﾃﾑ": the game's item catalogue inside "lde.exe", listed by number and name, its
// search, the scan for the table's position, and the seal that unlocks what changes items.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/app_state.h"
#include "formats/item_record.h"
#include "ui/controls.h"
#include "ui/desktop.h"

namespace kova {

class DialogLinks;

struct ItemTablePageControls {
    ui::Edit& EAddr;
    ui::Memo& MMItemFind;
    ui::ListBox& LBItemList;
    ui::ListBox& LBEffect;
    ui::SpeedButton& SBSeal;
    ui::FileDialog& OpenDialog2;
};

class ItemTablePage : private ItemTablePageControls {
public:
    ItemTablePage(const ItemTablePageControls& controls, AppState& state, ui::Desktop& desktop, DialogLinks& dialogs);

    void BBItemFileClick(ui::Control& sender);
    void BBNextClick(ui::Control& sender);
    void MMItemFindChange(ui::Control& sender);
    void MMItemFindKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    void SBSealClick(ui::Control& sender);

    // The catalogue of the executable at `path`, from EAddr's offset; a file that cannot be
    // read leaves the lists as they were.
    void ListItemTable(const std::filesystem::path& path);
    bool HasSelectedItem() const { return LBItemList.itemIndex() >= 0; }
    // The record number of the selected catalogue entry, or -1.
    int SelectedTableItem() const;
    // Record `number` of the table at EAddr's offset; false (buffer unchanged) when it cannot be read.
    bool ReadTableItem(int number, ItemRecord& buffer) const;
    const std::vector<std::string>& EffectEntries() const { return LBEffect.Entries(); }
    bool Sealed() const { return !SBSeal.down(); }
    // 272 records while sealed, 301 once the seal is open.
    int TableLength() const;

private:
    void FindNextItem(bool fromEnter);

    AppState& state_;
    ui::Desktop& desktop_;
    DialogLinks& dialogs_;
};

}  // namespace kova
