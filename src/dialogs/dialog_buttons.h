// The row of buttons the non-modal dialogs share: "OK", "ｷｬﾝｾﾙ" and "更新(&A)", 77 x 25 each,
// 84 pixels apart from `left`.
#pragma once

#include "formats/cp932.h"
#include "ui/form.h"

namespace kova {

struct DialogButtons {
    ui::Button* ok;
    ui::Button* cancel;
    ui::Button* apply;
};

inline DialogButtons AddDialogButtons(ui::Form& form, int left, int top) {
    auto button = [&](const char* name, std::string caption, int index) {
        ui::Button& b = form.Add<ui::Button>(name, nullptr, ui::Rect{left + 84 * index, top, 77, 25});
        b.SetCaption(std::move(caption));
        return &b;
    };
    return {button("BBOk", "OK", 0), button("BBCancel", Cp932("ｷｬﾝｾﾙ"), 1), button("BBApply", Cp932("更新(&A)"), 2)};
}

}  // namespace kova
