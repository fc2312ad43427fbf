/*
 * Checks the item field table against a separate copy of it, then sends values through the
 * conversion between a record and its text form. A value goes from the record through
 * ItemFieldText to a string and back through ItemFieldFromText, mostly on records filled with
 * pattern bytes so that a stray write shows. The literals 1, 3, 4 and 27 to 30 in these calls are
 * row indices, so a row inserted into the table shifts their meaning. The last tests pin the two
 * type tables, whose entries are themselves input for the store.
 */
#include "formats/item_field_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova {
namespace {

using test::PatternItem;

using K = ItemFieldKind;
using C = ItemChoiceList;

// Walks the whole record, so a stray write is reported by its byte offset. Equal records give an
// empty list, and a loop over that checks nothing, so callers confirm the store separately.
std::vector<std::size_t> DifferingBytes(const ItemRecord& a, const ItemRecord& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < ItemRecord::Size; ++i)
        if (a.bytes()[i] != b.bytes()[i]) offsets.push_back(i);
    return offsets;
}

struct Row {
    const char* name;
    const char* label;
    K kind;
    // Position and length count 4-byte words, not bytes: ItemName at word 1 with 6 words covers
    // bytes 4 to 27.
    int word;
    int words;
    C choices;
};

// The table as the item dialog lists it.
const Row kDocumented[] = {
    {"ItemNumber", "番号", K::Integer, 0, 1, C::None},
    {"ItemName", "名前", K::Text, 1, 6, C::None},
    {"ItemWeight", "重量", K::Integer, 10, 1, C::None},
    {"ItemType1", "種別１", K::Coded, 12, 1, C::TypeTable1},
    {"ItemType2", "種別２", K::Coded, 13, 1, C::TypeTable2},
    {"ItemPrice", "価格", K::Integer, 15, 1, C::None},
    {"ItemRange", "射程", K::Integer, 18, 1, C::None},
    {"ItemHitRate", "攻撃成功率", K::Integer, 19, 1, C::None},
    {"ItemAttackTime", "攻撃準備時間", K::Integer, 20, 1, C::None},
    {"ItemCritical", "決定打率", K::Integer, 21, 1, C::None},
    {"ItemAttack", "攻撃力", K::Integer, 22, 1, C::None},
    {"ItemDefence", "防御力", K::Integer, 23, 1, C::None},
    {"ItemEnhance", "強化回数", K::Integer, 24, 1, C::None},
    {"ItemEnhanceMax", "最大強化回数", K::Integer, 25, 1, C::None},
    {"ItemCosmosEnhance", "秩序強化回数", K::Integer, 26, 1, C::None},
    {"ItemCaosEnhance", "混沌強化回数", K::Integer, 27, 1, C::None},
    {"ItemGoodEnhance", "善強化回数", K::Integer, 28, 1, C::None},
    {"ItemEvilEnhance", "悪強化回数", K::Integer, 29, 1, C::None},
    {"ItemCosmosEnhanceMax", "秩序最大強化回数", K::Integer, 30, 1, C::None},
    {"ItemCaosEnhanceMax", "混沌最大強化回数", K::Integer, 31, 1, C::None},
    {"ItemGoodEnhanceMax", "善最大強化回数", K::Integer, 32, 1, C::None},
    {"ItemEvilEnhanceMax", "悪最大強化回数", K::Integer, 33, 1, C::None},
    {"ItemStrengthMod", "筋力修正値", K::Integer, 34, 1, C::None},
    {"ItemIntellectMod", "知性修正値", K::Integer, 35, 1, C::None},
    {"ItemAgilityMod", "敏捷修正値", K::Integer, 36, 1, C::None},
    {"ItemCharmMod", "魅力修正値", K::Integer, 37, 1, C::None},
    {"ItemMagicNeeded", "必要魔力", K::Integer, 40, 1, C::None},
    {"ItemBattleEffect", "戦闘効果", K::Coded, 44, 1, C::EffectList},
    {"ItemDungeonEffect", "ﾀﾞﾝｼﾞｮﾝ効果", K::Coded, 45, 1, C::EffectList},
    {"ItemNormalEffect", "通常時効果", K::Coded, 46, 1, C::EffectList},
    {"ItemEffect4", "????効果", K::Coded, 47, 1, C::EffectList},
    {"ItemUseRate", "消費率", K::Integer, 48, 1, C::None},
    {"ItemNotForSale", "非売品", K::Integer, 53, 1, C::None},
};

std::vector<int> RowsOfKind(K kind) {
    std::vector<int> rows;
    for (int row = 0; row < ItemFieldCount; ++row)
        if (ItemFieldTable()[static_cast<std::size_t>(row)].kind == kind) rows.push_back(row);
    return rows;
}

// Words that no row names.
std::vector<int> UnnamedWords() {
    std::set<int> named;
    for (const ItemField& field : ItemFieldTable())
        for (int w = field.word; w < field.word + field.words; ++w) named.insert(w);
    std::vector<int> unnamed;
    for (int w = 0; w < ItemRecord::WordCount; ++w)
        if (!named.count(w)) unnamed.push_back(w);
    return unnamed;
}

TEST(ItemFieldTableTest, RowsAreAsDocumented) {
    // The loop indexes both tables with one counter, so unequal lengths must end the test here.
    ASSERT_EQ(ItemFieldTable().size(), std::size(kDocumented));
    for (std::size_t row = 0; row < std::size(kDocumented); ++row) {
        SCOPED_TRACE(row);
        const ItemField& field = ItemFieldTable()[row];
        const Row& expected = kDocumented[row];
        EXPECT_EQ(field.name, expected.name);
        EXPECT_EQ(field.label, expected.label);
        EXPECT_EQ(ItemFieldLabel(static_cast<int>(row)), Cp932(expected.label));
        EXPECT_EQ(field.kind, expected.kind);
        EXPECT_EQ(field.word, expected.word);
        EXPECT_EQ(field.words, expected.words);
        EXPECT_EQ(field.choices, expected.choices);
    }
}

// Spells the expected bytes out. The comparison above builds its expected label with Cp932, so a
// conversion that swaps full-width and half-width forms could pass there.
TEST(ItemFieldTableTest, LabelsKeepTheirFullAndHalfWidthForms) {
    EXPECT_EQ(ItemFieldLabel(3), "\x8E\xED\x95\xCA\x82\x50");                    // 種別１, a full-width digit
    EXPECT_EQ(ItemFieldLabel(4), "\x8E\xED\x95\xCA\x82\x51");                    // 種別２
    EXPECT_EQ(ItemFieldLabel(28).substr(0, 7), "\xC0\xDE\xDD\xBC\xDE\xAE\xDD");  // ﾀﾞﾝｼﾞｮﾝ, single bytes
    EXPECT_EQ(ItemFieldLabel(30).substr(0, 4), "????");
}

// The 33 rows name 38 words, since ItemName takes six, and the record has 54, which leaves these
// 16. Moving a row to another word makes its old word appear in the list.
TEST(ItemFieldTableTest, TheRowsCoverExactlyTheKnownWords) {
    std::vector<int> expected = {7, 8, 9, 11, 14, 16, 17, 38, 39, 41, 42, 43, 49, 50, 51, 52};
    EXPECT_EQ(UnnamedWords(), expected);
}

// ---- text form and store, row by row ----

class ItemFieldRowTest : public ::testing::TestWithParam<int> {
protected:
    const ItemField& Field() const { return ItemFieldTable()[static_cast<std::size_t>(GetParam())]; }
    // Byte bounds of the row, end exclusive: row 1 (word 1, 6 words) gives 4 and 28, row 32 (word
    // 53, 1 word) gives 212 and 216.
    std::size_t FirstByte() const { return 4 * static_cast<std::size_t>(Field().word); }
    std::size_t EndByte() const { return FirstByte() + 4 * static_cast<std::size_t>(Field().words); }
};

// Stores one text, then looks at the result from both sides: no byte outside the row's bounds may
// differ, and the value must read back as text and through the record's own accessors. The second
// half plants the value without ItemFieldFromText, so matching errors in the two conversions
// cannot cancel out.
TEST_P(ItemFieldRowTest, StoreChangesOnlyItsOwnFieldAndTextShowsIt) {
    const ItemRecord before = PatternItem(10 + static_cast<std::uint32_t>(GetParam()));
    ItemRecord item = before;
    const std::string text = Field().kind == K::Text ? std::string("\x83\x5F\x83\x4B\x81\x5B") : std::string("-7");
    ItemFieldFromText(item, GetParam(), text);
    for (std::size_t i : DifferingBytes(before, item)) {
        EXPECT_GE(i, FirstByte());
        EXPECT_LT(i, EndByte());
    }
    EXPECT_EQ(ItemFieldText(item, GetParam()), text);
    if (Field().kind == K::Text)
        EXPECT_EQ(item.ItemName(), text);
    else
        EXPECT_EQ(item.Word(Field().word), -7);

    // the text form of what a record holds, read from its bytes
    ItemRecord other = before;
    if (Field().kind == K::Text) {
        // Two of the 24 name bytes are set; the pattern bytes behind the zero must not show up in
        // the text.
        other.bytes()[4] = 'Q';
        other.bytes()[5] = 0;
        EXPECT_EQ(ItemFieldText(other, GetParam()), "Q");
    } else {
        other.SetWord(Field().word, 305);
        EXPECT_EQ(ItemFieldText(other, GetParam()), "305");
    }
}

TEST_P(ItemFieldRowTest, AnEmptyTextStoresZeroOrAnEmptyName) {
    ItemRecord item = PatternItem(40);
    // Something other than zero has to be in place, or a store that does nothing would pass. For
    // the name row this is word 1, whose low byte 0x39 (12345 is 0x3039) lands in byte 4, the byte
    // checked below.
    item.SetWord(Field().word, 12345);
    ItemFieldFromText(item, GetParam(), "");
    if (Field().kind == K::Text) {
        EXPECT_EQ(item.bytes()[4], 0);
        EXPECT_EQ(ItemFieldText(item, GetParam()), "");
    } else {
        EXPECT_EQ(item.Word(Field().word), 0);
        EXPECT_EQ(ItemFieldText(item, GetParam()), "0");
    }
}

// The range is half-open, rows 0 to 32, and follows ItemFieldCount when a row is added. The Text
// branches above use ItemName() and byte 4, so they fit a single Text row.
INSTANTIATE_TEST_SUITE_P(Rows, ItemFieldRowTest, ::testing::Range(0, ItemFieldCount));

TEST(ItemFieldTextTest, AnyIntegerValueComesBackUnchanged) {
    // Besides the limits of the type, the list holds 214748364 and 214748365, the values on either
    // side of INT32_MAX / 10, where a conversion that multiplies by ten comes close to overflow.
    const std::int32_t values[] = {INT32_MIN, INT32_MIN + 1, -1000000, -100,      -1,        0,          1,        9,
                                   10,        999,           1000,     214748364, 214748365, 2147483646, INT32_MAX};
    for (int row : RowsOfKind(K::Integer)) {
        for (std::int32_t value : values) {
            ItemRecord item = PatternItem(50);
            item.SetWord(ItemFieldTable()[static_cast<std::size_t>(row)].word, value);
            // Copied after SetWord, so the comparison covers the whole record: the field must
            // return to its value and the other 53 words must stay.
            const ItemRecord before = item;
            std::string text = ItemFieldText(item, row);
            EXPECT_EQ(text, std::to_string(value)) << "row " << row;  // plain decimal
            ItemFieldFromText(item, row, text);
            EXPECT_EQ(item, before) << "row " << row << " value " << value;
        }
    }
}

TEST(ItemFieldTextTest, EveryCodeFromMinus99To999ComesBackUnchanged) {
    for (int row : RowsOfKind(K::Coded)) {
        const int word = ItemFieldTable()[static_cast<std::size_t>(row)].word;
        // These are the integers whose decimal text has at most three characters, from "-99" to
        // "999", so the cut made by a Coded store loses nothing.
        for (std::int32_t value = -99; value <= 999; ++value) {
            ItemRecord item = PatternItem(60);
            item.SetWord(word, value);
            std::string text = ItemFieldText(item, row);
            item.SetWord(word, 55555);
            ItemFieldFromText(item, row, text);
            ASSERT_EQ(item.Word(word), value) << "row " << row << " text '" << text << "'";
        }
    }
    // no code-table lookup in the text form
    ItemRecord item;
    item.SetWord(12, 10);
    item.SetWord(13, -1);
    EXPECT_EQ(ItemFieldText(item, 3), "10");
    EXPECT_EQ(ItemFieldText(item, 4), "-1");
}

struct CodedCase {
    int row;
    std::string text;  // CP932
    std::int32_t stored;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CodedCase.
void PrintTo(const CodedCase& c, std::ostream* os) {
    *os << "row " << c.row << " " << ::testing::PrintToString(c.text);
}

class ItemCodedStoreTest : public ::testing::TestWithParam<CodedCase> {};

// The cut comes before the conversion: "0040" becomes "004" and stores 4, "+100" becomes "+10" and
// stores 10, "$1FF" becomes "$1F", hexadecimal, and stores 31. It also lets a choice-list entry be
// stored as it stands, since "040 指輪" is cut to "040".
TEST_P(ItemCodedStoreTest, StoresTheValueOfTheFirstThreeCharacters) {
    const CodedCase& c = GetParam();
    ItemRecord item = PatternItem(70);
    const int word = ItemFieldTable()[static_cast<std::size_t>(c.row)].word;
    item.SetWord(word, 4444);
    ItemFieldFromText(item, c.row, c.text);
    EXPECT_EQ(item.Word(word), c.stored) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ItemCodedStoreTest,
    ::testing::Values(
        // entries picked from a choice list
        CodedCase{3, Cp932("000 小型武器"), 0}, CodedCase{3, Cp932("040 指輪"), 40},
        CodedCase{3, Cp932("200 魔法予備"), 200}, CodedCase{4, Cp932("-01 －"), -1}, CodedCase{4, Cp932("010 盾"), 10},
        CodedCase{27, "-01 ---", -1}, CodedCase{28, "-01 ---", -1}, CodedCase{29, "-01 ---", -1},
        CodedCase{30, "-01 ---", -1}, CodedCase{27, Cp932("005 ") + "\x83\x5F\x83\x4B\x81\x5B", 5},
        // plain decimal texts of up to three characters store themselves
        CodedCase{3, "7", 7}, CodedCase{3, "-12", -12}, CodedCase{3, "150", 150}, CodedCase{4, "-99", -99},
        // the first three characters only, by the text-to-integer rule
        CodedCase{3, "0040", 4}, CodedCase{3, "+100", 10}, CodedCase{3, " 100", 10}, CodedCase{3, "-099", -9},
        CodedCase{3, "$1FF", 31}, CodedCase{3, "12x", 12}, CodedCase{3, "-5x", 5}, CodedCase{3, "abc", 0},
        CodedCase{3, "-", 0}));

// The implementation's own promise: a stored code outside -99 ... 999 also survives its text form.
TEST(ItemFieldTextTest, CodesOutsideTheThreeCharacterRangeAlsoSurvive) {
    // Plain decimal would not survive the three-character cut: "1000" would come back as 100 and
    // "-100" as -10. The test pins the round trip, not the look of the text.
    for (std::int32_t value : {-100, 1000, INT32_MIN, INT32_MAX}) {
        ItemRecord item;
        item.SetWord(44, value);
        ItemFieldFromText(item, 27, ItemFieldText(item, 27));
        EXPECT_EQ(item.Word(44), value);
    }
}

TEST(ItemFieldTextTest, NameRowStoresWithinBytes4To27) {
    const ItemRecord before = PatternItem(80);
    ItemRecord item = before;
    // The field has 24 bytes, so 23 is the longest name that leaves room for the closing zero.
    const std::string name23(23, 'k');
    ItemFieldFromText(item, 1, name23);
    EXPECT_EQ(item.bytes()[27], 0);
    EXPECT_EQ(ItemFieldText(item, 1), name23);
    // Byte 28 begins word 7, which no row names. A name of 24 bytes is the shortest whose zero
    // would land there if it were not cut.
    for (const std::string& longer : {std::string(24, 'k'), std::string(60, 'm')}) {
        ItemFieldFromText(item, 1, longer);
        for (std::size_t i : DifferingBytes(before, item)) {
            EXPECT_GE(i, 4u);
            EXPECT_LT(i, 28u);
        }
        EXPECT_EQ(item.bytes()[27], 0);
    }
}

TEST(ItemFieldTextTest, UnnamedWordsNeverChangeUnderManyStores) {
    const ItemRecord before = PatternItem(90);
    ItemRecord item = before;
    // Mixes valid numbers and entries with harder input: a number beyond 32 bits, names longer
    // than the field, and double-byte text that ends in a lone lead byte. The row is drawn
    // independently of the text's kind, so names reach numeric rows too.
    const std::vector<std::string> texts = {
        "",
        "0",
        "-1",
        "2147483647",
        "-2147483648",
        "$FFFFFFFF",
        "12x",
        "  42",
        "999999999999",
        Cp932("040 指輪"),
        Cp932("-01 －"),
        "-01 ---",
        std::string(23, 'n'),
        std::string(80, 'n'),
        "\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83\x41\x83",
        std::string("\x80\xFF\xFD", 3)};
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced. The
    // low bits of such a generator have short periods, which is why row and text are drawn from
    // higher bits.
    std::uint32_t state = 17;
    for (int i = 0; i < 5000; ++i) {
        state = state * 1103515245u + 12345u;
        int row = static_cast<int>((state >> 8) % ItemFieldCount);
        const std::string& text = texts[(state >> 20) % texts.size()];
        ItemFieldFromText(item, row, text);
    }
    for (int w : UnnamedWords()) EXPECT_EQ(item.Word(w), before.Word(w)) << "word " << w;
}

// ---- code tables ----

TEST(ItemCodeTablesTest, TypeTable1HoldsTheDocumentedEntriesInAscendingOrder) {
    const std::vector<std::string> expected = {
        "000 小型武器",   "001 大型武器",   "002 長柄武器",   "003 射撃武器", "010 盾",         "020 兜",
        "030 鎧",         "040 指輪",       "041 護符",       "042 靴",       "043 首飾り",     "044 篭手",
        "045 衣類",       "046 ベルト",     "050 魔法媒体",   "060 特殊な品", "070 特別な品",   "080 状態回復薬",
        "090 体力回復薬", "100 魔力回復薬", "110 完全回復薬", "120 復活の薬", "130 敵探しの品", "140 罠探しの品",
        "150 宝探しの品", "160 鍵",         "170 ランプ",     "200 魔法予備"};
    ASSERT_EQ(TypeTable1().size(), 28u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(TypeTable1()[i], Cp932(expected[i])) << i;
    // Byte order equals code order here because each entry starts with a zero-padded code of three
    // digits.
    EXPECT_TRUE(std::is_sorted(TypeTable1().begin(), TypeTable1().end()));
    EXPECT_EQ(CodeOfEntry(TypeTable1()[4]), 10);
    EXPECT_EQ(CodeOfEntry(TypeTable1().back()), 200);
}

TEST(ItemCodeTablesTest, TypeTable2EndsWithTheFullWidthMinusForNone) {
    const std::vector<std::string> expected = {
        "001 片手武器", "002 両手武器", "010 盾", "020 兜", "030 鎧", "040 特殊", "-01 －"};
    ASSERT_EQ(TypeTable2().size(), 7u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(TypeTable2()[i], Cp932(expected[i])) << i;
    // The entry for -1 stays last, so this table is not in byte order: '-' (0x2D) sorts before '0'
    // (0x30).
    EXPECT_EQ(TypeTable2().back(), "-01 \x81\x7C");
    EXPECT_EQ(CodeOfEntry(TypeTable2().back()), -1);
    EXPECT_EQ(CodeOfEntry(TypeTable2()[0]), 1);
}

TEST(ItemCodeTablesTest, EveryEntryStoresItsCode) {
    for (const auto& [row, table] : {std::pair{3, &TypeTable1()}, std::pair{4, &TypeTable2()}}) {
        for (const std::string& entry : *table) {
            ItemRecord item;
            ItemFieldFromText(item, row, entry);
            // The code counts in base ten despite its leading zeros: "040" must read back as "40"
            // and "-01" as "-1".
            EXPECT_EQ(ItemFieldText(item, row), std::to_string(std::stoi(entry.substr(0, 3)))) << entry;
        }
    }
}

}  // namespace
}  // namespace kova
