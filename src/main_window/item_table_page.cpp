// The page "ｱｲﾃﾑ": the game's item catalogue inside "lde.exe", listed by number and name, its
// search, the scan for the table's position, and the seal that unlocks what changes items.
#include "formats/cp932.h"
#include "formats/item_table_file.h"
#include "main_window/form1.h"

namespace kova {

void TForm1::BuildItemsPage() {
    ui::Control* page = PageItems;
    LBItemList = &Add<ui::ListBox>("LBItemList", page, ui::Rect{16, 56, 205, 249});
    LBItemList->itemHeight = 12;
    BBItemFile = &Add<ui::Button>("BBItemFile", page, ui::Rect{14, 4, 95, 25});
    BBItemFile->SetCaption(Cp932("LDE.EXE 指定"));
    EAddr = &Add<ui::Edit>("EAddr", page, ui::Rect{164, 32, 57, 20});
    EAddr->SetText(DefaultItemTableOffset);
    BBNext = &Add<ui::Button>("BBNext", page, ui::Rect{146, 4, 77, 25});
    BBNext->SetCaption(Cp932("次検索"));
    LBEffect = &Add<ui::ListBox>("LBEffect", page, ui::Rect{108, 168, 121, 97});
    LBEffect->SetVisible(false);
    LBEffect->SetTabStop(false);
    LBEffect->SetSorted(true);
    MMItemFind = &Add<ui::Memo>("MMItemFind", page, ui::Rect{16, 32, 61, 20});
    MMItemFind->wantReturns = false;
    MMItemFind->wordWrap = false;
    MMItemFind->SetHint("Find String");
    Label9 = &AddLabel(page, "ｱｲﾃﾑﾃｰﾌﾞﾙ位置", 84, 36, "Label9");

    BBItemFile->OnClick.Set([this](ui::Control& sender) { BBItemFileClick(sender); });
    BBNext->OnClick.Set([this](ui::Control& sender) { BBNextClick(sender); });
    MMItemFind->OnChange.Set([this](ui::Control& sender) { MMItemFindChange(sender); });
    MMItemFind->OnKeyDown.Set([this](ui::Control& sender, int& key, ui::ShiftState shift) { MMItemFindKeyDown(sender, key, shift); });
    // The catalogue shares the held items' events: the item dialog and the item menu.
    LBItemList->OnClick.Set([this](ui::Control& sender) { LBHoldClick(sender); });
    LBItemList->OnDblClick.Set([this](ui::Control& sender) { MItemEditClick(&sender); });
    LBItemList->OnMouseUp.Set([this](ui::Control& sender, ui::MouseButton button, ui::Point at) {
        LBHoldMouseUp(sender, button, at);
    });
}

void TForm1::BBItemFileClick(ui::Control&) {
    if (!desktop().RunOpenDialog(OpenDialog2)) return;
    state_.GameExePath = ExpandedPath(OpenDialog2.fileName);
    ListItemTable(state_.GameExePath);
}

void TForm1::ListItemTable(const std::filesystem::path& path) {
    ItemTableListing listing;
    if (kova::ListItemTable(path, ItemTableOffset(EAddr->text()), TableLength(), listing) != FileError::None) return;
    LBEffect->BeginUpdate();
    LBItemList->BeginUpdate();
    LBEffect->Clear();
    LBItemList->Clear();
    LBEffect->SetSorted(true);
    for (std::string& entry : listing.entries) LBItemList->Add(std::move(entry));
    // The listing closes the effects with "-01 ---", which stands last, behind the sort.
    for (std::size_t i = 0; i + 1 < listing.effects.size(); ++i) LBEffect->Add(std::move(listing.effects[i]));
    LBEffect->SetSorted(false);
    LBEffect->Add(listing.effects.back());
    if (LBItemList->Count() > 0) LBItemList->SetItemIndex(0);
    LBItemList->EndUpdate();
    LBEffect->EndUpdate();
}

int TForm1::TableLength() const { return Sealed() ? SealedTableLength : UnsealedTableLength; }

void TForm1::BBNextClick(ui::Control&) {
    std::optional<std::int64_t> found;
    ScanItemTable(state_.GameExePath, ItemTableOffset(EAddr->text()) + 1, found);
    if (!found) {
        ui::Inform(desktop(), Cp932("見つかりませんでした"), "information");
        return;
    }
    EAddr->SetText(ItemTableOffsetText(*found));
    ListItemTable(state_.GameExePath);
}

int TForm1::SelectedTableItem() const {
    int index = LBItemList->itemIndex();
    return index < 0 ? -1 : ItemNumberOfEntry(LBItemList->Entry(index));
}

bool TForm1::ReadTableItem(int number, ItemRecord& buffer) const {
    return kova::ReadTableItem(state_.GameExePath, ItemTableOffset(EAddr->text()), number, buffer) == FileError::None;
}

void TForm1::FindNextItem(bool fromEnter) {
    int found = NextMatch(*LBItemList, MMItemFind->text(), fromEnter);
    if (found < 0) return;
    LBItemList->SetItemIndex(found);
    RefreshItemDialog();
}

void TForm1::MMItemFindChange(ui::Control&) { FindNextItem(false); }

void TForm1::MMItemFindKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == ui::key::Return) FindNextItem(true);
}

void TForm1::SBSealClick(ui::Control&) {
    if (!SBSeal->down()) return;  // sealed again: the lists stay until the next listing
    if (ui::AskOkCancel(desktop(), Cp932("ほんとに封印を解いちゃいますか？"), kInformation, ui::MessageButton::Cancel))
        ListItemTable(state_.GameExePath);
    else
        SBSeal->SetDown(false);
}

}  // namespace kova
