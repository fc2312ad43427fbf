// The codec of this build against the table kova-cp932-table writes on Linux through ICU
// (data/cp932_table.txt): every platform must read and write every CP932 code alike.
#include "cp932_table_format.h"
#include "text/cp932.h"
#include "text/path_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kova {
namespace {

using cp932_table::HexOf;

// No UTF-8 library is part of both builds (ICU is not on Windows), and the test needs only
// whole code points of valid text: the codec's own output and its own input.
std::string Utf8Of(char32_t c) {
    std::string out;
    auto add = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (c < 0x80) {
        add(c);
    } else if (c < 0x800) {
        add(0xC0 | (c >> 6));
        add(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        add(0xE0 | (c >> 12));
        add(0x80 | ((c >> 6) & 0x3F));
        add(0x80 | (c & 0x3F));
    } else {
        add(0xF0 | (c >> 18));
        add(0x80 | ((c >> 12) & 0x3F));
        add(0x80 | ((c >> 6) & 0x3F));
        add(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Utf8Of(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) out += Utf8Of(c);
    return out;
}

// The codec's UTF-8 as the table writes code points ("FFFD 0020"); the bytes themselves
// where they are not UTF-8, so that a broken output shows as such.
std::string CodePointsOf(const std::string& utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t i = 1; i < length && pos + i < utf8.size(); ++i) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[pos + i]) & 0x3F);
        }
        if (length == 0 || pos + length > utf8.size() || Utf8Of(c) != utf8.substr(pos, length)) {
            return "not UTF-8: " + HexOf(utf8);
        }
        if (!out.empty()) out += ' ';
        out += HexOf(c);
        pos += length;
    }
    return out;
}

std::string BytesOf(const std::string& hex) {
    std::string out;
    for (std::size_t pos = 0; pos + 1 < hex.size(); pos += 2) {
        out.push_back(static_cast<char>(std::stoul(hex.substr(pos, 2), nullptr, 16)));
    }
    return out;
}

struct Table {
    std::vector<std::string> codes;                         // in the file's order
    std::map<std::string, std::u32string> reads;            // bytes -> code points
    std::map<char32_t, std::optional<std::string>> writes;  // code point -> bytes, nothing when refused
};

// The table's lines: "8140 3000" (bytes, the code points read) and "U+3000 8140" (a code
// point, the bytes written or "-").
Table LoadTable() {
    std::ifstream file(PathFromUtf8(KOVA_CP932_TABLE), std::ios::binary);  // wherever the checkout is
    if (!file) throw std::runtime_error("cannot open " KOVA_CP932_TABLE);
    Table table;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key.rfind("U+", 0) == 0) {
            std::string bytes;
            fields >> bytes;
            table.writes[static_cast<char32_t>(std::stoul(key.substr(2), nullptr, 16))] =
                bytes == "-" ? std::nullopt : std::optional<std::string>(BytesOf(bytes));
            continue;
        }
        std::u32string codePoints;
        for (std::string c; fields >> c;) codePoints.push_back(static_cast<char32_t>(std::stoul(c, nullptr, 16)));
        table.codes.push_back(BytesOf(key));
        table.reads[BytesOf(key)] = codePoints;
    }
    return table;
}

// Read once for the suite; a table that cannot be read fails every test that needs it.
const Table& table() {
    static const Table loaded = LoadTable();
    return loaded;
}

TEST(Cp932TableTest, ListsEveryCodeOnceAndAWriteForEveryCodePointRead) {
    std::vector<std::string> expected;
    for (int byte = 0; byte < 0x100; ++byte) expected.push_back(std::string(1, static_cast<char>(byte)));
    for (int lead = 0; lead < 0x100; ++lead) {
        if ((lead < 0x81 || lead > 0x9F) && (lead < 0xE0 || lead > 0xFC)) continue;
        for (int trail = 0; trail < 0x100; ++trail)
            expected.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
    EXPECT_EQ(table().codes, expected);

    std::set<char32_t> read;
    for (const auto& [bytes, codePoints] : table().reads) read.insert(codePoints.begin(), codePoints.end());
    std::string missing;
    for (char32_t c : read) {
        if (table().writes.count(c) == 0) missing += " U+" + HexOf(c);
    }
    EXPECT_EQ(missing, "") << "code points read without a write";
    // Beyond those, only code points that are written: the refused ones are all the others.
    for (const auto& [c, bytes] : table().writes) {
        if (read.count(c) == 0) {
            EXPECT_TRUE(bytes.has_value()) << "U+" << HexOf(c);
        }
    }
}

TEST(Cp932TableTest, CodecReadsEveryCodeAsTheTableSays) {
    std::string differences;
    for (const auto& [bytes, codePoints] : table().reads) {
        const std::string read = Cp932ToUtf8(bytes);
        if (read != Utf8Of(codePoints)) {
            differences +=
                "\n  " + HexOf(bytes) + ": table " + CodePointsOf(Utf8Of(codePoints)) + ", codec " + CodePointsOf(read);
        }
    }
    EXPECT_EQ(differences, "") << "codes read differently:" << differences;
}

TEST(Cp932TableTest, CodecWritesEveryCodePointReadAsTheTableSays) {
    auto shown = [](const std::optional<std::string>& bytes) { return bytes ? HexOf(*bytes) : std::string("refused"); };
    std::string differences;
    for (const auto& [c, bytes] : table().writes) {
        const std::optional<std::string> written = Utf8ToCp932(Utf8Of(c));
        if (written != bytes)
            differences += "\n  U+" + HexOf(c) + ": table " + shown(bytes) + ", codec " + shown(written);
    }
    EXPECT_EQ(differences, "") << "code points written differently:" << differences;
}

// No best fit: U+00A5 is not 5C, U+301C is not the 8160 of U+FF5E, U+2212 not the 817C of U+FF0D.
TEST(Cp932TableTest, CodecRefusesEveryOtherCharacterOfTheBasicPlane) {
    std::string differences;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || table().writes.count(c) != 0) continue;
        if (const auto written = Utf8ToCp932(Utf8Of(c))) differences += "\n  U+" + HexOf(c) + ": " + HexOf(*written);
    }
    EXPECT_EQ(differences, "") << "code points no code reads, written nonetheless:" << differences;
    for (char32_t c : {U'\u00A5', U'\u203E', U'\u301C', U'\u2212', U'\u2016', U'\u00A6'}) {
        EXPECT_EQ(table().writes.count(c), 0u) << "U+" << HexOf(c) << " read from some code";
    }
}

}  // namespace
}  // namespace kova
