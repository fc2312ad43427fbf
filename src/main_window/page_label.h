// A fixed text of the main window. A label is named "Label<n>" after its place among the
// window's controls, unless it is given a name: the areas build theirs in the window's order,
// so that each keeps the name tests and the accessibility tree know it by.
#pragma once

#include "ui/controls.h"
#include "ui/form.h"

namespace kova {

ui::Label& AddLabel(ui::Form& form, ui::Control* page, const char* utf8Caption, int left, int top,
                    const char* name = nullptr);

}  // namespace kova
