// How typed numbers become integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kova {

// The lenient rule used for every typed number: leading blanks, then "$" and up to eight
// hexadecimal digits, or an optional sign and decimal digits. A text that does not end
// right after its digits yields the digits read so far without the sign ("-12x" is 12);
// no digits yield 0. Decimal reading stops once the value exceeds 214748364 before the
// next digit; the result is a 32-bit value. The text is CP932: the full-width digits, Ａ-Ｆ,
// ａ-ｆ, ＋, －, ＄ and space (U+3000) that a Japanese input method gives count as their ASCII
// forms, so a full-width space is a blank.
std::int32_t TextToInt(std::string_view text);

// The whole text must be such a number (leading blanks allowed, at least one digit, nothing
// after it, in the 32-bit range); otherwise nothing.
std::optional<std::int32_t> StrictTextToInt(std::string_view text);

}  // namespace kova
