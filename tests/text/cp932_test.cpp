#include "text/cp932.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace kova {
namespace {

constexpr auto npos = std::string_view::npos;
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

struct CodecCase {
    const char* utf8;
    const char* cp932;
};

void PrintTo(const CodecCase& c, std::ostream* os) { *os << "'" << c.utf8 << "'"; }

class Cp932CodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(Cp932CodecTest, EncodesAndDecodesBothWays) {
    const CodecCase& c = GetParam();
    EXPECT_EQ(Utf8ToCp932(c.utf8), std::optional<std::string>(c.cp932));
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932CodecTest,
    ::testing::Values(
        CodecCase{"", ""}, CodecCase{"Abc 12", "Abc 12"}, CodecCase{"アイテム", "\x83\x41\x83\x43\x83\x65\x83\x80"},
        CodecCase{"名前", "\x96\xBC\x91\x4F"}, CodecCase{"ダガー", "\x83\x5F\x83\x4B\x81\x5B"},
        // half-width katakana and the half-width middle dot are single bytes
        CodecCase{"ｱｲﾃﾑ", "\xB1\xB2\xC3\xD1"}, CodecCase{"ﾀﾞﾝｼﾞｮﾝ", "\xC0\xDE\xDD\xBC\xDE\xAE\xDD"},
        CodecCase{"･", "\xA5"}, CodecCase{"ロ･男･戦", "\x83\x8D\xA5\x92\x6A\xA5\x90\xED"},
        // second bytes that look like ASCII
        CodecCase{"ソ表", "\x83\x5C\x95\x5C"},
        // full-width forms and the Windows extensions
        CodecCase{"－", "\x81\x7C"}, CodecCase{"～", "\x81\x60"}, CodecCase{"種別１", "\x8E\xED\x95\xCA\x82\x50"},
        CodecCase{"①", "\x87\x40"}, CodecCase{"髙", "\xFB\xFC"},
        // control characters are themselves, as Windows reads them
        CodecCase{"\x1A", "\x1A"}, CodecCase{"\x1C", "\x1C"}, CodecCase{"\x7F", "\x7F"},
        CodecCase{"a\x1A\x1B\x1C\x1D\x7F", "a\x1A\x1B\x1C\x1D\x7F"}));

struct InvalidCase {
    std::string cp932;
    std::string utf8;
};

void PrintTo(const InvalidCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.cp932); }

class Cp932InvalidBytesTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(Cp932InvalidBytesTest, DecodeToReplacementMark) { EXPECT_EQ(Cp932ToUtf8(GetParam().cp932), GetParam().utf8); }

// A split literal ends a hex escape; formatted, its halves would take lines of their own.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bytes, Cp932InvalidBytesTest,
    ::testing::Values(InvalidCase{"A\x80" "B", "A" + kReplacement + "B"},
                      InvalidCase{"A\xA0" "B", "A" + kReplacement + "B"},
                      InvalidCase{"\xFD", kReplacement}, InvalidCase{"\xFE", kReplacement},
                      InvalidCase{"\xFF", kReplacement},
                      // a lead byte at the end, and one followed by a byte that cannot be second
                      InvalidCase{"A\x82", "A" + kReplacement},
                      InvalidCase{"\x81 x", kReplacement + " x"},
                      // the replacement does not swallow the valid text behind it
                      InvalidCase{"\xFF\x83\x41", kReplacement + "ア"}));
// clang-format on

TEST(Cp932Test, RefusesCharactersWithoutACp932Form) {
    // Also those Unicode calls default-ignorable (zero width space, byte order mark, U+FFF1):
    // they must not vanish from a name.
    for (const char* utf8 : {"€", "é", "한", "😀", "ア€", "x\xC3", "A\u200BB", "\uFEFF", "ア\uFFF1"}) {
        EXPECT_EQ(Utf8ToCp932(utf8), std::nullopt) << utf8;
    }
    EXPECT_THROW(Cp932("€"), std::logic_error);
    EXPECT_EQ(Cp932("ｱｲﾃﾑ"), "\xB1\xB2\xC3\xD1");
}

TEST(Cp932Test, LeadBytesAreTheTwoDocumentedRanges) {
    for (int byte = 0; byte < 256; ++byte) {
        bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(byte)), lead) << "byte " << byte;
    }
}

TEST(Cp932Test, CharLengthCountsDoubleByteCharacters) {
    std::string text = "A\x83\x41\xB1\x83";  // A, ア, ｱ, a lead byte at the very end
    EXPECT_EQ(Cp932CharLength(text, 0), 1u);
    EXPECT_EQ(Cp932CharLength(text, 1), 2u);
    EXPECT_EQ(Cp932CharLength(text, 3), 1u);
    EXPECT_EQ(Cp932CharLength(text, 4), 1u);
}

struct FindCase {
    std::string haystack;
    std::string needle;
    std::size_t from;
    std::size_t expected;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.haystack) << " / " << ::testing::PrintToString(c.needle) << " from " << c.from;
}

class Cp932FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(Cp932FindTest, MatchesOnlyAtCharacterStarts) {
    const FindCase& c = GetParam();
    EXPECT_EQ(Cp932Find(c.haystack, c.needle, c.from), c.expected);
}

// A split literal ends a hex escape; formatted, its halves would take lines of their own.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932FindTest,
    ::testing::Values(
        // "ア" is 83 41: its second byte is not an "A"
        FindCase{"\x83\x41", "A", 0, npos}, FindCase{"\x83\x41" "A", "A", 0, 2},
        // "ソ" is 83 5C: its second byte is not a backslash
        FindCase{"\x83\x5C", "\\", 0, npos}, FindCase{"\x83\x5C\\", "\\", 0, 2},
        // a needle starting on a second byte
        FindCase{"\x83\x41\x83\x43", "\x41\x83", 0, npos},
        FindCase{"\x83\x41\x83\x43\x83\x65", "\x83\x43", 0, 2},
        // half-width katakana are single bytes, so every byte starts a character
        FindCase{"\xB1\xB2\xC3\xD1", "\xC3", 0, 2}, FindCase{"\xB1" "A", "A", 0, 1},
        FindCase{"ABAB", "AB", 1, 2}, FindCase{"ABAB", "AB", 0, 0},
        // a start inside a double-byte character goes on at the next character
        FindCase{"\x83\x41" "A", "A", 1, 2},
        FindCase{"abc", "", 0, npos}, FindCase{"", "a", 0, npos}, FindCase{"ab", "abc", 0, npos},
        FindCase{"ab", "b", 5, npos}));
// clang-format on

struct PrefixCase {
    std::string text;
    std::size_t maxBytes;
    std::string expected;
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text) << " in " << c.maxBytes; }

class Cp932PrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(Cp932PrefixTest, NeverSplitsACharacter) {
    const PrefixCase& c = GetParam();
    EXPECT_EQ(std::string(Cp932Prefix(c.text, c.maxBytes)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932PrefixTest,
    ::testing::Values(PrefixCase{"\x83\x41\x83\x43", 3, "\x83\x41"},
                      PrefixCase{"\x83\x41\x83\x43", 4, "\x83\x41\x83\x43"}, PrefixCase{"\x83\x41", 1, ""},
                      PrefixCase{"\x83\x41", 0, ""}, PrefixCase{"A\x83\x41", 2, "A"},
                      PrefixCase{"A\x83\x41", 3, "A\x83\x41"}, PrefixCase{"\xB1\xB2\xC3\xD1", 3, "\xB1\xB2\xC3"},
                      PrefixCase{"abc", 10, "abc"}, PrefixCase{"", 4, ""}));

}  // namespace
}  // namespace kova
