#include "formats/item_record.h"

#include "text/cp932.h"

namespace kova {

void ItemRecord::SetItemName(std::string_view text) {
    // The name always keeps its terminator inside the field.
    SetTextAt(NameOffset, NameSize, Cp932Prefix(text, NameMaxText));
}

}  // namespace kova
