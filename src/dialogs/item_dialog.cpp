/*
 * Shows one item record as a grid of labelled fields, with pick lists for the coded ones. FormShow
 * copies the selected held item or catalogue entry into state_.CurrentItem and fills the grid from
 * there; applying gathers the grid back into CurrentItem and hands it to the session. For a held
 * item, heldSource_ remembers where it came from and what it held, so that an apply is refused
 * once either no longer fits. The selected cell is kept in state_, where the pick lists find the
 * row they serve.
 */
#include "dialogs/item_dialog.h"

#include <algorithm>
#include <optional>

#include "dialogs/dialog_buttons.h"
#include "dialogs/window_messages.h"
#include "formats/item_field_table.h"
#include "text/cp932.h"
#include "text/number_text.h"

namespace kova {
namespace {

constexpr int kValueColumn = 1;

// The code a value cell stands for: a whole number as it is, else an entry's first three
// characters ("040 指輪").
std::int32_t CodeOfShownValue(const std::string& text) {
    // The number test comes first: a typed "40" is taken whole, while "040 指輪" fails it and goes
    // by its leading code, so both mark the same entry.
    if (std::optional<std::int32_t> whole = StrictTextToInt(text)) return *whole;
    return CodeOfEntry(text);
}

}  // namespace

ItemDialog::ItemDialog(AppState& state, ui::Desktop& desktop, const DialogTarget& target)
    : ui::Form("TForm2", desktop), state_(state), target_(target) {
    SetCaption("Item");
    borderStyle = ui::BorderStyle::Dialog;
    clientWidth = 282;
    clientHeight = 299;

    SGItem = &Add<ui::StringGrid>("SGItem", nullptr, ui::Rect{4, 4, 272, 255});
    SGItem->border = false;
    SGItem->fixedCols = 1;
    SGItem->fixedRows = 0;
    // Grid row r is field r of the item field table; filling, gathering and the choice of a list
    // all use the row as the field index.
    SGItem->SetSize(2, ItemFieldCount);
    SGItem->SetColWidth(0, 100);
    SGItem->SetColWidth(1, 155);
    for (int r = 0; r < ItemFieldCount; ++r) SGItem->SetRowHeight(r, 16);
    SGItem->scrollBars = ui::ScrollBars::Vertical;
    for (ui::GridOption o : {ui::GridOption::FixedVertLine, ui::GridOption::FixedHorzLine, ui::GridOption::VertLine,
                             ui::GridOption::HorzLine, ui::GridOption::RangeSelect, ui::GridOption::ThumbTracking})
        SGItem->SetOption(o, true);
    SGItem->SetEditable(true);
    // The name is typed up to what its field holds, not cut at Apply.
    SGItem->CellMaxLength = [](int col, int row) { return col == kValueColumn ? ItemFieldMaxBytes(row) : 0; };
    SGItem->SetSelection(kValueColumn, 0);
    SGItem->SetTopRow(0);
    AddDialogButtons(*this, 32, 268);
    auto choiceList = [this](const char* name, int height) {
        ui::ListBox& list = Add<ui::ListBox>(name, nullptr, ui::Rect{0, 0, 157, height});
        list.itemHeight = 12;
        list.SetVisible(false);
        list.SetTabStop(false);
        list.pickList = true;
        return &list;
    };
    LBType1 = choiceList("LBType1", 196);
    // Sorting makes an entry's position independent of the table's order, so entries are looked up
    // by their code and not by index.
    LBType1->SetSorted(true);
    for (const std::string& entry : TypeTable1()) LBType1->Add(entry);
    LBType2 = choiceList("LBType2", 89);
    for (const std::string& entry : TypeTable2()) LBType2->Add(entry);
    LBEffectPop = choiceList("LBEffectPop", 97);

    SGItem->OnSelectCell.Set([this](ui::Control&, int col, int row, bool& canSelect) {
        SGItemSelectCell(col, row, canSelect);
    });
    SGItem->OnDblClick.Set([this](ui::Control&) { SGItemDblClick(); });
    // F4 and Alt+Down open a coded row's list, as they open a drop-down.
    SGItem->OnKeyDown.Set([this](ui::Control&, int& key, ui::ShiftState shift) {
        // The key is consumed only when a list opened; on a row without choices it goes on to the
        // grid.
        if ((key == ui::key::F4 && !shift.alt) || (key == ui::key::Down && shift.alt && !shift.ctrl))
            if (ShowChoiceList()) key = 0;
    });
    for (ui::ListBox* list : {LBType1, LBType2, LBEffectPop}) {
        list->OnClick.Set([this](ui::Control& sender) { LBType1Click(sender); });
        // Enter picks the marked entry; Escape closes the list, not the dialog.
        list->OnKeyDown.Set([this](ui::Control&, int& key, ui::ShiftState) {
            if (key != ui::key::Return && key != ui::key::Escape) return;
            CloseChoiceLists(key == ui::key::Return);
            key = 0;
        });
    }
    OnShow.Set([this](ui::Form&) { FormShow(); });
    FormCreate();
}

void ItemDialog::FormCreate() {
    // LBEffectPop is still empty here, as FormShow fills it, hence the test of the count.
    for (ui::ListBox* list : {LBType1, LBType2, LBEffectPop})
        if (list->Count() > 0) list->SetItemIndex(0);
}

ui::ListBox* ItemDialog::ChoiceListOf(int row) const {
    if (row < 0 || row >= ItemFieldCount) return nullptr;
    switch (ItemFieldTable()[static_cast<std::size_t>(row)].choices) {
        case ItemChoiceList::TypeTable1: return LBType1;
        case ItemChoiceList::TypeTable2: return LBType2;
        case ItemChoiceList::EffectList: return LBEffectPop;
        case ItemChoiceList::None: break;
    }
    return nullptr;
}

void ItemDialog::FormShow() {
    LBEffectPop->BeginUpdate();
    LBEffectPop->Clear();
    for (const std::string& entry : state_.Catalogue.Effects()) LBEffectPop->Add(entry);
    LBEffectPop->EndUpdate();
    if (target_.page == DialogTarget::Page::ItemTable) {
        int number = target_.tableItem;
        // With no entry selected, or one that cannot be read, the grid keeps what it showed
        // before.
        if (number == -1 || !state_.Catalogue.ReadItem(number, state_.CurrentItem)) return;
        SGItem->SetEditable(false);  // the catalogue is only looked at, whatever the seal
        heldSource_.reset();
        FillItemGrid();
        return;
    }
    int line = target_.heldLine;
    if (line >= 0) {
        const EditSession& session = state_.Session;
        state_.CurrentItem = session.Record().Held(line + 1);
        heldSource_ = HeldSource{line, session.Slot(), session.File(), state_.CurrentItem};
        SGItem->SetEditable(true);
        FillItemGrid();
    }
    // Comes last because the held-item branch has just enabled editing, and a sealed catalogue
    // must override that.
    if (state_.Catalogue.Sealed()) SGItem->SetEditable(false);
}

void ItemDialog::FillItemGrid() {
    SGItem->BeginUpdate();
    for (int r = 0; r < ItemFieldCount; ++r) {
        SGItem->SetCell(0, r, ItemFieldLabel(r));
        SGItem->SetCell(kValueColumn, r, ItemFieldText(state_.CurrentItem, r));
    }
    SGItem->EndUpdate();
}

void ItemDialog::RefillFromCurrentItem() {
    FillItemGrid();
    if (!heldSource_) return;
    // An empty optional equals no record, so a changed slot or file drops the source just as
    // different bytes do. Without a source, ApplyItem skips its staleness check.
    if (HeldItemOfTheSource() == state_.CurrentItem)
        heldSource_->shown = state_.CurrentItem;
    else
        heldSource_.reset();
}

void ItemDialog::GatherItemGrid() {
    // Works on CurrentItem in place and not on a fresh record, so the grid's texts are laid over
    // what the buffer already holds.
    for (int r = 0; r < ItemFieldCount; ++r) ItemFieldFromText(state_.CurrentItem, r, SGItem->Cell(kValueColumn, r));
}

std::optional<ItemRecord> ItemDialog::HeldItemOfTheSource() const {
    // Both this method and StillShowsTheHeldItem dereference heldSource_ untested, so callers must
    // check it first.
    const HeldSource& source = *heldSource_;
    const EditSession& session = state_.Session;
    // Equal bytes are not enough, as another character can hold an identical item on the same
    // line. After the session forgets its file, its empty path no longer matches a source that had
    // one.
    if (session.Slot() != source.slot || session.File() != source.file) return std::nullopt;
    return session.Record().Held(source.line + 1);
}

bool ItemDialog::StillShowsTheHeldItem() const {
    return target_.heldLine == heldSource_->line && HeldItemOfTheSource() == heldSource_->shown;
}

bool ItemDialog::ApplyItem() {
    if (target_.page == DialogTarget::Page::ItemTable) return true;
    int line = target_.heldLine;
    // Nothing selected counts as success, so OK still closes the dialog.
    if (line < 0) return true;
    // Another character, or a paste, delete or import since the fill: the grid is stale.
    if (heldSource_ && !StillShowsTheHeldItem()) {
        ui::Inform(desktop(),
                   Cp932("アイテムを表示した後にキャラ、持ち物の選択かデータが変わったため、書き込みませんでした。\r\n"
                         "詳細表示を開き直してください。"),
                   kInformation);
        return false;
    }
    // Gathered only after the check above, so a refused apply leaves CurrentItem untouched.
    GatherItemGrid();
    // A value typed into a page field and not yet left goes in first, as its own step.
    state_.Session.ApplyItem(line + 1, state_.CurrentItem);
    // Read back from the record and not copied from CurrentItem, because the next apply compares
    // against what the session really stored.
    if (heldSource_) heldSource_->shown = state_.Session.Record().Held(line + 1);
    return true;
}

void ItemDialog::SGItemSelectCell(int col, int row, bool& canSelect) {
    // An open list belongs to the row being left, so it closes without a pick.
    CloseChoiceLists(false);
    state_.ItemGridCol = col;
    state_.ItemGridRow = row;
    canSelect = true;
}

void ItemDialog::SGItemDblClick() { ShowChoiceList(); }

bool ItemDialog::ShowChoiceList() {
    ui::ListBox* list = ChoiceListOf(state_.ItemGridRow);
    if (!list) return false;
    // The cell's rectangle as the grid reports it, in the grid's own coordinates.
    ui::Rect cell = SGItem->CellRect(state_.ItemGridCol, state_.ItemGridRow);
    ui::Rect placed{cell.left, cell.top + cell.height, cell.width, list->bounds().height};
    // A list that would run past the window is shifted back inside with a margin of 8. Below a
    // cell with top 160 and height 16, LBType1 (196 high) would start at 176 and end at 372,
    // beyond 299, so it moves up to 299 - 196 - 8 = 95.
    if (placed.left + placed.width > clientWidth) placed.left = clientWidth - placed.width - 8;
    if (placed.top + placed.height > clientHeight) placed.top = clientHeight - placed.height - 8;
    list->SetBounds(placed);
    // The entry of the value the cell holds is marked, as a drop-down marks its choice.
    const std::string shown = SGItem->Cell(kValueColumn, state_.ItemGridRow);
    const std::int32_t code = CodeOfShownValue(shown);
    // The first entry with the cell's code wins. If none has it, -1 leaves the list unmarked, and
    // Enter then closes it without changing the cell.
    int marked = -1;
    for (int i = 0; i < list->Count() && marked < 0; ++i)
        if (CodeOfEntry(list->Entry(i)) == code) marked = i;
    list->SetItemIndex(marked);
    // Keeps up to two entries visible above the marked one: entry 5 scrolls to 3, entry 1 to 0.
    if (marked >= 0) list->SetTopIndex(std::max(0, marked - 2));
    list->SetVisible(true);
    FocusControl(*list);
    return true;
}

void ItemDialog::CloseChoiceLists(bool take) {
    // With a sealed catalogue a list can still be opened and looked through, but no pick reaches
    // the grid.
    if (state_.Catalogue.Sealed()) take = false;
    for (ui::ListBox* list : {LBType1, LBType2, LBEffectPop}) {
        if (!list->visible()) continue;
        // Asked before the list is hidden. Focus returns to the grid only if the list had it, so
        // closing does not pull it away from another control.
        const bool hadFocus = activeControl() == list;
        list->SetVisible(false);
        if (hadFocus) FocusControl(*SGItem);
        if (take && list->itemIndex() >= 0)
            SGItem->SetCell(kValueColumn, state_.ItemGridRow, list->Entry(list->itemIndex()));
    }
}

void ItemDialog::LBType1Click(ui::Control&) { CloseChoiceLists(true); }

void ItemDialog::BBApplyClick() {
    // An entry that is only marked in an open list is not taken; the apply uses the text in the
    // cell.
    CloseChoiceLists(false);
    ApplyItem();
}

void ItemDialog::BBOkClick() {
    CloseChoiceLists(false);
    // A refused apply keeps the dialog open with the typed values still in the grid.
    if (ApplyItem()) Hide();
}

void ItemDialog::BBCancelClick() {
    CloseChoiceLists(false);
    Hide();
}

}  // namespace kova
