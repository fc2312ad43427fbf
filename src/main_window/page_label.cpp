/*
 * Makes a fixed text for a page, its width reckoned at 6 pixels per CP932 byte: "称号" has 4 bytes
 * and gets 24 pixels.
 */
#include "main_window/page_label.h"

#include <string>

#include "text/cp932.h"

namespace kova {

ui::Label& AddLabel(ui::Form& form, ui::Control* page, const char* utf8Caption, int left, int top, const char* name) {
    std::string caption = Cp932(utf8Caption);
    auto& label = form.Add<ui::Label>(name ? std::string(name) : "Label" + std::to_string(form.Controls().size()), page,
                                      ui::Rect{left, top, 6 * static_cast<int>(caption.size()), 12});
    label.SetCaption(caption);
    return label;
}

}  // namespace kova
