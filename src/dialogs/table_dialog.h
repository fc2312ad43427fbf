// The window "一覧表" (form TForm6): every occupied slot of the open save as one row of a grid,
// the columns chosen from the heading's menu, ordered by a heading clicked, narrowed by the
// text of the find field, and saved as CSV. It reads the save through the document whenever it
// is shown or activated and after every write or new list, so it shows the file's values; a
// double click or Enter on a row goes to that character through the call it was given. Not
// modal, and the one window that may be resized: the grid grows with it.
#pragma once

#include <functional>

#include "dialogs/char_table.h"
#include "editing/app_state.h"
#include "ui/form.h"

namespace kova {

class TableDialog : public ui::Form {
public:
    // `goToSlot` selects and loads a slot in the main window, asking first about unsaved edits.
    TableDialog(AppState& state, ui::Desktop& desktop, std::function<void(int slot)> goToSlot);

    // Reads the save and shows it; a save that cannot be read is told.
    void FormShow();
    // Reads the save again; the columns, the order, the text found and the row selected stay.
    // A save that cannot be read leaves the rows shown. `tell`: say so.
    void Refill(bool tell);

    void SGTableFixedCellClick(int col, int row);
    void SGTableDblClick();
    void SGTableKeyDown(int& key);
    void SGTableMouseUp(ui::MouseButton button, ui::Point at);
    void EDTableFindChange();
    void BBTableCsvClick();

    const CharTable& table() const { return table_; }
    // The slot of the row selected, or -1.
    int SelectedSlot() const;

    ui::Label* Label1;
    ui::Edit* EDTableFind;
    ui::Label* LabelCount;
    ui::Button* BBTableCsv;
    ui::StringGrid* SGTable;
    ui::PopupMenu* PMTableColumns;
    // It keeps the file chosen between uses.
    ui::FileDialog SaveDialogCsv{"SaveDialogCsv", {}, "CSV file(*.csv)|*.csv", "csv", false, true, true, {}};

private:
    void BuildColumnMenu();
    // The grid from the table, the row of `selectSlot` (else the first) selected.
    void ShowRows(int selectSlot);
    void FollowEditedSlot();
    void GoToSelected();

    AppState& state_;
    std::function<void(int)> goToSlot_;
    CharTable table_;
    int markedSlot_ = -1;
};

}  // namespace kova
