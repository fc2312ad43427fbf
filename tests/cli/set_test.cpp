// set: named fields of one slot written by the text and number rules.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "formats/char_field_table.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/cp932.h"

namespace kova {
namespace {

using Json = nlohmann::ordered_json;
using test::Cli;
using test::CliTest;
using test::ExpectOneFailureLine;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using Result = test::CliResult;

// Two string literals cannot be joined with +, so this turns the second into a std::string for the
// "Name=" + Utf8(...) entries below.
std::string Utf8(const char* text) { return text; }

TEST_F(CliTest, SetWritesTheNamedFieldsOfTheSlotAndNoOtherByte) {
    // The occupied neighbour in slot 4 would reveal a write that runs past the record of slot 3.
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {4, "four"}});
    const std::string save = Save(original);
    // One call mixes the accepted forms: signed decimal, hexadecimal with $, text and indexed
    // elements. "NickName=a=b" shows that the first = divides the assignment and later ones belong
    // to the value.
    Result r = Cli({"set", save, "3", "Gold=-5", "Status=$1F", "Name=ミレーユ", "NickName=a=b", "Fame[16]=7",
                    "Ability[5][3]=9", "Ability[0][0]=40", "Party[255]=0", "Like[0]=-1", "Equip[4]=15", "Sex=1",
                    "Mate=$FFFFFFFF", "HomeLevel=-2147483648", "Father=ｾｼﾙ"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // The same changes through the record's own accessors; the derived values stay as they were.
    CharRecord expected = RecordAt(original, 3);
    char_field::Gold.SetNumber(expected, -5);
    char_field::Status.SetNumber(expected, 31);
    expected.SetName(Cp932("ミレーユ"));
    char_field::NickName.SetText(expected, "a=b");
    expected.SetFame(16, 7);
    // The command line counts column and row from 0 and SetAbility counts from 1, so Ability[5][3]
    // is (6, 4) and Ability[0][0] is (1, 1).
    expected.SetAbility(6, 4, 9);
    expected.SetAbility(1, 1, 40);
    expected.SetParty(255, 0);
    expected.SetLike(0, -1);
    // The value comes before the place here: Equip[4]=15.
    char_field::Equip.SetNumber(expected, 15, 4);
    char_field::Sex.SetNumber(expected, 1);
    // Eight hexadecimal digits are taken as the 32-bit pattern, so $FFFFFFFF is stored as -1.
    char_field::Mate.SetNumber(expected, -1);
    char_field::HomeLevel.SetNumber(expected, INT32_MIN);
    char_field::Father.SetText(expected, Cp932("ｾｼﾙ"));
    std::vector<std::uint8_t> file = original;
    PutRecord(file, 3, expected);
    // The whole file is compared, so a derived value recomputed unasked would fail the test as
    // well as a stray write.
    EXPECT_EQ(ReadAll(save), file);
}

TEST_F(CliTest, SetStoresTextsUpToTheWholeFieldByTheTextRule) {
    std::vector<std::uint8_t> original = SaveFixture({{3, "a long old name!"}});
    const std::string save = Save(original);
    // Eight full-width characters of two bytes each and the X make 17 bytes. One more is refused,
    // as the test of wrong values shows.
    const std::string full = "アレクサンドリアX";  // 17 bytes in Shift-JIS: no terminator
    ASSERT_EQ(Cli({"set", save, "3", "Name=" + full, "Mother=ab"}).code, 0);
    CharRecord expected = RecordAt(original, 3);
    expected.SetName(Cp932(full));
    char_field::Mother.SetText(expected, "ab");  // a zero behind "ab", the old bytes behind that
    PutRecord(original, 3, expected);
    EXPECT_EQ(ReadAll(save), original);
    EXPECT_EQ(Json::parse(Cli({"show", save, "3"}).out)["Name"], full);

    // The short name goes over a full one. Its terminator must cut off the old bytes, or show
    // would print them behind the x.
    ASSERT_EQ(Cli({"set", save, "3", "Name=x"}).code, 0);
    EXPECT_EQ(Json::parse(Cli({"show", save, "3"}).out)["Name"], "x");
}

TEST_F(CliTest, SetRecomputesTheDerivedValuesOnlyWhenAsked) {
    std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    CharRecord record = RecordAt(original, 3);
    // With all five places empty no equipped item can add to the recomputed values. Attack is then
    // set to 999, which the recomputation does not give, so it is plain whether one took place.
    for (int place = 0; place < 5; ++place) char_field::Equip.SetNumber(record, -1, place);
    char_field::Attack.SetNumber(record, 999);
    PutRecord(original, 3, record);
    const std::string save = Save(original);
    const std::vector<std::string> values = {"Ability[0][0]=10", "Ability[0][1]=5", "Ability[0][2]=7"};

    std::vector<std::string> plain = {"set", save, "3"}, recomputed = {"set", save, "3", "--recompute"};
    plain.insert(plain.end(), values.begin(), values.end());
    recomputed.insert(recomputed.end(), values.begin(), values.end());
    // The call without --recompute has to run first. Both write to the same file, and after the
    // other one the 999 would be gone.
    ASSERT_EQ(Cli(plain).code, 0);
    EXPECT_EQ(Json::parse(Cli({"show", save, "3"}).out)["Attack"], 999);

    // The command in the message runs only if the assertion fails, so a passing test performs the
    // change once.
    ASSERT_EQ(Cli(recomputed).code, 0) << Cli(recomputed).err;
    Json j = Json::parse(Cli({"show", save, "3"}).out);
    // From the abilities 10, 5 and 7 without equipment come 5, 2, 18 and 10, and the sixth ability
    // column holds zeros.
    EXPECT_EQ(j["Attack"], 5);
    EXPECT_EQ(j["Deffence"], 2);
    EXPECT_EQ(j["HealthMax"], 18);
    EXPECT_EQ(j["MagicMax"], 10);
    EXPECT_EQ(j["Ability"][5], Json::parse("[0,0,0,0]"));
}

TEST_F(CliTest, SetRefusesAWrongFieldOrValueInOneLineAndWritesNothing) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}});
    const std::string save = Save(bytes);
    // Names are matched exactly, an index must suit the field's shape, and a number must fill the
    // value from end to end. Nothing is trimmed, cut short or wrapped to make it fit.
    const std::vector<std::string> refused = {
        "Gld=1",   // no such field
        "gold=1",  // names are as show prints them
        "Held=1",  // items are not set here
        "Held[0]=1",
        "Gold",   // not FIELD=VALUE
        "Gold=",  // not a number
        "Gold=12x",
        "Gold= 12 ",
        "Gold=2147483648",  // beyond 32 bits
        "Gold=-2147483649",
        "Gold=$123456789",  // nine hexadecimal digits
        "Gold=-$1",
        "Gold[0]=1",   // not a list
        "Fame=1",      // an element must be named
        "Fame[17]=1",  // past the end
        "Fame[-1]=1",
        "Fame[1]x=1",
        "Fame[]=1",
        "Ability[0]=1",  // the grid takes a column and a row
        "Ability[6][0]=1",
        "Ability[0][4]=1",
        "Party[0]=256",  // one byte
        "Party[0]=-1",
        "Name=" + Utf8("アレクサンドリアXY"),  // 18 bytes in Shift-JIS
        "NickName=" + Utf8("称号が長すぎますよね"),
        "Name=" + Utf8("\xF0\x9F\x98\x80"),  // no Shift-JIS form
        "Name=\xFF",                         // not UTF-8
    };
    for (const std::string& assignment : refused) {
        SCOPED_TRACE(assignment);
        // Refused before the file is touched, also behind assignments that are right.
        Result r = Cli({"set", save, "3", "Age=20", assignment});
        // A wrong field or value shares exit code 2 with a wrong call but prints its single line
        // without the usage. The valid Age=20 in front would show up in the file if assignments
        // were written one by one.
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
    }
    // These calls are wrong in form: no assignment, none behind --recompute, and no slot. They do
    // get the usage.
    for (const std::vector<std::string>& call :
         std::vector<std::vector<std::string>>{{"set", save, "3"}, {"set", save, "3", "--recompute"}, {"set", save}}) {
        Result r = Cli(call);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: kova-cli"), std::string::npos) << r.err;
    }
    // A single comparison at the end covers every call above, since any one that wrote would leave
    // the file changed.
    EXPECT_EQ(ReadAll(save), bytes);
}

TEST_F(CliTest, SetOnAnEmptySlotFailsAndWritesNothing) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}});
    const std::string save = Save(bytes);
    // Giving Status a value does not make an empty slot an occupied one: the call fails, names the
    // slot and leaves the file as it was.
    Result r = Cli({"set", save, "5", "Status=1"});
    ExpectOneFailureLine(r, save);
    EXPECT_NE(r.err.find("slot 5"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(save), bytes);
}

}  // namespace
}  // namespace kova
