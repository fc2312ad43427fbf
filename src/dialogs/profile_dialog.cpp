/*
 * Builds the form for a character file's profile and carries its values between the controls and
 * the profile in the shared state. Showing the form fills the controls from that profile and
 * settles which of them can be edited; the OK button writes the author, the comment and the check
 * box back into it. Cancel has no handler here, so what was typed then stays in the controls until
 * the next show overwrites it.
 */
#include "dialogs/profile_dialog.h"

#include "text/cp932.h"

namespace kova {

ProfileDialog::ProfileDialog(AppState& state, ui::Desktop& desktop) : ui::Form("TForm4", desktop), state_(state) {
    SetCaption("Profile");
    borderStyle = ui::BorderStyle::Dialog;
    stayOnTop = true;
    clientWidth = 328;
    clientHeight = 191;
    // Captions are written as UTF-8 and converted here. A label spans 8 to 88, right-aligned,
    // which leaves 8 pixels before the fields at 96.
    auto label = [this](const char* name, const char* utf8, int top) {
        ui::Label& l = Add<ui::Label>(name, nullptr, ui::Rect{8, top, 80, 12});
        l.SetCaption(Cp932(utf8));
        l.alignRight = true;
        return &l;
    };
    Label1 = label("Label1", "キャラクタ名", 12);
    Label2 = label("Label2", "作成者", 36);
    Label3 = label("Label3", "作成日時", 60);
    Label4 = label("Label4", "コメント", 84);
    EDName = &Add<ui::Edit>("EDName", nullptr, ui::Rect{96, 8, 225, 20});
    EDAuthor = &Add<ui::Edit>("EDAuthor", nullptr, ui::Rect{96, 32, 225, 20});
    EDDate = &Add<ui::Edit>("EDDate", nullptr, ui::Rect{96, 56, 225, 20});
    MMComment = &Add<ui::Memo>("MMComment", nullptr, ui::Rect{96, 80, 225, 53});
    CHKDope = &Add<ui::CheckBox>("CHKDope", nullptr, ui::Rect{8, 138, 101, 17});
    CHKDope->SetCaption(Cp932("KVOA を使用"));  // "KVOA", not "KOVA": the check box has always been labelled so
    CHKDope->captionLeft = true;
    BBOk = &Add<ui::Button>("BBOk", nullptr, ui::Rect{160, 160, 77, 25});
    BBOk->SetCaption("OK");
    BBOk->modalResult = ui::ModalResult::OK;
    BBOk->isDefault = true;  // Enter in a field, as in a Windows dialog
    BBCancel = &Add<ui::Button>("BBCancel", nullptr, ui::Rect{244, 160, 77, 25});
    BBCancel->SetCaption(Cp932("ｷｬﾝｾﾙ"));
    BBCancel->modalResult = ui::ModalResult::Cancel;
    BBCancel->cancel = true;  // Escape
    // The controls the user works with get 0 to 6 and the labels 7 to 10, so the labels never come
    // between two fields.
    int order = 0;
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{EDName, EDAuthor, EDDate, MMComment, CHKDope, BBOk, BBCancel})
        c->SetTabOrder(order++);
    for (ui::Label* l : {Label1, Label2, Label3, Label4}) l->SetTabOrder(order++);

    BBOk->OnClick.Set([this](ui::Control&) { BBOkClick(); });
    OnShow.Set([this](ui::Form&) { FormShow(); });
    FormCreate();
}

void ProfileDialog::FormShow() {
    const ProfileBlock& p = state_.Profile;
    EDName->SetText(p.CharName());
    EDAuthor->SetText(p.Author());
    EDDate->SetText(p.Date());
    MMComment->SetText(p.Comment());
    CHKDope->SetChecked(p.Dope());
    const bool editable = !p.ReadOnly();
    EDAuthor->SetEnabled(editable);
    MMComment->SetEnabled(editable);
    CHKDope->SetEnabled(editable);
    EDName->SetEnabled(false);
    EDDate->SetEnabled(false);
    // This has to follow the SetEnabled calls: with a read-only profile the author field is
    // disabled, so the OK button takes the focus.
    FocusControl(editable ? static_cast<ui::Control&>(*EDAuthor) : static_cast<ui::Control&>(*BBOk));
}

// The name and the date are not read back, as their fields are disabled in every case.
void ProfileDialog::BBOkClick() {
    ProfileBlock& p = state_.Profile;
    p.SetAuthor(EDAuthor->text());  // cut at the last whole character that fits
    p.SetComment(MMComment->text());
    p.SetDope(CHKDope->checked());
}

}  // namespace kova
