#include "main_window/list_search.h"

#include "text/cp932.h"

namespace kova {

int NextMatch(const ui::ListBox& list, const std::string& text, bool fromNext) {
    int start = list.itemIndex();
    if (fromNext) ++start;  // Enter searches on from the next entry
    if (start < 0) start = 0;
    for (int i = start; i < list.Count(); ++i)
        if (Cp932Find(list.Entry(i), text) != std::string::npos) return i;  // bytes, from a character start
    // Nothing further down: back to the top, so that repeated searches cycle.
    return start > 0 && list.Count() > 0 ? 0 : -1;
}

}  // namespace kova
