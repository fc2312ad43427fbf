// The search of the character list and of the item table: the next entry that holds a text.
#pragma once

#include <string>

#include "ui/controls.h"

namespace kova {

// The entry a search of `list` for `text` selects, or -1 when the selection stays: the first
// match from the selected entry (the one after it with `fromNext`), else the first entry when
// the search did not start there.
int NextMatch(const ui::ListBox& list, const std::string& text, bool fromNext);

}  // namespace kova
