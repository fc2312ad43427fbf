#include "main_window/item_table_page.h"

#include "dialogs/window_messages.h"
#include "formats/item_table_file.h"
#include "main_window/dialog_links.h"
#include "main_window/list_search.h"
#include "storage/file_access.h"
#include "text/cp932.h"

namespace kova {

ItemTablePage::ItemTablePage(const ItemTablePageControls& controls, AppState& state, ui::Desktop& desktop,
                             DialogLinks& dialogs)
    : ItemTablePageControls(controls), state_(state), desktop_(desktop), dialogs_(dialogs) {}

void ItemTablePage::BBItemFileClick(ui::Control&) {
    if (!desktop_.RunOpenDialog(OpenDialog2)) return;
    state_.GameExePath = ExpandedPath(OpenDialog2.fileName);
    ListItemTable(state_.GameExePath);
}

void ItemTablePage::ListItemTable(const std::filesystem::path& path) {
    ItemTableListing listing;
    if (kova::ListItemTable(path, ItemTableOffset(EAddr.text()), TableLength(), listing) != FileError::None) return;
    LBEffect.BeginUpdate();
    LBItemList.BeginUpdate();
    LBEffect.Clear();
    LBItemList.Clear();
    LBEffect.SetSorted(true);
    for (std::string& entry : listing.entries) LBItemList.Add(std::move(entry));
    // The listing closes the effects with "-01 ---", which stands last, behind the sort.
    for (std::size_t i = 0; i + 1 < listing.effects.size(); ++i) LBEffect.Add(std::move(listing.effects[i]));
    LBEffect.SetSorted(false);
    LBEffect.Add(listing.effects.back());
    if (LBItemList.Count() > 0) LBItemList.SetItemIndex(0);
    LBItemList.EndUpdate();
    LBEffect.EndUpdate();
}

int ItemTablePage::TableLength() const { return Sealed() ? SealedTableLength : UnsealedTableLength; }

void ItemTablePage::BBNextClick(ui::Control&) {
    std::optional<std::int64_t> found;
    ScanItemTable(state_.GameExePath, ItemTableOffset(EAddr.text()) + 1, found);
    if (!found) {
        // Lower case, unlike every other caption of the windows: the button has always read so.
        ui::Inform(desktop_, Cp932("見つかりませんでした"), "information");
        return;
    }
    EAddr.SetText(ItemTableOffsetText(*found));
    ListItemTable(state_.GameExePath);
}

int ItemTablePage::SelectedTableItem() const {
    int index = LBItemList.itemIndex();
    return index < 0 ? -1 : ItemNumberOfEntry(LBItemList.Entry(index));
}

bool ItemTablePage::ReadTableItem(int number, ItemRecord& buffer) const {
    return kova::ReadTableItem(state_.GameExePath, ItemTableOffset(EAddr.text()), number, buffer) == FileError::None;
}

void ItemTablePage::FindNextItem(bool fromEnter) {
    int found = NextMatch(LBItemList, MMItemFind.text(), fromEnter);
    if (found < 0) return;
    LBItemList.SetItemIndex(found);
    dialogs_.RefreshItemDialog();
}

void ItemTablePage::MMItemFindChange(ui::Control&) { FindNextItem(false); }

void ItemTablePage::MMItemFindKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == ui::key::Return) FindNextItem(true);
}

void ItemTablePage::SBSealClick(ui::Control&) {
    if (!SBSeal.down()) return;  // sealed again: the lists stay until the next listing
    if (ui::AskOkCancel(desktop_, Cp932("ほんとに封印を解いちゃいますか？"), kInformation, ui::MessageButton::Cancel))
        ListItemTable(state_.GameExePath);
    else
        SBSeal.SetDown(false);
}

}  // namespace kova
