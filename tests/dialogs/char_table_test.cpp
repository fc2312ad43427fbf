// The table behind "一覧表": the cells as the pages show the values, the order of a heading
// clicked, the rows a text finds, the columns chosen and the CSV, over records built here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/char_table.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A character of varied bytes with the values a case names, its held places all empty.
struct Character {
    int slot;
    const char* name;  // UTF-8
    std::int32_t gold = 0;
    const char* nickName = "";
};

SlotRecord Made(const Character& c) {
    CharRecord record = test::PatternRecord(static_cast<std::uint32_t>(c.slot) + 1);
    record.SetSlotNo(c.slot);
    record.SetName(Cp932(c.name));
    char_field::NickName.SetText(record, Cp932(c.nickName));
    char_field::Gold.SetNumber(record, c.gold);
    for (int k = 1; k <= 16; ++k) {
        ItemRecord empty = record.Held(k);
        empty.SetItemNumber(-1);
        record.SetHeld(k, empty);
    }
    return {c.slot, record};
}

std::vector<SlotRecord> Made(const std::vector<Character>& characters) {
    std::vector<SlotRecord> records;
    for (const Character& c : characters) records.push_back(Made(c));
    return records;
}

// The slots of the rows shown, top first.
std::vector<int> ShownSlots(const CharTable& table) {
    std::vector<int> slots;
    for (int row = 0; row < table.RowCount(); ++row) slots.push_back(table.SlotOfRow(row));
    return slots;
}

int ColumnOf(const CharTable& table, const CharField& field) {
    for (int column = 1; column < table.ColumnCount(); ++column)
        if (table.FieldOf(column) == &field) return column;
    return -1;
}

TEST(CharTableColumns, TheChoicesAreTheSingleValuesShowPrintsAndTheDefaultsHeadAsThePagesDo) {
    for (const CharField* field : TableFieldChoices()) EXPECT_FALSE(field->IsArray()) << field->name;
    int singles = 0;
    for (const CharField* field : CharFieldTable()) singles += field->IsArray() ? 0 : 1;
    EXPECT_EQ(static_cast<int>(TableFieldChoices().size()), singles);

    CharTable table;
    std::vector<std::string> headings;
    for (int column = 0; column < table.ColumnCount(); ++column) headings.push_back(Cp932ToUtf8(table.Words(column)));
    EXPECT_THAT(headings, ElementsAre("番号", "名前", "称号", "性別", "年齢", "お金", "体力 最大", "魔力 最大",
                                      "出身国", "滞在地", "家"));
    // In slot order until a heading is clicked, and the heading says so.
    EXPECT_EQ(Cp932ToUtf8(table.Heading(0)), "番号 ▲");
    EXPECT_EQ(Cp932ToUtf8(table.Heading(1)), "名前");
}

TEST(CharTableColumns, AFieldTurnedOnComesLastAndTurnedOffTakesItsOrderWithIt) {
    CharTable table({&char_field::Name, &char_field::Gold});
    table.SetRecords(Made({{1, "A", 30}, {2, "B", 10}, {3, "C", 20}}));
    table.ToggleField(char_field::Life);
    EXPECT_EQ(ColumnOf(table, char_field::Life), 3);
    EXPECT_EQ(table.Cell(0, 3).text, std::to_string(char_field::Life.Number(table.Records()[0].record)));

    table.ClickHeading(ColumnOf(table, char_field::Gold));
    EXPECT_THAT(ShownSlots(table), ElementsAre(2, 3, 1));
    table.ToggleField(char_field::Gold);
    EXPECT_FALSE(table.Shows(char_field::Gold));
    EXPECT_THAT(ShownSlots(table), ElementsAre(1, 2, 3));
    EXPECT_EQ(table.SortColumn(), 0);
    EXPECT_FALSE(table.Descending());
}

// Each coded field as its page's list shows the value; a value without an entry as itself.
struct CodedCase {
    const CharField* field;
    std::int32_t value;
    const char* shown;  // UTF-8
};

TEST(CharTableCells, CodedFieldsShowThePagesTextsAndNumbersAreNumbers) {
    using namespace char_field;
    const std::vector<CodedCase> cases = {
        {&Sex, 0, "男"},
        {&Sex, 1, "女"},
        {&Sex, 2, "(2)"},
        {&Country, 3, "日出"},
        {&City, 16, "ロシュフォーン"},
        {&Stay, 0, "水裂都市"},
        {&Home, -1, "[家なし]"},
        {&Home, 0, "水裂都市"},
        {&Home, 17, "(17)"},
        {&HomeLevel, -1, "[なし]"},
        {&HomeLevel, 2, "豪華"},
        {&Mark, 51, "固い髪"},
        {&Mark, 60, "(60)"},
        {&Symbol, 7, "ロ･女･僧"},
        {&Status, 31, "$1F"},
        {&Gold, -5, "-5"},
    };
    for (const CodedCase& c : cases) {
        SlotRecord entry = Made({0, "X"});
        c.field->SetNumber(entry.record, c.value);
        const TableCell cell = FieldCell(*c.field, entry.record, {entry});
        EXPECT_EQ(Cp932ToUtf8(cell.text), c.shown) << c.field->name << " " << c.value;
        const bool number = c.field->kind == CharFieldKind::Number;
        EXPECT_EQ(cell.number.has_value(), number) << c.field->name;
        if (number) {
            EXPECT_EQ(*cell.number, c.value);
        }
    }
}

TEST(CharTableCells, AMateShowsTheNameOfTheSlotItPointsAtAsTheFamilyPageLists) {
    std::vector<SlotRecord> records = Made({{2, "アリス"}, {9, "ボブ"}});
    auto mate = [&](std::int32_t value) {
        char_field::Mate.SetNumber(records[0].record, value);
        return Cp932ToUtf8(FieldCell(char_field::Mate, records[0].record, records).text);
    };
    EXPECT_EQ(mate(9), "ボブ");
    EXPECT_EQ(mate(-1), "[配偶者なし]");
    EXPECT_EQ(mate(5), "(5)");  // slot 5 is not occupied
}

TEST(CharTableSort, NumbersSortAsNumbersTextsByTheirBytesAndTiesStayInSlotOrder) {
    CharTable table({&char_field::Name, &char_field::Gold});
    // 100 before 20 as texts; two names and two golds the same.
    table.SetRecords(Made({{0, "ボブ", 100}, {3, "アリス", 20}, {5, "ボブ", -7}, {8, "Zed", 20}, {9, "アリス", 100}}));
    const int gold = ColumnOf(table, char_field::Gold), name = ColumnOf(table, char_field::Name);

    table.ClickHeading(gold);
    EXPECT_THAT(ShownSlots(table), ElementsAre(5, 3, 8, 0, 9));
    EXPECT_EQ(Cp932ToUtf8(table.Heading(gold)), "お金 ▲");
    EXPECT_EQ(Cp932ToUtf8(table.Heading(0)), "番号");
    table.ClickHeading(gold);  // reversed, the ties still by slot
    EXPECT_THAT(ShownSlots(table), ElementsAre(0, 9, 3, 8, 5));
    EXPECT_EQ(Cp932ToUtf8(table.Heading(gold)), "お金 ▼");

    // Another heading starts ascending; "Zed" is single-byte, before every double-byte name.
    table.ClickHeading(name);
    EXPECT_THAT(ShownSlots(table), ElementsAre(8, 3, 9, 0, 5));
    table.ClickHeading(0);
    EXPECT_THAT(ShownSlots(table), ElementsAre(0, 3, 5, 8, 9));
    table.ClickHeading(0);
    EXPECT_THAT(ShownSlots(table), ElementsAre(9, 8, 5, 3, 0));
}

TEST(CharTableSort, TheOrderStaysWhenTheRecordsAreReadAgain) {
    CharTable table({&char_field::Gold});
    table.SetRecords(Made({{0, "A", 3}, {1, "B", 1}, {2, "C", 2}}));
    table.ClickHeading(1);
    table.ClickHeading(1);
    table.SetRecords(Made({{0, "A", 3}, {1, "B", 9}, {2, "C", 2}, {4, "D", 5}}));
    EXPECT_THAT(ShownSlots(table), ElementsAre(1, 4, 0, 2));
}

TEST(CharTableFind, ANameANickNameOrAHeldItemsNameFindsTheRowAsTheListSearchMatches) {
    std::vector<SlotRecord> records =
        Made({{0, "アリス", 0, "剣士"}, {1, "ボブ"}, {2, "カイ", 0, "ボブの友"}, {3, "A"}, {4, "ゼロ"}});
    ItemRecord sword = records[1].record.Held(4);
    sword.SetItemNumber(12);
    sword.SetItemName(Cp932("炎の剣"));
    records[1].record.SetHeld(4, sword);
    // An empty place keeps the name it had: it holds nothing to find.
    ItemRecord gone = records[4].record.Held(2);
    gone.SetItemName(Cp932("炎の盾"));
    records[4].record.SetHeld(2, gone);
    CharTable table;
    table.SetRecords(records);

    struct Case {
        const char* find;
        std::vector<int> slots;
    };
    const std::vector<Case> cases = {
        {"ボブ", {1, 2}},  // a name, and a nickname
        {"剣", {0, 1}},    // a nickname, and a held item's name
        {"炎", {1}},       // not the empty place's old name
        {"A", {3}},        // a real "A", never the second byte of "ア"
        {"", {0, 1, 2, 3, 4}},
        {"ない", {}},
    };
    for (const Case& c : cases) {
        table.SetFind(Cp932(c.find));
        EXPECT_THAT(ShownSlots(table), ElementsAreArray(c.slots)) << c.find;
    }
}

TEST(CharTableFind, TheRowsFoundKeepTheOrderChosen) {
    CharTable table({&char_field::Name, &char_field::Gold});
    table.SetRecords(Made({{0, "アリス", 5}, {1, "ボブ", 1}, {2, "アリサ", 3}}));
    table.ClickHeading(2);
    table.SetFind(Cp932("アリ"));
    EXPECT_THAT(ShownSlots(table), ElementsAre(2, 0));
    table.SetFind("");
    EXPECT_THAT(ShownSlots(table), ElementsAre(1, 2, 0));
}

TEST(CharTableCsv, TheRowsAndColumnsShownInUtf8WithABomCrlfAndQuotesWhereNeeded) {
    CharTable table({&char_field::Name, &char_field::NickName, &char_field::Gold});
    table.SetRecords(Made({{0, "アリス", 5, "剣,盾"}, {4, "ボブ", -1, "\"赤\""}, {7, "カイ", 9}}));
    table.ClickHeading(3);  // by gold, descending
    table.ClickHeading(3);
    EXPECT_EQ(table.Csv(),
              "\xEF\xBB\xBF"
              "番号,名前,称号,お金\r\n"
              "7,カイ,,9\r\n"
              "0,アリス,\"剣,盾\",5\r\n"
              "4,ボブ,\"\"\"赤\"\"\",-1\r\n");
    table.SetFind(Cp932("ボ"));
    EXPECT_EQ(table.Csv(), "\xEF\xBB\xBF番号,名前,称号,お金\r\n4,ボブ,\"\"\"赤\"\"\",-1\r\n");
}

}  // namespace
}  // namespace kova
