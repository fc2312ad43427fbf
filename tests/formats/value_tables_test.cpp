/*
 * Checks the tables of game names by their sizes, by chosen entries and by the exact bytes of the
 * symbol names. Expected names are written as UTF-8 and converted with Cp932 before the
 * comparison, since the tables hold CP932 bytes.
 */
#include "formats/value_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/cp932.h"

namespace kova {
namespace {

TEST(ValueTablesTest, TablesHaveTheirDocumentedSizes) {
    EXPECT_EQ(SexTable().size(), 2u);
    EXPECT_EQ(CountryTable().size(), 4u);
    EXPECT_EQ(CityTable().size(), 17u);
    // Four countries, two sexes and four last characters give 32. Index 18 is 2 * 8 + 0 * 4 + 2:
    // third country, male, third character.
    EXPECT_EQ(SymbolTable().size(), 32u);
    EXPECT_EQ(FeatureTable().size(), 52u);
    EXPECT_EQ(HomeGradeTable().size(), 4u);
}

struct NameCase {
    // A function and not a reference, so the table is fetched when the test runs, not while the
    // cases are listed.
    const NameTable& (*table)();
    const char* tableName;
    std::size_t index;
    const char* utf8;
};

// googletest finds this through the namespace of NameCase; without it a failing case would be
// printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.tableName << " " << c.index; }

class ValueTableNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ValueTableNameTest, IndexGivesTheGamesName) {
    const NameCase& c = GetParam();
    // Ends the test before the next line could index past the table.
    ASSERT_LT(c.index, c.table().size());
    EXPECT_EQ(c.table()[c.index], Cp932(c.utf8)) << c.tableName << " " << c.index;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ValueTableNameTest,
    ::testing::Values(
        NameCase{&SexTable, "sex", 0, "男"}, NameCase{&SexTable, "sex", 1, "女"},
        NameCase{&CountryTable, "country", 0, "ロマール"}, NameCase{&CountryTable, "country", 3, "日出"},
        NameCase{&CityTable, "city", 0, "水裂都市"}, NameCase{&CityTable, "city", 8, "湾岸都市"},
        NameCase{&CityTable, "city", 16, "ロシュフォーン"}, NameCase{&FeatureTable, "feature", 0, "なし"},
        NameCase{&FeatureTable, "feature", 11, "円らな瞳"}, NameCase{&FeatureTable, "feature", 36, "潔癖性"},
        NameCase{&FeatureTable, "feature", 51, "固い髪"}, NameCase{&HomeGradeTable, "home grade", 0, "[なし]"},
        NameCase{&HomeGradeTable, "home grade", 1, "貧租"}, NameCase{&HomeGradeTable, "home grade", 3, "豪華"},
        NameCase{&SymbolTable, "symbol", 0, "ロ･男･戦"}, NameCase{&SymbolTable, "symbol", 1, "ロ･男･盗"},
        NameCase{&SymbolTable, "symbol", 4, "ロ･女･戦"}, NameCase{&SymbolTable, "symbol", 7, "ロ･女･僧"},
        NameCase{&SymbolTable, "symbol", 8, "シ･男･戦"}, NameCase{&SymbolTable, "symbol", 18, "中･男･魔"},
        NameCase{&SymbolTable, "symbol", 31, "日･女･僧"}));

TEST(ValueTablesTest, SymbolNamesUseTheSingleByteMiddleDot) {
    // ロ･男･戦: the separators are the one byte A5
    EXPECT_EQ(SymbolTable()[0], "\x83\x8D\xA5\x92\x6A\xA5\x90\xED");
    std::set<std::string> distinct;
    for (int i = 0; i < 32; ++i) {
        const std::string& name = SymbolTable()[static_cast<std::size_t>(i)];
        // Three characters of two bytes and two separators of one: 2 + 1 + 2 + 1 + 2 = 8, with the
        // separators at 2 and 5.
        ASSERT_EQ(name.size(), 8u) << i;
        EXPECT_EQ(name[2], '\xA5') << i;
        EXPECT_EQ(name[5], '\xA5') << i;
        EXPECT_EQ(SymbolName(i), name);
        distinct.insert(name);
    }
    EXPECT_EQ(distinct.size(), 32u);
}

}  // namespace
}  // namespace kova
