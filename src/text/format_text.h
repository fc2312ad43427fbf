// The %-formats of the windows' texts: "%[-][width][.digits](d|x|s)" and "%%".
// A width pads with blanks (on the right after "-"); ".n" gives d and x at least n digits
// (the minus sign ahead of the zeros) and cuts an s text to n bytes; x prints the 32-bit
// pattern in upper case. Widths count bytes, as the fixed-pitch lists do.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kova {

using FormatArg = std::variant<std::int32_t, std::string_view>;

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace kova
