// items, effects, item and scan: the game executable's item table, read only.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli_runner.h"
#include "formats/item_record.h"
#include "item_catalogue.h"
#include "support/fixtures.h"

namespace kova {
namespace {

using Json = nlohmann::ordered_json;
using test::CatalogueExe;
using test::CatalogueItem;
using test::CatalogueLines;
using test::Cli;
using test::CliTest;
using test::ExpectOneFailureLine;
using test::ExpectUsageErrors;
using test::ForeignLock;
using test::Keys;
using test::kItemKeys;
using Result = test::CliResult;

TEST_F(CliTest, ItemsListsTheRecordsThatCarryTheirNumberOnePerLineInUtf8) {
    // With the gap, the record at position 7 carries number 8. It does not match its position and
    // is left out, while the record at position 8 is still listed.
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    Result sealed = Cli({"items", exe, "--offset", "$200"});
    EXPECT_EQ(sealed.code, 0);
    EXPECT_EQ(sealed.err, "");
    // These lines are spelled out so that the format does not rest on CatalogueLines alone; a
    // mistake shared by the helper and the command would show here.
    EXPECT_TRUE(sealed.out.starts_with(
        "   0: ダガー\n   1: ｱｲﾃﾑ\n   2: 品2\n   3: 品3\n   4: 品4\n   5: 品5\n   6: 品6\n   8: 品8\n"));
    EXPECT_EQ(sealed.out, CatalogueLines(272, true));

    // 512 is $200 in decimal, so both spellings of the offset reach the same table. --unsealed
    // raises the listing from 272 positions to the full 301.
    Result unsealed = Cli({"items", exe, "--unsealed", "--offset", "512"});
    EXPECT_EQ(unsealed.code, 0);
    EXPECT_EQ(unsealed.out, CatalogueLines(301, true));
    EXPECT_NE(unsealed.out.find(" 300: 品300\n"), std::string::npos);

    const std::string full = Save(CatalogueExe(false), "full.exe");
    EXPECT_EQ(Cli({"items", full, "--offset", "$200"}).out, CatalogueLines(272, false));
    EXPECT_EQ(Cli({"items", full, "--offset", "$200", "--unsealed"}).out, CatalogueLines(301, false));
}

TEST_F(CliTest, ItemsReadsTheTableAtTheEditorsInitialOffsetByDefault) {
    // The table lies at 0x105648 and the call gives no --offset, so the listing can be right only
    // if the default is that very position.
    const std::string exe = Save(CatalogueExe(false, 0x105648), "lde.exe");
    Result r = Cli({"items", exe});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, CatalogueLines(272, false));
    // Elsewhere nothing carries its number: an empty listing, not a failure.
    Result off = Cli({"items", exe, "--offset", "$200"});
    EXPECT_EQ(off.code, 0);
    EXPECT_EQ(off.out, "");
    EXPECT_EQ(off.err, "");
}

TEST_F(CliTest, EffectsListsOneEntryPerItemWithAnEffectThenNoneLast) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    Result sealed = Cli({"effects", exe, "--offset", "$200"});
    EXPECT_EQ(sealed.code, 0);
    EXPECT_EQ(sealed.err, "");
    // The entries are ordered by code, not by record. Record 1 holds the codes 5 and 9 but appears
    // once, under 005, the first that is not -1. Record 9 shows that 0 is a real effect and that
    // the fourth place counts as well.
    EXPECT_EQ(sealed.out, "000 品9\n005 ｱｲﾃﾑ\n012 品3\n-01 ---\n");
    Result unsealed = Cli({"effects", exe, "--offset", "$200", "--unsealed"});
    // Record 280 joins with code 7 once the later records are read, and it is sorted between 005
    // and 012 rather than appended.
    EXPECT_EQ(unsealed.out, "000 品9\n005 ｱｲﾃﾑ\n007 品280\n012 品3\n-01 ---\n");
    // Without a listed item the list holds "-01 ---" alone.
    EXPECT_EQ(Cli({"effects", exe, "--offset", "0"}).out, "-01 ---\n");
}

// The record's words in the order of the item field table, the name left out.
const std::vector<int> kItemWords = {0,  10, 12, 13, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                     29, 30, 31, 32, 33, 34, 35, 36, 37, 40, 44, 45, 46, 47, 48, 53};

TEST_F(CliTest, ItemPrintsTheRecordAtItsPositionAsOneJsonObject) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // Position 7 holds a record numbered 8 and position 300 lies beyond the shorter listing. Both
    // are still printed, since item goes by position and needs neither a matching number nor
    // --unsealed.
    for (int n : {0, 1, 3, 7, 300}) {
        SCOPED_TRACE(n);
        Result r = Cli({"item", exe, std::to_string(n), "--offset", "$200"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        Json j = Json::parse(r.out);
        ASSERT_TRUE(j.is_object());
        ASSERT_EQ(Keys(j), kItemKeys);
        const ItemRecord expected = CatalogueItem(n);
        std::size_t word = 0;
        for (const std::string& key : kItemKeys) {
            // The name is text and has no entry in kItemWords, which has 32 entries for 33 keys.
            // Skipping it before word is advanced keeps the two lists in step: ItemWeight, the
            // third key, pairs with the second entry, word 10.
            if (key == "ItemName") continue;
            // CatalogueItem(7) carries 7, but CatalogueExe(true) wrote 8 into that record, so this
            // one value is corrected.
            const std::int32_t value = key == "ItemNumber" && n == 7 ? 8 : expected.Word(kItemWords[word]);
            EXPECT_EQ(j[key], value) << key;
            ++word;
        }
    }
    EXPECT_EQ(Json::parse(Cli({"item", exe, "0", "--offset", "$200"}).out)["ItemName"], "ダガー");
    EXPECT_EQ(Json::parse(Cli({"item", exe, "1", "--offset", "$200"}).out)["ItemName"], "ｱｲﾃﾑ");
    // The same record read from the second table's start.
    EXPECT_EQ(Json::parse(Cli({"item", exe, "0", "--offset", "$10ABC"}).out),
              Json::parse(Cli({"item", exe, "0", "--offset", "$200"}).out));
}

TEST_F(CliTest, ItemPastTheFileEndFailsWithOneLine) {
    const std::vector<std::uint8_t> bytes = CatalogueExe(true);
    const std::string exe = Save(bytes, "lde.exe");
    // A table whose record 0 ends at the file's last byte.
    const std::string atTheEnd = std::to_string(bytes.size() - ItemRecord::Size);
    // The last offset at which a whole record fits must still work; the failures below start one
    // step beyond it.
    EXPECT_EQ(Cli({"item", exe, "0", "--offset", atTheEnd}).code, 0);
    // Two ways past the end: record 1 would begin exactly where the file stops, and record 0 at an
    // offset one higher lacks its last byte.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"item", exe, "1", "--offset", atTheEnd},
             {"item", exe, "0", "--offset", std::to_string(bytes.size() - ItemRecord::Size + 1)}}) {
        SCOPED_TRACE(args[2]);
        Result r = Cli(args);
        // The line must name the file, and the check after it wants the record number too.
        ExpectOneFailureLine(r, exe);
        EXPECT_NE(r.err.find("record " + args[2]), std::string::npos) << r.err;
    }
}

TEST_F(CliTest, ScanPrintsTheNextTableStartAfterTheOffset) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // The search begins behind the given offset, not on it: $1FF finds the table at $200, while
    // $200 itself goes on to $10ABC. Repeating scan with the offset it printed therefore walks
    // from table to table.
    const std::pair<const char*, const char*> scans[] = {
        {"0", "$200\n"}, {"$1FF", "$200\n"}, {"$200", "$10ABC\n"}, {"512", "$10ABC\n"}, {"$10ABB", "$10ABC\n"}};
    for (const auto& [offset, found] : scans) {
        SCOPED_TRACE(offset);
        Result r = Cli({"scan", exe, "--offset", offset});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, found);
        EXPECT_EQ(r.err, "");
    }
    // Nothing follows the second start, nor the default offset in this file. Finding no table is a
    // failure with exit code 1 and one line, unlike a wrong call, which exits with 2.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"scan", exe, "--offset", "$10ABC"}, {"scan", exe}}) {
        Result r = Cli(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// One correctly formed call for each command that reads the table, so that a failure can come from
// the file alone. The command's name must stay first in each list, as the callers use it for the
// trace.
std::vector<std::vector<std::string>> TableCommandsOn(const std::string& exe) {
    return {{"items", exe}, {"effects", exe, "--unsealed"}, {"item", exe, "3", "--offset", "$200"}, {"scan", exe}};
}

TEST_F(CliTest, AMissingOrLockedExecutableFailsWithOneLineNamingIt) {
    const std::string missing = (dir_ / "missing.exe").string();
    for (const auto& args : TableCommandsOn(missing)) {
        SCOPED_TRACE(args[0]);
        ExpectOneFailureLine(Cli(args), missing);
    }
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // The lock lives until the end of the test and so covers every call in the loop. The file has
    // to be saved before it is taken.
    ForeignLock lock(exe);
    for (const auto& args : TableCommandsOn(exe)) {
        SCOPED_TRACE(args[0]);
        ExpectOneFailureLine(Cli(args), exe);
    }
}

TEST_F(CliTest, WrongItemTableCallsPrintTheUsageAndExitWith2) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // The executable itself is good, so only the arguments can be at fault. --unsealed belongs to
    // items and effects and is refused by scan and item, and a record number must be made of
    // digits through to its end: "3x" does not count as 3.
    const std::vector<std::vector<std::string>> calls = {
        {"items"},
        {"effects"},
        {"scan"},
        {"item", exe},
        {"items", exe, "--offset"},
        {"items", exe, "--sealed"},
        {"effects", exe, "extra"},
        {"scan", exe, "--unsealed"},
        {"item", exe, "x"},
        {"item", exe, "-1"},
        {"item", exe, "3x"},
        {"item", exe, "3", "--unsealed"},
        {"item", exe, "3", "4"},
    };
    ExpectUsageErrors(calls);
}

}  // namespace
}  // namespace kova
