/*
 * Checks FormatText, a printf-like formatter, against exact expected bytes. Each FormatCase passes
 * through GetParam to Apply, which hands its arguments to FormatText as a braced list, and the
 * result is compared with the case's expected string. Formats that must be refused have a plain
 * test of their own, as they end in an exception instead of text.
 */
#include "text/format_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kova {
namespace {

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    std::string expected;
};

// A braced list has its length fixed in the source, so each argument count needs its own call.
// Four or more arguments throw, which fails the case instead of quietly dropping some.
std::string Apply(const char* format, const std::vector<FormatArg>& a) {
    switch (a.size()) {
        case 0: return FormatText(format, {});
        case 1: return FormatText(format, {a[0]});
        case 2: return FormatText(format, {a[0], a[1]});
        case 3: return FormatText(format, {a[0], a[1], a[2]});
    }
    throw std::logic_error("add a case for more arguments");
}

// googletest finds this by argument-dependent lookup and names a failing case by its format.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << "'" << c.format << "'"; }

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, PrintsAsDocumented) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(Apply(c.format, c.args), c.expected) << "format '" << c.format << "'";
}

using A = std::vector<FormatArg>;
using N = std::int32_t;
using S = std::string_view;

// "レオン" in CP932: six bytes.
constexpr S kLeon = "\x83\x8C\x83\x49\x83\x93";
// Exactly the 47-byte column and three bytes more: the first gets no blanks. At namespace scope,
// so the views S{k47} and S{k50} stay valid while the tests run.
const std::string k47(47, 'n'), k50(50, 'n');

// Precision is a minimum of digits: "%0.3d" turns 5 into 005 and leaves 1000 whole, while the
// width in "%4d" pads with blanks.
INSTANTIATE_TEST_SUITE_P(
    ListEntries, FormatTextTest,
    ::testing::Values(
        // the list by slot number
        FormatCase{" %0.3d: %s", A{N{5}, kLeon}, " 005: \x83\x8C\x83\x49\x83\x93"},
        FormatCase{" %0.3d: %s", A{N{255}, S{"X"}}, " 255: X"}, FormatCase{" %0.3d: %s", A{N{1000}, S{""}}, " 1000: "},
        // the list by name: the name padded to 47 bytes, a double-byte character counting two
        FormatCase{" %-47s=%0.3d", A{S{"ABC"}, N{7}}, " ABC" + std::string(44, ' ') + "=007"},
        FormatCase{" %-47s=%0.3d", A{kLeon, N{42}}, " \x83\x8C\x83\x49\x83\x93" + std::string(41, ' ') + "=042"},
        FormatCase{" %-47s=%0.3d", A{S{k47}, N{0}}, " " + k47 + "=000"},
        // a longer text is not cut
        FormatCase{" %-47s=%0.3d", A{S{k50}, N{1}}, " " + k50 + "=001"},
        FormatCase{"%4d: %s", A{N{7}, S{"x"}}, "   7: x"}, FormatCase{"%4d: %s", A{N{-5}, S{"x"}}, "  -5: x"},
        FormatCase{"%4d: %s", A{N{12345}, S{"x"}}, "12345: x"}, FormatCase{"%0.03d %s", A{N{42}, S{"n"}}, "042 n"},
        FormatCase{"%0.03d %s", A{N{5}, S{"\x83\x5F\x83\x4B\x81\x5B"}}, "005 \x83\x5F\x83\x4B\x81\x5B"},
        FormatCase{"%3d: %s(%d)", A{N{5}, S{"name"}, N{3}}, "  5: name(3)"},
        FormatCase{"%3d: %s(%d)", A{N{-1}, S{"x"}, N{-1}}, " -1: x(-1)"},
        FormatCase{"%3d: %s(%d)", A{N{1234}, S{""}, N{0}}, "1234: (0)"}));

// Digits come out in upper case although the conversion letter is "x". Precision 4 fills 1F up to
// 001F but does not cut the eight digits of -2.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, FormatTextTest,
    ::testing::Values(FormatCase{"$%x", A{N{31}}, "$1F"}, FormatCase{"$%x", A{N{0x105648}}, "$105648"},
                      FormatCase{"$%x", A{N{0}}, "$0"}, FormatCase{"$%x", A{N{0xABCDEF}}, "$ABCDEF"},
                      // a negative value prints its 32-bit pattern
                      FormatCase{"$%x", A{N{-1}}, "$FFFFFFFF"}, FormatCase{"$%x", A{N{INT32_MIN}}, "$80000000"},
                      FormatCase{"%.4x", A{N{31}}, "001F"}, FormatCase{"%.4x", A{N{-2}}, "FFFFFFFE"},
                      FormatCase{"%6x|", A{N{255}}, "    FF|"}));

// In "%6.3d", -5 becomes 005, the sign makes it four bytes and the width adds two blanks. Unlike
// C's printf, "%.0d" still prints a zero. For text, precision is a maximum, so "%.2s" cuts.
INSTANTIATE_TEST_SUITE_P(
    NumbersAndTexts, FormatTextTest,
    ::testing::Values(
        // the minus sign stands ahead of the zeros, inside the width
        FormatCase{"%0.3d", A{N{-5}}, "-005"}, FormatCase{"%.3d", A{N{-1234}}, "-1234"},
        FormatCase{"%6.3d|", A{N{-5}}, "  -005|"}, FormatCase{"%-6.3d|", A{N{-5}}, "-005  |"},
        FormatCase{"%d", A{N{INT32_MIN}}, "-2147483648"}, FormatCase{"%d", A{N{INT32_MAX}}, "2147483647"},
        FormatCase{"%.0d", A{N{0}}, "0"}, FormatCase{"%-5d|", A{N{3}}, "3    |"},
        // widths count bytes
        FormatCase{"%-6s|", A{S{"\x83\x41"}}, "\x83\x41    |"},
        FormatCase{"%6s|", A{S{"\xB1\xB2\xC3\xD1"}}, "  \xB1\xB2\xC3\xD1|"}, FormatCase{"%.2s|", A{S{"abc"}}, "ab|"},
        FormatCase{"100%%", A{}, "100%"}, FormatCase{"plain", A{}, "plain"}));

TEST(FormatTextErrorTest, RefusesFormatsThatDoNotFitTheirArguments) {
    EXPECT_THROW(FormatText("%d", {std::string_view("x")}), std::invalid_argument);
    EXPECT_THROW(FormatText("%s", {std::int32_t{1}}), std::invalid_argument);
    // The first %d is satisfied; running out at the second must throw, not return partial text.
    EXPECT_THROW(FormatText("%d %d", {std::int32_t{1}}), std::invalid_argument);
    // The format ends after the width, before any conversion letter.
    EXPECT_THROW(FormatText("%5", {std::int32_t{1}}), std::invalid_argument);
    EXPECT_THROW(FormatText("%q", {std::int32_t{1}}), std::invalid_argument);
}

}  // namespace
}  // namespace kova
