// kova-cp932-table [FILE]: writes, to FILE or the standard output, how the CP932 codec of this
// build reads every byte and every lead byte with every second byte, and how it writes every
// code point it reads and every other one of the basic plane it does not refuse. tests/text/data/cp932_table.txt is
// this program's output on Linux (ICU), the table the codec must match on every platform.
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "cp932_table_format.h"
#include "text/cp932.h"

namespace {

using kova::cp932_table::HexOf;

// "<bytes> <code points>", collecting the code points read.
void WriteDecoding(std::ostream& out, const std::string& bytes, std::set<UChar32>& seen) {
    const std::string utf8 = kova::Cp932ToUtf8(bytes);
    out << HexOf(bytes);
    const auto* data = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(data, i, length, c);
        out << ' ' << HexOf(static_cast<char32_t>(c));
        seen.insert(c);
    }
    out << '\n';
}

std::optional<std::string> Written(UChar32 c) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, c);
    return kova::Utf8ToCp932(std::string_view(buffer, static_cast<std::size_t>(length)));
}

void WriteTable(std::ostream& out) {
    out << "# CP932 as the codec reads and writes it, written by kova-cp932-table.\n"
           "# <bytes> <code points read>: every byte, and every lead byte with every second byte.\n"
           "# U+<code point> <bytes written>: every code point read, \"-\" when it is refused, and every\n"
           "# other code point of the basic plane that is written; all the others are refused.\n";
    std::set<UChar32> seen;
    for (int byte = 0; byte < 0x100; ++byte) WriteDecoding(out, std::string(1, static_cast<char>(byte)), seen);
    for (int lead = 0; lead < 0x100; ++lead) {
        if (!kova::IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            WriteDecoding(out, {static_cast<char>(lead), static_cast<char>(trail)}, seen);
        }
    }
    // Then the code points of the basic plane that no code reads but the codec writes all
    // the same (ICU writes some private-use ones as a look-alike).
    std::set<UChar32> listed = seen;
    for (UChar32 c = 0; c < 0x10000; ++c) {
        if (!U_IS_SURROGATE(c) && seen.count(c) == 0 && Written(c)) listed.insert(c);
    }
    for (UChar32 c : listed) {
        const auto bytes = Written(c);
        out << "U+" << HexOf(static_cast<char32_t>(c)) << ' ' << (bytes ? HexOf(*bytes) : "-") << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: kova-cp932-table [FILE]\n";
        return 2;
    }
    if (argc == 1) {
        WriteTable(std::cout);
        return std::cout ? 0 : 1;
    }
    std::ofstream file(argv[1], std::ios::binary);
    WriteTable(file);
    file.close();
    if (!file) {
        std::cerr << "kova-cp932-table: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
