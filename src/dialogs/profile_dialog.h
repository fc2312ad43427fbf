// The profile dialog (form TForm4, "Profile"): the profile of a character file, completed by the
// user before an export and shown without changes before an import. Modal; it stays on top.
#pragma once

#include "editing/app_state.h"
#include "ui/form.h"

namespace kova {

class ProfileDialog : public ui::Form {
public:
    ProfileDialog(AppState& state, ui::Desktop& desktop);

    void FormCreate() {}
    void FormShow();
    void BBOkClick();

    ui::Label* Label1;
    ui::Edit* EDName;
    ui::Label* Label2;
    ui::Edit* EDAuthor;
    ui::Label* Label3;
    ui::Edit* EDDate;
    ui::Label* Label4;
    ui::Memo* MMComment;
    ui::CheckBox* CHKDope;
    ui::Button* BBOk;
    ui::Button* BBCancel;

private:
    AppState& state_;
};

}  // namespace kova
