// The formation dialog (form TForm5, "Formation"): the 11 values of the party formation table of
// the open save, read from the file each time it is shown and written back into the file at once
// on apply, unless another program changed the table since it was read.
#pragma once

#include "editing/app_state.h"
#include "formats/save_data_file.h"
#include "ui/form.h"

namespace kova {

class FormationDialog : public ui::Form {
public:
    FormationDialog(AppState& state, ui::Desktop& desktop);

    void FormCreate() {}
    void FormShow();
    // False when the values were not written: the user was told why, or kept the other
    // program's values.
    bool BBApplyClick();
    void BBOkClick();
    void BBCancelClick();

    ui::StringGrid* SGForm;
    ui::ListBox* LBFormCaption;
    ui::Button* BBOk;
    ui::Button* BBCancel;
    ui::Button* BBApply;

private:
    // Another program changed the table since it was read: true to write over its values,
    // which the details name.
    bool ConfirmOverwrite(const FormationTable& onDisk) const;
    // "前列 左: 3 → 4", one line per value that differs.
    std::string ChangeDetails(const FormationTable& from, const FormationTable& to) const;

    AppState& state_;
    // The file the grid's values were read from; they are written into no other.
    std::filesystem::path filledFrom_;
    // The table as read from it or last written: what the file should still hold.
    FormationTable asRead_{};
};

}  // namespace kova
