// The item dialog (form TForm2, "Item"): one item record field by field, with choice lists for the
// coded fields. It shows the catalogue item selected on the page "ｱｲﾃﾑ" (read-only) or the
// selected held item of the character (editable unless sealed), and applies the grid into that
// held item.
#pragma once

#include <filesystem>
#include <optional>

#include "dialogs/dialog_target.h"
#include "editing/app_state.h"
#include "ui/form.h"

namespace kova {

class ItemDialog : public ui::Form {
public:
    // `target`: what the main window shows, kept current by it.
    ItemDialog(AppState& state, ui::Desktop& desktop, const DialogTarget& target);

    void FormCreate();
    void FormShow();
    void SGItemSelectCell(int col, int row, bool& canSelect);
    void SGItemDblClick();
    void LBType1Click(ui::Control& sender);
    void BBApplyClick();
    void BBOkClick();
    void BBCancelClick();

    void FillItemGrid();
    // The grid refilled from CurrentItem after another window changed it (the dump): it then
    // stands for the held item only when that is what CurrentItem holds.
    void RefillFromCurrentItem();
    void GatherItemGrid();
    // False, after telling why, when what the grid was filled from is no longer there.
    bool ApplyItem();
    // Hides the open choice list; with `take` (never while sealed) its selected entry goes
    // into the value cell of the row it was opened for.
    void CloseChoiceLists(bool take);
    // Shows the list of the selected row, its value's entry marked, and gives it the focus;
    // false for a row without one.
    bool ShowChoiceList();
    // The choice list of a row of the item field table, or nothing.
    ui::ListBox* ChoiceListOf(int row) const;

    ui::StringGrid* SGItem;
    ui::Button* BBOk;
    ui::Button* BBCancel;
    ui::Button* BBApply;
    ui::ListBox* LBType1;
    ui::ListBox* LBType2;
    ui::ListBox* LBEffectPop;

private:
    // What a held item's grid was filled from: its Apply writes only into that place while it
    // still holds these bytes. A catalogue item goes into whichever held line is selected.
    struct HeldSource {
        int line = -1;
        int slot = -1;
        std::filesystem::path file;
        ItemRecord shown;
    };
    // The place's item as the record being edited holds it; none once that is another character.
    std::optional<ItemRecord> HeldItemOfTheSource() const;
    bool StillShowsTheHeldItem() const;

    AppState& state_;
    const DialogTarget& target_;
    std::optional<HeldSource> heldSource_;
};

}  // namespace kova
