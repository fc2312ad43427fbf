// list and show: the occupied slots, and one record as JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "demo_data.h"
#include "formats/char_field_table.h"
#include "item_catalogue.h"
#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova {
namespace {

using Json = nlohmann::ordered_json;
using test::Cli;
using test::CliTest;
using test::Keys;
using test::kItemKeys;
using test::PatternRecord;
using test::PutRecord;
using test::SaveFixture;
using Result = test::CliResult;

// ---- list ----

TEST_F(CliTest, ListShowsEveryOccupiedSlotOfTheDemoSave) {
    // The numbers in the expected text jump, from 003 to 005 for example: an empty slot gives no
    // line, and the others keep their own number.
    const std::string save = Save(demo::BuildSave());
    Result r = Cli({"list", save});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "000 レオン\n"
              "001 ミレーユ\n"
              "002 カイ\n"
              "003 ソフィア\n"
              "005 ガルド\n"
              "007 アリス\n"
              "010 アリサ\n"
              "042 ユキ\n"
              "100 ハヤテ\n"
              "128 アレクサンドリアX\n"
              "200 ジン\n"
              "255 ローザ\n");
}

TEST_F(CliTest, ListPrintsThreeDigitsABlankAndTheNameInUtf8) {
    // Slot 0 is occupied with an empty name, so its line ends in the blank. Slot 99 has 17
    // characters, which fill the field and leave no room for a terminator. In slot 255 the byte
    // 0x80 is no CP932 text and becomes U+FFFD, while the x behind it is kept.
    const std::string save = Save(SaveFixture(
        {{0, ""},
         {7, "\xB1\xB2\xC3\xD1"},  // ｱｲﾃﾑ
         {99, "ABCDEFGHIJKLMNOPQ"},
         {255, "\x80"
               "x"}}));
    Result r = Cli({"list", save});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "000 \n007 ｱｲﾃﾑ\n099 ABCDEFGHIJKLMNOPQ\n255 \xEF\xBF\xBDx\n");

    // A save without occupied slots is a success with no output, so a script can tell it from an
    // unreadable file by the exit code.
    Result none = Cli({"list", Save(SaveFixture({}), "empty.lde")});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");
}

TEST_F(CliTest, ListShowsControlCharactersOfANameEscapedOnOneLine) {
    std::vector<std::uint8_t> bytes = SaveFixture({{3, "a\nb\x1b[2Jc"}, {4, "tab\there"}});
    const std::string save = Save(bytes);
    Result r = Cli({"list", save});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "003 a\\nb\\u001B[2Jc\n004 tab\\there\n");
}

// ---- show ----

const std::vector<std::string> kCharKeys = {
    "SlotNo",   "Status",     "Name",        "NickName",   "Sex",     "Age",     "Life",     "BirthMon",
    "BirthDay", "CosmosAtk",  "CaosAtk",     "GoodAtk",    "EvilAtk", "Country", "City",     "Mate",
    "Father",   "FatherCode", "Mother",      "MotherCode", "Fame",    "Gold",    "Mark",     "Symbol",
    "Health",   "Magic",      "HealthMax",   "MagicMax",   "Ability", "Attack",  "Deffence", "CosmosDef",
    "CaosDef",  "GoodDef",    "EvilDef",     "Held",       "Equip",   "Like",    "Party",    "Stay",
    "Home",     "HomeLevel",  "HomeItemCap", "HomeCharCap"};

// A record whose fields hold values that are easy to tell apart; the rest stays varied.
CharRecord ShowFixtureRecord() {
    // The pattern has to come first, since the setters below overwrite parts of it. What they
    // leave alone keeps varied bytes, which the test later compares with the output.
    CharRecord r = PatternRecord(42);
    r.SetSlotNo(42);
    char_field::Status.SetNumber(r, 0x1234);
    r.SetName(Cp932("ミレーユ"));
    char_field::NickName.SetText(r, "\x80");  // not CP932: shown with the replacement mark
    char_field::Sex.SetNumber(r, 1);
    char_field::Age.SetNumber(r, 19);
    char_field::Life.SetNumber(r, 60);
    char_field::BirthMon.SetNumber(r, 2);
    char_field::BirthDay.SetNumber(r, 8);
    char_field::CosmosAtk.SetNumber(r, 25);
    char_field::CaosAtk.SetNumber(r, 75);
    char_field::GoodAtk.SetNumber(r, -83);
    char_field::EvilAtk.SetNumber(r, 17);
    char_field::Country.SetNumber(r, 3);
    char_field::City.SetNumber(r, 16);
    char_field::Mate.SetNumber(r, -1);
    char_field::Father.SetText(r, Cp932("アルベルト"));
    char_field::FatherCode.SetNumber(r, 1001);
    char_field::Mother.SetText(r, Cp932("ｾｼﾙ"));
    char_field::MotherCode.SetNumber(r, -1);
    // Written by byte offset instead of an accessor, so that the position in the record is checked
    // as well: city 0 lies at 156 and city 16 at 156 + 64 = 220.
    for (int city = 0; city < 17; ++city) r.SetInt32At(156 + 4 * static_cast<std::size_t>(city), 100 + city);
    char_field::Gold.SetNumber(r, 123456);
    char_field::Mark.SetNumber(r, 22);
    char_field::Symbol.SetNumber(r, 7);
    char_field::Health.SetNumber(r, 45);
    char_field::Magic.SetNumber(r, 13);
    char_field::HealthMax.SetNumber(r, 50);
    char_field::MagicMax.SetNumber(r, 20);
    // the grid by its offsets: column c, row r at 252 + 16(c-1) + 4(r-1)
    for (int c = 1; c <= 6; ++c)
        for (int row = 1; row <= 4; ++row)
            r.SetInt32At(252 + 16 * static_cast<std::size_t>(c - 1) + 4 * static_cast<std::size_t>(row - 1),
                         10 * c + row);
    char_field::Attack.SetNumber(r, 11);
    char_field::Deffence.SetNumber(r, 9);
    char_field::CosmosDef.SetNumber(r, 1);
    char_field::CaosDef.SetNumber(r, -1);
    char_field::GoodDef.SetNumber(r, 2);
    char_field::EvilDef.SetNumber(r, 3);
    // Odd places get ten times their number, 10 for the first and 150 for the fifteenth, and even
    // places get -1. An item printed in the wrong place is thus noticed.
    for (int k = 1; k <= 16; ++k) {
        ItemRecord item = r.Held(k);
        item.SetItemNumber(k % 2 == 1 ? 10 * k : -1);
        if (k == 1) {
            item.SetItemName(Cp932("ダガー"));
            // show must give words 10, 13 and 53 back as ItemWeight, ItemType2 and ItemNotForSale.
            item.SetWord(10, 7);
            item.SetWord(13, -1);
            item.SetWord(53, 1);
        }
        // The item changed above is a local copy; the record takes the changes only through this
        // call.
        r.SetHeld(k, item);
    }
    const std::int32_t equip[5] = {0, -1, 2, -1, 4};
    for (int place = 0; place < 5; ++place) char_field::Equip.SetNumber(r, equip[place], place);
    // The different steps of 3 and 5 tell the two lists apart: slot 3 has Like 3 and Party 255,
    // slot 5 has Like -1 and Party 1. The 255 also shows that a party byte is printed unsigned,
    // while Like can be negative.
    for (int slot = 0; slot < 256; ++slot) {
        r.SetLike(slot, slot % 3 == 0 ? slot : -1);
        r.SetParty(slot, slot % 5 == 0 ? 1 : 255);
    }
    char_field::Stay.SetNumber(r, 5);
    char_field::Home.SetNumber(r, -1);
    char_field::HomeLevel.SetNumber(r, -1);
    char_field::HomeItemCap.SetNumber(r, 0);
    char_field::HomeCharCap.SetNumber(r, 3);
    return r;
}

TEST_F(CliTest, ShowPrintsOneJsonObjectWithEveryFieldInRecordOrder) {
    std::vector<std::uint8_t> bytes = SaveFixture({});
    // The record is kept beside the file, so that the item words left as pattern can be compared
    // with their source further down.
    const CharRecord record = ShowFixtureRecord();
    PutRecord(bytes, 42, record);
    const std::string save = Save(bytes);

    Result r = Cli({"show", save, "42"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json j = Json::parse(r.out);  // throws unless the output is one JSON value
    ASSERT_TRUE(j.is_object());
    // Json is ordered_json, which keeps the keys in the order of the text. The plain json type
    // would sort them, and the comparison could not see the record order.
    EXPECT_EQ(Keys(j), kCharKeys);

    EXPECT_EQ(j["SlotNo"], 42);
    EXPECT_EQ(j["Status"], 0x1234);
    EXPECT_EQ(j["Name"], "ミレーユ");
    // The three bytes are the UTF-8 form of U+FFFD. The NickName byte that cannot be decoded must
    // not break the JSON.
    EXPECT_EQ(j["NickName"], "\xEF\xBF\xBD");
    EXPECT_EQ(j["Sex"], 1);
    EXPECT_EQ(j["Age"], 19);
    EXPECT_EQ(j["Life"], 60);
    EXPECT_EQ(j["BirthMon"], 2);
    EXPECT_EQ(j["BirthDay"], 8);
    EXPECT_EQ(j["CosmosAtk"], 25);
    EXPECT_EQ(j["CaosAtk"], 75);
    EXPECT_EQ(j["GoodAtk"], -83);
    EXPECT_EQ(j["EvilAtk"], 17);
    EXPECT_EQ(j["Country"], 3);
    EXPECT_EQ(j["City"], 16);
    EXPECT_EQ(j["Mate"], -1);
    EXPECT_EQ(j["Father"], "アルベルト");
    EXPECT_EQ(j["FatherCode"], 1001);
    EXPECT_EQ(j["Mother"], "ｾｼﾙ");
    EXPECT_EQ(j["MotherCode"], -1);
    // The size is asserted before any element is read, because indexing a non-const array past its
    // end would fill it up with nulls instead of failing.
    ASSERT_EQ(j["Fame"].size(), 17u);
    for (int city = 0; city < 17; ++city) EXPECT_EQ(j["Fame"][static_cast<std::size_t>(city)], 100 + city);
    EXPECT_EQ(j["Gold"], 123456);
    EXPECT_EQ(j["Mark"], 22);
    EXPECT_EQ(j["Symbol"], 7);
    EXPECT_EQ(j["Health"], 45);
    EXPECT_EQ(j["Magic"], 13);
    EXPECT_EQ(j["HealthMax"], 50);
    EXPECT_EQ(j["MagicMax"], 20);
    // six columns, "値" first, of four rows each
    EXPECT_EQ(j["Ability"], Json::parse("[[11,12,13,14],[21,22,23,24],[31,32,33,34],"
                                        "[41,42,43,44],[51,52,53,54],[61,62,63,64]]"));
    EXPECT_EQ(j["Attack"], 11);
    EXPECT_EQ(j["Deffence"], 9);
    EXPECT_EQ(j["CosmosDef"], 1);
    EXPECT_EQ(j["CaosDef"], -1);
    EXPECT_EQ(j["GoodDef"], 2);
    EXPECT_EQ(j["EvilDef"], 3);
    EXPECT_EQ(j["Equip"], Json::parse("[0,-1,2,-1,4]"));
    ASSERT_EQ(j["Like"].size(), 256u);
    ASSERT_EQ(j["Party"].size(), 256u);
    for (int slot = 0; slot < 256; ++slot) {
        EXPECT_EQ(j["Like"][static_cast<std::size_t>(slot)], slot % 3 == 0 ? slot : -1);
        EXPECT_EQ(j["Party"][static_cast<std::size_t>(slot)], slot % 5 == 0 ? 1 : 255);
    }
    EXPECT_EQ(j["Stay"], 5);
    EXPECT_EQ(j["Home"], -1);
    EXPECT_EQ(j["HomeLevel"], -1);
    EXPECT_EQ(j["HomeItemCap"], 0);
    EXPECT_EQ(j["HomeCharCap"], 3);

    ASSERT_EQ(j["Held"].size(), 16u);
    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE(k);
        // Held counts places from 1 and the JSON array from 0, so place k is element k - 1.
        const Json& item = j["Held"][static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(Keys(item), kItemKeys);
        // Places holding -1 are printed too, with all their keys, so an element's index still
        // tells its place.
        EXPECT_EQ(item["ItemNumber"], k % 2 == 1 ? 10 * k : -1);
        // the untouched words come from the record's own bytes
        EXPECT_EQ(item["ItemPrice"], record.Held(k).Word(15));
        EXPECT_EQ(item["ItemNotForSale"], record.Held(k).Word(53));
    }
    const Json& dagger = j["Held"][0];
    EXPECT_EQ(dagger["ItemName"], "ダガー");
    EXPECT_EQ(dagger["ItemWeight"], 7);
    EXPECT_EQ(dagger["ItemType2"], -1);
    EXPECT_EQ(dagger["ItemNotForSale"], 1);
}

TEST_F(CliTest, ShowWorksForEverySlotOfTheDemoSave) {
    const std::string save = Save(demo::BuildSave());
    // Slot 4 is missing from the demo save's listing, yet show succeeds on it and prints a full
    // object with Status 0. set, by contrast, refuses an empty slot.
    for (int slot : {0, 4, 128, 255}) {
        Result r = Cli({"show", save, std::to_string(slot)});
        ASSERT_EQ(r.code, 0) << slot;
        Json j = Json::parse(r.out);
        EXPECT_EQ(j["SlotNo"], slot);
        EXPECT_EQ(Keys(j), kCharKeys);
    }
    EXPECT_EQ(Json::parse(Cli({"show", save, "0"}).out)["Name"], "レオン");
    EXPECT_EQ(Json::parse(Cli({"show", save, "4"}).out)["Status"], 0);
}

}  // namespace
}  // namespace kova
