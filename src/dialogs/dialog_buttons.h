// The row of buttons the non-modal dialogs share: "OK", "ｷｬﾝｾﾙ" and "更新(&A)", 77 x 25 each,
// 84 pixels apart from `left`.
#pragma once

#include "text/cp932.h"
#include "ui/form.h"

namespace kova {

// Adds the row to `dialog` as its BBOk, BBCancel and BBApply, each click going to the
// dialog's handler of the same name; Escape presses BBCancel.
template <class Dialog>
void AddDialogButtons(Dialog& dialog, int left, int top) {
    auto button = [&](const char* name, std::string caption, int index) {
        ui::Button& b = dialog.template Add<ui::Button>(name, nullptr, ui::Rect{left + 84 * index, top, 77, 25});
        b.SetCaption(std::move(caption));
        return &b;
    };
    dialog.BBOk = button("BBOk", "OK", 0);
    dialog.BBCancel = button("BBCancel", Cp932("ｷｬﾝｾﾙ"), 1);
    dialog.BBCancel->cancel = true;  // Escape
    dialog.BBApply = button("BBApply", Cp932("更新(&A)"), 2);
    dialog.BBOk->OnClick.Set([&dialog](ui::Control&) { dialog.BBOkClick(); });
    dialog.BBCancel->OnClick.Set([&dialog](ui::Control&) { dialog.BBCancelClick(); });
    dialog.BBApply->OnClick.Set([&dialog](ui::Control&) { dialog.BBApplyClick(); });
}

}  // namespace kova
