#include "text/number_text.h"

#include "text/cp932.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

struct NumberCase {
    const char* text;
    std::int32_t lenient;
    std::optional<std::int32_t> strict;
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, FollowsTheRule) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(TextToInt(c.text), c.lenient) << "text '" << c.text << "'";
    EXPECT_EQ(StrictTextToInt(c.text), c.strict) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextTest,
    ::testing::Values(
        NumberCase{"0", 0, 0}, NumberCase{"42", 42, 42}, NumberCase{"-42", -42, -42}, NumberCase{"+42", 42, 42},
        NumberCase{"   7", 7, 7}, NumberCase{"  -7", -7, -7},
        // a bad character ends the number and drops the sign
        NumberCase{"12x", 12, std::nullopt}, NumberCase{"-12x", 12, std::nullopt}, NumberCase{"x", 0, std::nullopt},
        NumberCase{"12 ", 12, std::nullopt}, NumberCase{"-12 ", 12, std::nullopt}, NumberCase{"1 2", 1, std::nullopt},
        NumberCase{"\t5", 0, std::nullopt},
        // nothing after blanks, sign or "$"
        NumberCase{"", 0, std::nullopt}, NumberCase{"   ", 0, std::nullopt}, NumberCase{"-", 0, std::nullopt},
        NumberCase{"+", 0, std::nullopt}, NumberCase{"$", 0, std::nullopt}, NumberCase{"  $", 0, std::nullopt},
        // hexadecimal
        NumberCase{"$1F", 31, 31}, NumberCase{"$1f", 31, 31}, NumberCase{"  $105648", 1070664, 1070664},
        NumberCase{"$FFFFFFFF", -1, -1}, NumberCase{"$80000000", INT32_MIN, INT32_MIN},
        NumberCase{"$7FFFFFFF", INT32_MAX, INT32_MAX}, NumberCase{"$123456789", 0x12345678, std::nullopt},
        // leading zeros count as digits of the eight
        NumberCase{"$000000001F", 0, std::nullopt}, NumberCase{"$1G", 1, std::nullopt},
        NumberCase{"-$1F", 0, std::nullopt}, NumberCase{"+$1F", 0, std::nullopt}, NumberCase{"$-1", 0, std::nullopt},
        NumberCase{"0x1F", 0, std::nullopt},
        // the 32-bit limits
        NumberCase{"2147483647", INT32_MAX, INT32_MAX}, NumberCase{"-2147483648", INT32_MIN, INT32_MIN},
        NumberCase{"2147483648", INT32_MIN, std::nullopt}, NumberCase{"2147483649", -2147483647, std::nullopt},
        NumberCase{"-2147483649", 2147483647, std::nullopt},
        // accumulation stops once the value exceeds 214748364 before the next digit
        NumberCase{"2147483650", 214748365, std::nullopt}, NumberCase{"9999999999", 999999999, std::nullopt},
        NumberCase{"-9999999999", 999999999, std::nullopt}, NumberCase{"0000000000012", 12, 12}));

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// What a Japanese input method gives: the full-width forms count as the ASCII ones, in CP932,
// and a full-width space is a blank like " "; any other double-byte character (a full-width
// x or comma, kana, the long-vowel mark) ends the number as any bad character does.
TEST(NumberTextFullWidth, TheInputMethodsFormsAreTheirAsciiForms) {
    struct Case {
        const char* utf8;
        std::int32_t lenient;
        std::optional<std::int32_t> strict;
    };
    const Case cases[] = {
        {"５０００", 5000, 5000},
        {"－３", -3, -3},
        {"＋４２", 42, 42},
        {"＄１Ｆ", 31, 31},
        {"＄１ｆ", 31, 31},
        {"＄ＦＦＦＦＦＦＦＦ", -1, -1},
        {"  －７", -7, -7},
        {"1２3", 123, 123},
        {"２１４７４８３６４７", INT32_MAX, INT32_MAX},
        {"１２ｘ", 12, std::nullopt},
        {"－１２ｘ", 12, std::nullopt},
        {"　５０００", 5000, 5000},
        {"　　－３", -3, -3},
        {" 　 ７", 7, 7},
        {"　＄１Ｆ", 31, 31},
        {"　", 0, std::nullopt},
        {"５　", 5, std::nullopt},
        {"－５　", 5, std::nullopt},
        {"－　５", 0, std::nullopt},
        {"＄　１", 0, std::nullopt},
        {"、５", 0, std::nullopt},
        {"５千", 5, std::nullopt},
        {"ア5", 0, std::nullopt},
        {"ー５", 0, std::nullopt},
        {"－＄１", 0, std::nullopt},
        {"＄－１", 0, std::nullopt},
        {"＄１Ｇ", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string text = Cp932(c.utf8);
        EXPECT_EQ(TextToInt(text), c.lenient) << c.utf8;
        EXPECT_EQ(StrictTextToInt(text), c.strict) << c.utf8;
    }
    // A lead byte at the very end is no character of the rule.
    EXPECT_EQ(TextToInt("5\x82"), 5);
    EXPECT_EQ(StrictTextToInt("5\x82"), std::nullopt);
}

}  // namespace
}  // namespace kova
