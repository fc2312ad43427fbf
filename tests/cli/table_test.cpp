// table: one line per occupied slot with the fields asked for, tab-separated or CSV, and the
// characters holding an item by name.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "demo_data.h"
#include "formats/char_field_table.h"
#include "support/fixtures.h"
#include "support/table_cases.h"
#include "support/temp_dir.h"
#include "text/cp932.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::Cli;
using test::CliTest;
using test::ExpectUsageErrors;
using test::PatternRecord;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using Result = test::CliResult;

// Runs the table command through Cli and checks its exit code, output and error text against
// literals or against what show prints. A test builds a save in memory, writes it with Save and
// hands the returned path to Cli, so the command works on a real file. Lines and Split take the
// output apart; Lines marks a last line that lacks its ending, so a lost line end fails the
// comparison. TableHoldingTest keeps both the bytes and the path of its save, so that the file can
// be compared with them after the commands have run.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    // An ending that closes the text starts no further line: "1\n2\n" gives 1 and 2, and an empty
    // text gives no lines.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = text.find(end, at);
        if (next == std::string::npos) {
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, next - at));
        at = next + end.size();
    }
    return lines;
}

// Cuts a line at the separator and keeps empty cells, because callers address cells by position.
// Quotes mean nothing here, so it suits the tab-separated form and not CSV with quoted cells.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, separator);) cells.push_back(cell);
    // getline reports no cell after a closing separator: from "7\t\t" it yields "7" and "", and
    // the third, empty cell is added here.
    if (!line.empty() && line.back() == separator) cells.emplace_back();
    return cells;
}

// The files of the folder, by name.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // The directory iterator promises no order, so the names are sorted before a caller compares
    // them with a list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CliTest, TableOfTheDemoSaveIsAHeadingAndEveryOccupiedSlotsNameInSlotOrder) {
    const std::string save = Save(demo::BuildSave());
    Result r = Cli({"table", save});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Slot\tName\n0\tレオン\n1\tミレーユ\n2\tカイ\n3\tソフィア\n5\tガルド\n7\tアリス\n10\tアリサ\n"
                     "42\tユキ\n100\tハヤテ\n128\tアレクサンドリアX\n200\tジン\n255\tローザ\n");
    Result csv = Cli({"table", save, "--csv", "--fields", "Name,Gold"});
    EXPECT_EQ(csv.code, 0);
    EXPECT_EQ(Lines(csv.out, "\r\n").at(0), "Slot,Name,Gold");
    // Index 0 is the heading and 1 and 2 are slots 0 and 1, so index 3 is slot 2, whose negative
    // gold must keep its sign.
    EXPECT_EQ(Lines(csv.out, "\r\n").at(3), "2,カイ,-50");
    EXPECT_EQ(Lines(csv.out, "\r\n").size(), 13u);

    // A save without characters is no error: the heading still comes, with exit code 0, and Name
    // is the column when --fields is not given.
    Result none = Cli({"table", Save(SaveFixture({}), "empty.lde"), "--csv"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "Slot,Name\r\n");
}

// Every cell is what show prints for that slot at that name, elements of lists and of the
// grid included; the heading names each column as set takes it.
TEST_F(CliTest, TableCellsAreShowsValuesOfTheNamedElements) {
    // Slot 4 is free in the demo save, so a record put there adds a row and replaces no character.
    std::vector<std::uint8_t> bytes = demo::BuildSave();
    CharRecord varied = PatternRecord(77);  // numbers of every size and sign, bytes above 127
    char_field::Status.SetNumber(varied, 0x1234);
    varied.SetName(Cp932("ﾊﾟﾀｰﾝ"));  // texts without control characters, which the plain line escapes
    // An empty text must still take up a cell; if it were dropped, the columns after it would move
    // one to the left.
    char_field::NickName.SetText(varied, "");
    char_field::Father.SetText(varied, Cp932("父"));
    PutRecord(bytes, 4, varied);
    const std::string save = Save(bytes);

    // One requested column: how it is typed, how the heading repeats it, and the way to the same
    // value in show's JSON. Typed and printed names differ where an index has a leading zero, as
    // Fame[03] becomes Fame[3].
    struct Column {
        std::string given, heading;
        std::vector<std::string> path;  // into show's JSON
        std::vector<int> at;
    };
    const std::vector<Column> columns = {
        {"Status", "Status", {"Status"}, {}},  // shown as "$%x" by the pages, a number here
        {"NickName", "NickName", {"NickName"}, {}},
        {"Father", "Father", {"Father"}, {}},
        {"Sex", "Sex", {"Sex"}, {}},
        {"Gold", "Gold", {"Gold"}, {}},
        {"Fame[16]", "Fame[16]", {"Fame"}, {16}},
        {"Fame[03]", "Fame[3]", {"Fame"}, {3}},
        {"Ability[0][0]", "Ability[0][0]", {"Ability"}, {0, 0}},
        {"Ability[5][3]", "Ability[5][3]", {"Ability"}, {5, 3}},
        {"Ability[2][1]", "Ability[2][1]", {"Ability"}, {2, 1}},
        {"Equip[4]", "Equip[4]", {"Equip"}, {4}},
        {"Like[255]", "Like[255]", {"Like"}, {255}},
        {"Party[1]", "Party[1]", {"Party"}, {1}},
        {"HomeCharCap", "HomeCharCap", {"HomeCharCap"}, {}},
    };
    // The request and the expected heading grow from the same list, so a column added above is
    // checked without another change here. Slot heads the output without being asked for.
    std::string list = "Name", heading = "Slot\tName";
    for (const Column& c : columns) {
        list += "," + c.given;
        heading += "\t" + c.heading;
    }
    Result r = Cli({"table", save, "--fields", list});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out, "\n");
    // The heading, the demo characters and the added slot 4 make 1 + 12 + 1 = 14 lines. The loop
    // below indexes by row, so a wrong count has to stop the test.
    ASSERT_EQ(lines.size(), 1 + demo::OccupiedSlots.size() + 1);
    EXPECT_EQ(lines[0], heading);

    std::vector<int> slots = demo::OccupiedSlots;
    // upper_bound finds the place after 3 and before 5, which keeps the list ascending like the
    // output.
    slots.insert(std::upper_bound(slots.begin(), slots.end(), 4), 4);
    for (std::size_t row = 0; row < slots.size(); ++row) {
        const int slot = slots[row];
        SCOPED_TRACE(slot);
        const Json shown = Json::parse(Cli({"show", save, std::to_string(slot)}).out);
        const std::vector<std::string> cells = Split(lines[row + 1], '\t');
        ASSERT_EQ(cells.size(), 2 + columns.size()) << lines[row + 1];
        EXPECT_EQ(cells[0], std::to_string(slot));
        EXPECT_EQ(cells[1], shown["Name"].get<std::string>());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            Json value = shown[columns[i].path[0]];
            // Goes one level deeper per index: {5, 3} takes element 5 of Ability, then element 3
            // of that. The assignment copies the element before value is replaced, so value can be
            // set from a part of itself.
            for (int index : columns[i].at) value = value.at(static_cast<std::size_t>(index));
            // A string is taken raw, because dump would put it in quotes; a number's dump is its
            // decimal text.
            const std::string expected = value.is_string() ? value.get<std::string>() : value.dump();
            // Slot and Name stand before the requested columns, hence the offset of 2.
            EXPECT_EQ(cells[2 + i], expected) << columns[i].given;
        }
    }
    // The loop would accept a value that both commands get wrong, so one is also compared with a
    // literal. lines[5] is slot 4, after the heading and slots 0 to 3.
    EXPECT_EQ(Split(lines[5], '\t')[2], "4660") << "slot 4's Status, 0x1234";
}

// One text as it is stored, and what each output form must make of it in UTF-8.
struct TextCase {
    const char* name;
    std::string bytes;  // CP932, in the record's Father field (20 bytes)
    std::string plain, csv;
};

class TableTextTest : public CliTest, public ::testing::WithParamInterface<TextCase> {};

// A text is one cell in both forms: escaped on the plain line, quoted by RFC 4180 in CSV.
TEST_P(TableTextTest, ATextIsOneCellInBothForms) {
    const TextCase& c = GetParam();
    std::vector<std::uint8_t> bytes = SaveFixture({{9, "nine"}});
    // Starts from the record already in slot 9, so that its name stays "nine".
    CharRecord record = RecordAt(bytes, 9);
    char_field::Father.SetText(record, c.bytes);
    PutRecord(bytes, 9, record);
    const std::string save = Save(bytes);

    // With Name behind Father, a separator or line break let through from the text would push
    // "nine" out of its place.
    Result plain = Cli({"table", save, "--fields", "Father,Name"});
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.out, "Slot\tFather\tName\n9\t" + c.plain + "\tnine\n");
    Result csv = Cli({"table", save, "--fields", "Father,Name", "--csv"});
    EXPECT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out, "Slot,Father,Name\r\n9," + c.csv + ",nine\r\n");
}

// The two forms differ most for control characters. A tab becomes \t on the plain line, where a
// raw one would start a new cell, but stands raw and unquoted in CSV; a line break is escaped on
// the plain line and kept inside quotes in CSV. Byte 80 starts no character and comes out as
// U+FFFD, the bytes EF BF BD. FullField uses up the 20 bytes and leaves no room for a closing
// zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, TableTextTest,
    ::testing::Values(
        TextCase{"Plain", "Alberto", "Alberto", "Alberto"}, TextCase{"Empty", "", "", ""},
        TextCase{"Japanese", Cp932("アルベルト"), "アルベルト", "アルベルト"},
        TextCase{"HalfWidthKana", "\xB1\xB2\xC3\xD1", "ｱｲﾃﾑ", "ｱｲﾃﾑ"},
        TextCase{"Comma", "Rolan, Sr.", "Rolan, Sr.", "\"Rolan, Sr.\""},
        TextCase{"Quotes", "say \"hi\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
        TextCase{"LoneQuote", "\"", "\"", "\"\"\"\""}, TextCase{"LineBreak", "a\r\nb", "a\\r\\nb", "\"a\r\nb\""},
        TextCase{"LoneLf", "a\nb", "a\\nb", "\"a\nb\""}, TextCase{"Tab", "tab\there", "tab\\there", "tab\there"},
        TextCase{"Escape", "a\x1b[2J", "a\\u001B[2J", "a\x1b[2J"},
        TextCase{"NotShiftJis", "\x80x", "\xEF\xBF\xBDx", "\xEF\xBF\xBDx"},
        TextCase{"FullField", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"}),
    test::CaseName{});

// Slots 1 to 6 each hold items of their own; the search is the list's: bytes from a
// character start, an empty place's leftover name not counted.
class TableHoldingTest : public CliTest {
protected:
    void SetUp() override {
        bytes_ = SaveFixture({{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {5, "five"}, {6, "six"}});
        for (int slot = 1; slot <= 6; ++slot) {
            CharRecord record = RecordAt(bytes_, slot);
            for (int k = 1; k <= CharRecord::HeldCount; ++k) {
                ItemRecord item = record.Held(k);
                item.SetItemNumber(-1);
                // The number -1 alone makes a place empty; the name is cleared too, so that a
                // search can match only names put in below.
                item.SetItemName("");
                record.SetHeld(k, item);
            }
            PutRecord(bytes_, slot, record);
        }
        Hold(1, 1, Cp932("ダガー"));
        Hold(1, 2, Cp932("薬草"));
        Hold(2, 16, Cp932("薬草+1"));  // the last place counts
        Hold(3, 5, Cp932("ア"));       // 83 41: "A" is its second byte
        Hold(4, 3, "Dagger");
        Hold(5, 7, Cp932("薬草"), -1);  // deleted: the number alone makes the place empty
        ItemRecord full;                // a name of all 24 bytes, no zero behind it
        full.SetItemNumber(12);
        // Writes a to x straight into the 24 name bytes. The search text "wx" is the last two of
        // them, so it is found only if the whole field is searched.
        for (std::size_t i = 0; i < ItemRecord::NameSize; ++i)
            full.bytes()[ItemRecord::NameOffset + i] = static_cast<std::uint8_t>('a' + i);
        CharRecord six = RecordAt(bytes_, 6);
        six.SetHeld(9, full);
        PutRecord(bytes_, 6, six);
        // Written after the last change, so bytes_ and the file are equal when a test begins.
        save_ = Save(bytes_);
    }

    // Changes the number and name of one held place and leaves the rest of the character alone. It
    // alters bytes_ only, so a call after Save would not reach the file. A number of -1 makes the
    // place empty although it has a name.
    void Hold(int slot, int k, const std::string& name, std::int32_t number = 7) {
        CharRecord record = RecordAt(bytes_, slot);
        ItemRecord item = record.Held(k);
        item.SetItemNumber(number);
        item.SetItemName(name);
        record.SetHeld(k, item);
        PutRecord(bytes_, slot, record);
    }

    std::vector<std::uint8_t> bytes_;
    std::string save_;
};

TEST_F(TableHoldingTest, KeepsTheCharactersHoldingAnItemWhoseNameContainsTheText) {
    struct Case {
        std::string text;
        std::string slots;  // the lines after the heading
    };
    const std::vector<Case> cases = {
        {"薬草", "1\n2\n"}, {"薬草+1", "2\n"}, {"ガー", "1\n"},  // inside a name, at a character start
        {"ダガー", "1\n"},  {"ア", "3\n"},     {"A", ""},        // only the second byte of "ア"
        {"D", "4\n"},       {"dagger", ""},                      // bytes: no case folding
        {"ｱ", ""},                                               // half-width is another character
        {"wx", "6\n"},                                           // the end of a name that fills its 24 bytes
        {"薬草の", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The SlotNo column repeats the slot, so the row of slot 1 reads "1\t1" and each expected
        // row can be built from the slot alone.
        Result r = Cli({"table", save_, "--holding", c.text, "--fields", "SlotNo"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string expected = "Slot\tSlotNo\n";
        for (const std::string& line : Lines(c.slots, "\n")) expected += line + "\t" + line + "\n";
        EXPECT_EQ(r.out, expected);
    }
    EXPECT_EQ(Cli({"table", save_, "--csv", "--holding", "ゼロ"}).out, "Slot,Name\r\n") << "the heading alone";
    // The two options may come in either order, and slot 5 stays out because its 薬草 is in an empty
    // place.
    EXPECT_EQ(Cli({"table", save_, "--holding", "薬草", "--csv"}).out, "Slot,Name\r\n1,one\r\n2,two\r\n");
}

// Reading only: the save keeps its bytes and no copy or journal appears beside it.
TEST_F(TableHoldingTest, WritesNothing) {
    // The commands have to succeed first, since one that stopped early would leave the folder
    // untouched as well.
    ASSERT_EQ(Cli({"table", save_, "--fields", "Name,Gold,Like[3]", "--holding", "薬草", "--csv"}).code, 0);
    ASSERT_EQ(Cli({"table", save_}).code, 0);
    EXPECT_EQ(ReadAll(save_), bytes_);
    // The whole folder is compared, so an added file is noticed whatever its name.
    EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"save.lde"});
}

TEST_F(CliTest, TableRefusesAWrongFieldInOneLineNamingItBeforeTheSaveIsRead) {
    // No save is written at this path, so an answer about the field shows that the fields were
    // checked before the save was opened.
    const std::string missing = (dir_ / "missing.lde").string();
    struct Case {
        std::string fields, named;
    };
    // An empty entry counts as a field with an empty name, so "Name," and "" give the same
    // message, and a blank after a comma belongs to the name. A list needs its index, a single
    // value must have none, and the grid needs two.
    const std::vector<Case> cases = {
        {"Goldd", "no field 'Goldd'"},
        {"Name,Goldd,Gold", "no field 'Goldd'"},
        {"gold", "no field 'gold'"},  // names are as show prints them
        {"Name, Gold", "no field ' Gold'"},
        {"Name,", "no field ''"},
        {"", "no field ''"},
        {"Held[0]", "the held items in 'Held'"},
        {"Fame", "'Fame' must be written Fame[i]"},
        {"Gold[0]", "'Gold[0]' must be written Gold"},
        {"Ability[1]", "'Ability[1]' must be written Ability[column][row]"},
        {"Fame[17]", "Fame has elements 0 to 16"},
        {"Ability[6][0]", "Ability has columns 0 to 5 and rows 0 to 3"},
        {"Like[-1]", "'Like[-1]' is not a field name with [index]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Result r = Cli({"table", missing, "--fields", c.fields});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // message.
        EXPECT_EQ(r.err.rfind("kova-cli: table: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        // One line end means one line: the reason comes without a usage text behind it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    Result text = Cli({"table", missing, "--holding", "Ä"});
    EXPECT_EQ(text.code, 2);
    EXPECT_EQ(text.err, "kova-cli: table: --holding: 'Ä' has a character Shift-JIS cannot hold\n");
    // Found nowhere, it would leave every save's table empty.
    Result empty = Cli({"table", missing, "--holding", ""});
    EXPECT_EQ(empty.code, 2);
    EXPECT_EQ(empty.err, "kova-cli: table: --holding takes a text of at least one character\n");
}

TEST_F(CliTest, TableWrongCallsPrintItsUsage) {
    const std::string save = Save(SaveFixture({{3, "three"}}));
    ExpectUsageErrors({
        {"table"},
        {"table", save, save},
        {"table", save, "--fields"},
        {"table", save, "--holding"},
        {"table", save, "--fields", "Name", "--fields", "Gold"},
        {"table", save, "--holding", "a", "--holding", "b"},
        {"table", save, "--tsv"},
        {"table", save, "--no-backup"},  // it writes nothing to copy for
    });
    // 35 characters are exactly this first line with its line end, so the reason must stand before
    // whatever follows it.
    EXPECT_EQ(Cli({"table", save, "--fields"}).err.substr(0, 35), "kova-cli: --fields takes FIELD,...\n");
    // Options stand anywhere, the save among them.
    EXPECT_EQ(Cli({"table", "--csv", "--fields", "Gold", save}).out,
              Cli({"table", save, "--fields", "Gold", "--csv"}).out);
}

}  // namespace
}  // namespace kova
