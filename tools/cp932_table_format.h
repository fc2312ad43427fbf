// The notation of the codec's table (tests/text/data/cp932_table.txt), shared by the tool
// that writes it and the test that reads it: bytes as "8140", code points as "3000".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kova::cp932_table {

inline std::string HexOf(std::string_view bytes) {
    std::string out;
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        out += digits;
    }
    return out;
}

inline std::string HexOf(char32_t codePoint) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(codePoint));
    return digits;
}

}  // namespace kova::cp932_table
