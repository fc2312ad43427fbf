// One field of a CSV line (RFC 4180), as the table window and kova-cli table write them.
#pragma once

#include <string>
#include <string_view>

namespace kova {

// The text as it stands, or quoted with its quotes doubled when it holds a comma, a quote, CR
// or LF.
std::string CsvField(std::string_view text);

}  // namespace kova
