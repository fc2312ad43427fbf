// TForm5 "Formation": the 11 values of the party formation table of the open save, read from
// the file each time it is shown and written back into the file on apply.
#pragma once

#include "dialogs/app_state.h"
#include "formats/save_data_file.h"
#include "ui/form.h"

namespace kova {

class TForm5 : public ui::Form {
public:
    TForm5(AppState& state, ui::Desktop& desktop);

    void FormCreate() {}
    void FormShow();
    // False when the values were not written: the user was told why, or cancelled the question.
    bool BBApplyClick();
    void BBOkClick();
    void BBCancelClick();

    ui::StringGrid* SGForm;
    ui::ListBox* LBFormCaption;
    ui::Button* BBOk;
    ui::Button* BBCancel;
    ui::Button* BBApply;

private:
    // Asks before a write that changes the table, with the values that change as its details.
    bool ConfirmWrite(const FormationTable& table);
    std::string ChangeDetails(const FormationTable& inFile, const FormationTable& table) const;

    AppState& state_;
    // The file the grid's values were read from; they are written into no other.
    std::filesystem::path filledFrom_;
};

}  // namespace kova
