/*
 * Looks for special bytes first, then copies: a"b becomes "a""b", and an empty text stays empty.
 */
#include "text/csv_field.h"

namespace kova {

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace kova
