/*
 * Shows the records that the catalogue reads from the chosen executable at the offset in the edit
 * field, and passes the selected record on to the dialogs. Choosing a file, a hit of the scan and
 * the opening of the seal all end in ListItemTable, which refills both lists. The listing takes
 * its position from the catalogue and not from the field, so each change of the field is copied
 * there. The mouse handlers belong to the held items and serve two lists, which is why the
 * selection is told before each of them is called.
 */
#include "main_window/item_table_page.h"

#include <filesystem>
#include <string>
#include <utility>

#include "dialogs/window_messages.h"
#include "formats/item_table_file.h"
#include "main_window/dialog_links.h"
#include "main_window/held_items.h"
#include "main_window/item_seal.h"
#include "main_window/list_search.h"
#include "main_window/page_label.h"
#include "storage/file_access.h"
#include "text/cp932.h"

namespace kova {

ItemTablePage::ItemTablePage(ui::Form& form, ui::TabPage& page, AppState& state, ui::Desktop& desktop, ItemSeal& seal,
                             HeldItems& heldItems, DialogLinks& dialogs)
    : state_(state), desktop_(desktop), dialogs_(dialogs) {
    LBItemList = &form.Add<ui::ListBox>("LBItemList", &page, ui::Rect{16, 56, 205, 249});
    LBItemList->itemHeight = 12;
    auto& BBItemFile = form.Add<ui::Button>("BBItemFile", &page, ui::Rect{14, 4, 95, 25});
    BBItemFile.SetCaption(Cp932("LDE.EXE 指定"));
    EAddr = &form.Add<ui::Edit>("EAddr", &page, ui::Rect{164, 32, 57, 20});
    EAddr->SetText(DefaultItemTableOffset);
    // Set by hand because OnChange is attached only further down, so the default text above does
    // not reach the catalogue by itself.
    state_.Catalogue.SetOffset(ItemTableOffset(EAddr->text()));
    auto& BBNext = form.Add<ui::Button>("BBNext", &page, ui::Rect{146, 4, 77, 25});
    BBNext.SetCaption(Cp932("次検索"));
    LBEffect = &form.Add<ui::ListBox>("LBEffect", &page, ui::Rect{108, 168, 121, 97});
    LBEffect->SetVisible(false);
    LBEffect->SetTabStop(false);
    LBEffect->SetSorted(true);
    MMItemFind = &form.Add<ui::Memo>("MMItemFind", &page, ui::Rect{16, 32, 61, 20});
    // Return searches for the next entry, so it must not put a line break into the search text.
    MMItemFind->wantReturns = false;
    MMItemFind->wordWrap = false;
    MMItemFind->SetHint("Find String");
    AddLabel(form, &page, "ｱｲﾃﾑﾃｰﾌﾞﾙ位置", 84, 36, "Label9");

    BBItemFile.OnClick.Set([this](ui::Control& sender) { BBItemFileClick(sender); });
    // The offset typed is the catalogue's from the next listing or read on.
    EAddr->OnChange.Set([this](ui::Control&) { state_.Catalogue.SetOffset(ItemTableOffset(EAddr->text())); });
    BBNext.OnClick.Set([this](ui::Control& sender) { BBNextClick(sender); });
    MMItemFind->OnChange.Set([this](ui::Control& sender) { MMItemFindChange(sender); });
    MMItemFind->OnKeyDown.Set([this](ui::Control& sender, int& key, ui::ShiftState shift) {
        MMItemFindKeyDown(sender, key, shift);
    });
    // The catalogue shares the held items' events: the item dialog and the item menu.
    LBItemList->OnMouseUp.Set([this, &heldItems](ui::Control& sender, ui::MouseButton button, ui::Point at) {
        TellSelection();
        heldItems.CatalogueMouseUp(sender, button, at, SelectedTableItem());
    });
    LBItemList->OnClick.Set([this, &heldItems](ui::Control& sender) {
        TellSelection();
        heldItems.LBHoldClick(sender);
    });
    LBItemList->OnDblClick.Set([this, &heldItems](ui::Control& sender) {
        TellSelection();
        heldItems.MItemEditClick(&sender);
    });
    seal.OnOpened([this] { ListItemTable(); });
}

void ItemTablePage::BBItemFileClick(ui::Control&) {
    // Until an executable was chosen the dialog starts in the save's folder (the game's own,
    // where lde.exe lies), not in whatever folder KOVA was started from; then where it was.
    if (state_.Document.IsOpen())
        OpenDialog2.initialDir = std::filesystem::absolute(state_.Document.Path()).parent_path();
    if (!desktop_.RunOpenDialog(OpenDialog2)) return;
    state_.Catalogue.SetExecutable(ExpandedPath(OpenDialog2.fileName));
    ListItemTable();
}

void ItemTablePage::ListItemTable() {
    ItemTableListing listing;
    // The listing is built apart from the lists, so a failed read returns before either of them is
    // cleared. This method shows no message for it.
    if (state_.Catalogue.List(listing) != FileError::None) return;
    LBEffect->BeginUpdate();
    LBItemList->BeginUpdate();
    LBEffect->Clear();
    LBItemList->Clear();
    // On again for the names, because the previous listing left it off for its closing entry.
    LBEffect->SetSorted(true);
    for (std::string& entry : listing.entries) LBItemList->Add(std::move(entry));
    // The listing closes the effects with "-01 ---", which stands last, behind the sort.
    for (std::size_t i = 0; i + 1 < listing.effects.size(); ++i) LBEffect->Add(std::move(listing.effects[i]));
    // With sorting on, the closing entry would move to its place among the names. The loop stops
    // one short of it, so its text has not been moved away.
    LBEffect->SetSorted(false);
    LBEffect->Add(listing.effects.back());
    if (LBItemList->Count() > 0) LBItemList->SetItemIndex(0);
    LBItemList->EndUpdate();
    LBEffect->EndUpdate();
    // Taken from the list box and not from the listing: only the box has the sorted order, and the
    // listing's strings have been moved out.
    state_.Catalogue.SetEffects(LBEffect->Entries());
    // The refill has changed the selection to the first record, or to none, which is told as -1.
    TellSelection();
}

void ItemTablePage::BBNextClick(ui::Control&) {
    std::optional<std::int64_t> found;
    // Starts one past the current offset, or a repeated click would find the same table again:
    // after a hit at 1000 the next scan starts at 1001.
    ScanItemTable(state_.Catalogue.Executable(), state_.Catalogue.Offset() + 1, found);
    if (!found) {
        // Lower case, unlike every other caption of the windows: the button has always read so.
        ui::Inform(desktop_, Cp932("見つかりませんでした"), "information");
        return;
    }
    EAddr->SetText(ItemTableOffsetText(*found));
    // Set directly as well, so that the listing uses the number found and does not depend on its
    // way through the field's text.
    state_.Catalogue.SetOffset(*found);
    ListItemTable();
}

void ItemTablePage::TellSelection() { dialogs_.TableItemSelected(SelectedTableItem()); }

// The number is read from the entry's text and not from its position in the list, so the two need
// not agree.
int ItemTablePage::SelectedTableItem() const {
    int index = LBItemList->itemIndex();
    return index < 0 ? -1 : ItemNumberOfEntry(LBItemList->Entry(index));
}

// Typing tests the selected entry first, so a longer text that still matches keeps its place,
// while Return starts one further on. With entry 4 selected, typing starts at 4 and Return at 5;
// when neither finds a match, entry 0 is selected.
void ItemTablePage::FindNextItem(bool fromEnter) {
    int found = NextMatch(*LBItemList, MMItemFind->text(), fromEnter);
    if (found < 0) return;
    LBItemList->SetItemIndex(found);
    // Told before the refresh, so that the item dialog works from the new selection.
    TellSelection();
    dialogs_.RefreshItemDialog();
}

void ItemTablePage::MMItemFindChange(ui::Control&) { FindNextItem(false); }

void ItemTablePage::MMItemFindKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == ui::key::Return) FindNextItem(true);
}

}  // namespace kova
