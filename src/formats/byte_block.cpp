/*
 * Holds the parts of ByteBlock that need no template parameter.
 */
#include "formats/byte_block.h"

#include <stdexcept>

#include "text/cp932.h"

namespace kova {

void StoreFieldText(std::span<std::uint8_t> field, std::string_view text) {
    std::string_view stored = Cp932Prefix(text, field.size());
    for (std::size_t i = 0; i < stored.size(); ++i) field[i] = static_cast<std::uint8_t>(stored[i]);
    // A text that fills the field gets no zero; TextAt then stops at the field's end.
    if (stored.size() < field.size()) field[stored.size()] = 0;
}

void ThrowOutOfRange() { throw std::out_of_range("record offset out of range"); }

}  // namespace kova
