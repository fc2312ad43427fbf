/*
 * Copies whole 216-byte items between the record and separate item objects, with places counted
 * from 1, and holds the range check that the header's ability grid relies on.
 */
#include "formats/char_record.h"

#include <algorithm>
#include <stdexcept>

namespace kova {

int CharRecord::CheckedIndex(int index, int count) {
    if (index < 0 || index >= count) throw std::out_of_range("character record index out of range");
    return index;
}

ItemRecord CharRecord::Held(int k) const {
    ItemRecord item;
    // k = 2 starts at 372 + 216 = 588; k = 17 throws in HeldItemOffset, before a byte is copied.
    auto from = bytes().begin() + static_cast<std::ptrdiff_t>(HeldItemOffset(k));
    std::copy(from, from + ItemRecord::Size, item.bytes().begin());
    return item;
}

std::vector<std::string> CharRecord::HeldItemNames() const {
    std::vector<std::string> names;
    for (int k = 1; k <= HeldCount; ++k)
        if (const ItemRecord item = Held(k); !item.IsEmpty()) names.push_back(item.ItemName());
    return names;
}

void CharRecord::SetHeld(int k, const ItemRecord& item) {
    std::copy(item.bytes().begin(), item.bytes().end(),
              bytes().begin() + static_cast<std::ptrdiff_t>(HeldItemOffset(k)));
}

}  // namespace kova
