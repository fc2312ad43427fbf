/*
 * Runs kova-cli's commands inside the test process on files made in a fresh folder, and checks the
 * exit code, both output streams and the bytes left on disk. For a writing command the expected
 * file is usually a copy of the input patched through the record's own accessors and compared
 * whole, so one stray byte fails the test. Exit 1 stands for a failure with a file or a stream,
 * exit 2 for a wrong call that is refused before anything is written. The item-table tests read an
 * executable made by CatalogueExe, and the last tests compare the command table with the README
 * and the man page.
 */
#include "cli/cli.h"
#include "cli/cli_help.h"
#include "formats/char_field_table.h"
#include "kova_version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_runner.h"
#include "demo_data.h"
#include "formats/character_file.h"
#include "formats/item_record.h"
#include "formats/save_data_file.h"
#include "storage/little_endian.h"
#include "storage/save_backup.h"
#include "storage/save_journal.h"
#include "storage/save_siblings.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"
#include "support/table_cases.h"
#include "support/temp_dir.h"
#include "text/cp932.h"
#include "text/path_text.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::ForeignLock;
using test::Keys;
using test::PatternBytes;
using test::PatternRecord;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using test::TempDir;
using test::Word16At;
using test::WriteAll;

using Result = test::CliResult;

// The first argument is the command itself; no program name stands before it.
Result Cli(const std::vector<std::string>& args) { return test::RunCliCaught(args); }

// Each call is refused with the usage on stderr, exit 2 and nothing on stdout.
void ExpectUsageErrors(const std::vector<std::vector<std::string>>& calls) {
    for (const auto& args : calls) {
        // The arguments are quoted in the trace so that an empty one, as in show with "", can
        // still be seen when a call fails.
        std::string shown;
        for (const std::string& a : args) shown += "'" + a + "' ";
        SCOPED_TRACE(shown);
        Result r = Cli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: kova-cli"), std::string::npos) << r.err;
    }
}

// GoogleTest builds a new fixture object for each test, so each test has a folder of its own and
// files from one cannot reach another.
class CliTest : public ::testing::Test {
protected:
    // The path is returned in UTF-8, the form in which the command line takes it. A second call
    // with the same name overwrites the first file, so a test that needs two files must pass two
    // names.
    std::string Save(const std::vector<std::uint8_t>& bytes, const char* name = "save.lde") {
        fs::path path = dir_ / name;
        WriteAll(path, bytes);
        return PathToUtf8(path);
    }
    TempDir dir_;
};

// ---- list ----

TEST_F(CliTest, ListShowsEveryOccupiedSlotOfTheDemoSave) {
    // The listing goes by slot number and leaves out the empty slots, slot 4 among them. The name
    // in slot 128 is eight double-byte characters and an X, 17 bytes, which fills the whole field
    // and leaves no room for a terminator.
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
    // Four borders of a name: an empty one still gets its number and blank, half-width katakana
    // take one byte each, 17 letters fill the field, and the byte 80, which is no CP932 character,
    // becomes the replacement mark without swallowing the "x" behind it.
    const std::string save = Save(SaveFixture(
        {{0, ""},
         {7, "\xB1\xB2\xC3\xD1"},  // ｱｲﾃﾑ
         {99, "ABCDEFGHIJKLMNOPQ"},
         {255, "\x80"
               "x"}}));
    Result r = Cli({"list", save});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "000 \n007 ｱｲﾃﾑ\n099 ABCDEFGHIJKLMNOPQ\n255 \xEF\xBF\xBDx\n");

    // A save without an occupied slot is not a failure: nothing is printed and the exit code is 0.
    Result none = Cli({"list", Save(SaveFixture({}), "empty.lde")});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");
}

// ---- show ----

const std::vector<std::string> kCharKeys = {
    "SlotNo",   "Status",     "Name",        "NickName",   "Sex",     "Age",     "Life",     "BirthMon",
    "BirthDay", "CosmosAtk",  "CaosAtk",     "GoodAtk",    "EvilAtk", "Country", "City",     "Mate",
    "Father",   "FatherCode", "Mother",      "MotherCode", "Fame",    "Gold",    "Mark",     "Symbol",
    "Health",   "Magic",      "HealthMax",   "MagicMax",   "Ability", "Attack",  "Deffence", "CosmosDef",
    "CaosDef",  "GoodDef",    "EvilDef",     "Held",       "Equip",   "Like",    "Party",    "Stay",
    "Home",     "HomeLevel",  "HomeItemCap", "HomeCharCap"};

// The keys of one held item, also used for the records of the item table. Apart from ItemName they
// run parallel to kItemWords, 33 keys to 32 words, so a change to one list needs the same change
// in the other.
const std::vector<std::string> kItemKeys = {
    "ItemNumber",
    "ItemName",
    "ItemWeight",
    "ItemType1",
    "ItemType2",
    "ItemPrice",
    "ItemRange",
    "ItemHitRate",
    "ItemAttackTime",
    "ItemCritical",
    "ItemAttack",
    "ItemDefence",
    "ItemEnhance",
    "ItemEnhanceMax",
    "ItemCosmosEnhance",
    "ItemCaosEnhance",
    "ItemGoodEnhance",
    "ItemEvilEnhance",
    "ItemCosmosEnhanceMax",
    "ItemCaosEnhanceMax",
    "ItemGoodEnhanceMax",
    "ItemEvilEnhanceMax",
    "ItemStrengthMod",
    "ItemIntellectMod",
    "ItemAgilityMod",
    "ItemCharmMod",
    "ItemMagicNeeded",
    "ItemBattleEffect",
    "ItemDungeonEffect",
    "ItemNormalEffect",
    "ItemEffect4",
    "ItemUseRate",
    "ItemNotForSale"};

// A record whose fields hold values that are easy to tell apart; the rest stays varied.
CharRecord ShowFixtureRecord() {
    // The varied bytes are laid down first and the known values written over them. A field that
    // show reads from a wrong offset then gives pattern bytes instead of a zero that might look
    // right.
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
    // Fame is written by raw offset rather than through its accessor, so the test pins the layout
    // on its own: city 16 lies at 156 + 64 = 220 and holds 116.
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
    // Held items count from 1, while the JSON list counts from 0. Odd places get the number ten
    // times their place, even ones -1: place 3 holds 30, place 4 holds -1.
    for (int k = 1; k <= 16; ++k) {
        ItemRecord item = r.Held(k);
        item.SetItemNumber(k % 2 == 1 ? 10 * k : -1);
        // Only the first item gets known words besides its number. The test reads word 10 back as
        // ItemWeight, word 13 as ItemType2 and word 53 as ItemNotForSale; for the other items it
        // compares with the pattern bytes.
        if (k == 1) {
            item.SetItemName(Cp932("ダガー"));
            item.SetWord(10, 7);
            item.SetWord(13, -1);
            item.SetWord(53, 1);
        }
        // The item was taken out as an object of its own, so the changes have to be put back into
        // the record.
        r.SetHeld(k, item);
    }
    const std::int32_t equip[5] = {0, -1, 2, -1, 4};
    for (int place = 0; place < 5; ++place) char_field::Equip.SetNumber(r, equip[place], place);
    // The two lists follow different periods, three and five, so that they cannot be mixed up
    // unnoticed. Slot 9 gives Like 9 and Party 255; slot 10 gives Like -1 and Party 1. The 255
    // also shows that a Party byte is read without a sign.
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
    const CharRecord record = ShowFixtureRecord();
    PutRecord(bytes, 42, record);
    const std::string save = Save(bytes);

    Result r = Cli({"show", save, "42"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json j = Json::parse(r.out);  // throws unless the output is one JSON value
    ASSERT_TRUE(j.is_object());
    // The order can be compared because ordered_json keeps keys as they were parsed, where the
    // plain json type would sort them.
    EXPECT_EQ(Keys(j), kCharKeys);

    EXPECT_EQ(j["SlotNo"], 42);
    EXPECT_EQ(j["Status"], 0x1234);
    EXPECT_EQ(j["Name"], "ミレーユ");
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
    // A wrong length ends the test here, before the loop below indexes into the list.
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
        const Json& item = j["Held"][static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(Keys(item), kItemKeys);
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
    // Slot 4 is empty and is shown all the same, with Status 0. Unlike set, show does not ask for
    // an occupied slot.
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

// ---- swap and formation ----

TEST_F(CliTest, SwapExchangesTwoRecordsAndNothingElse) {
    std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {200, "two hundred"}});
    const std::string save = Save(original);
    Result r = Cli({"swap", save, "3", "200"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // The contents change places but each record must carry the number of the slot it now stands
    // in, so the expected records are taken crosswise and renumbered before they are put back.
    CharRecord at3 = RecordAt(original, 200), at200 = RecordAt(original, 3);
    at3.SetSlotNo(3);
    at200.SetSlotNo(200);
    std::vector<std::uint8_t> expected = original;
    PutRecord(expected, 3, at3);
    PutRecord(expected, 200, at200);
    EXPECT_EQ(ReadAll(save), expected);
    EXPECT_EQ(Cli({"list", save}).out, "003 two hundred\n200 three\n");
}

// Each writing command copies the save before it changes it, unless told not to.
TEST_F(CliTest, EveryWritingCommandLeavesACopyOfTheSaveAsItWasBeforeIt) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {200, "two hundred"}});
    const std::string save = Save(original);
    const std::string chr = (dir_ / "three.chr").string();
    // The character file has to exist before the loop, since the import in the list of writers
    // reads it. Making it by export also gives the chance to check that a reading command leaves
    // no copy.
    ASSERT_EQ(Cli({"export", save, "3", chr}).code, 0);
    EXPECT_TRUE(BackupsOf(save).empty()) << "export reads the save only";
    std::vector<std::string> formation = {"formation", save};
    for (int i = 0; i < FormationCount; ++i) formation.push_back(std::to_string(i));
    const std::vector<std::vector<std::string>> writers = {
        {"swap", save, "3", "200"}, formation, {"set", save, "3", "Gold=77"}, {"import", save, "9", chr}};
    for (const auto& args : writers) {
        SCOPED_TRACE(args[0]);
        // Copies from an earlier round are removed, so that exactly one afterwards means this
        // command made it.
        for (const fs::path& copy : BackupsOf(save)) fs::remove(copy);
        // Read anew in each round, because the writers before this one have already changed the
        // save.
        const std::vector<std::uint8_t> before = ReadAll(save);
        Result r = Cli(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(BackupsOf(save).size(), 1u);
        EXPECT_EQ(ReadAll(BackupsOf(save)[0]), before);
        // Without a real change the comparison with the copy would prove nothing: a copy taken
        // after the write would look the same.
        EXPECT_NE(ReadAll(save), before);

        for (const fs::path& copy : BackupsOf(save)) fs::remove(copy);
        std::vector<std::string> withoutCopy = args;
        // The option goes right behind the command's name, ahead of the operands. This second run
        // may well find nothing left to change; only the absence of a copy counts.
        withoutCopy.insert(withoutCopy.begin() + 1, "--no-backup");
        EXPECT_EQ(Cli(withoutCopy).code, 0);
        EXPECT_TRUE(BackupsOf(save).empty());
    }
}

TEST_F(CliTest, AnyCommandRestoresFromAValidJournalAndSaysSoOnStandardError) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    // The save as a broken write would leave it: slot 3 holds other bytes than it had, and the
    // journal below knows both the old and the new ones for that place, along with the file's
    // size.
    std::vector<std::uint8_t> torn = original;
    PutRecord(torn, 3, PatternRecord(4));
    const CharRecord old = RecordAt(original, 3);
    const CharRecord half = RecordAt(torn, 3);
    const SaveJournal journal{
        original.size(),
        {{SlotOffset(3), {old.span().begin(), old.span().end()}, {half.span().begin(), half.span().end()}}}};
    const std::string save = Save(torn);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", save}, {"show", save, "0"}, {"formation", save}, {"swap", save, "0", "1"}}) {
        SCOPED_TRACE(args[0]);
        // Each command restores the save and uses up the journal, so both are put back into the
        // broken state before the next one runs.
        WriteAll(save, torn);
        WriteAll(JournalPath(save), EncodeJournal(journal));
        Result r = Cli(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err,
                  "kova-cli: " + JournalNoticeText({JournalNotice::Kind::Restored, save, JournalPath(save)}) + "\n");
        // The swap in the list exchanges slots 0 and 1, so slot 3 must hold its old record after
        // each of the four commands.
        EXPECT_EQ(RecordAt(ReadAll(save), 3), old);
        EXPECT_FALSE(fs::exists(JournalPath(save)));
    }
    // A damaged one is reported and kept; reading goes on, writing does not.
    WriteAll(save, original);
    // Three bytes cannot be a whole journal. Reading still gives the listing with a warning, but a
    // write is refused, and both the save and the damaged journal must stay as they are.
    WriteAll(JournalPath(save), {1, 2, 3});
    Result list = Cli({"list", save});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "003 three\n");
    EXPECT_NE(list.err.find("is damaged or does not belong to the file as it is now"), std::string::npos) << list.err;
    Result swap = Cli({"swap", save, "3", "4"});
    EXPECT_EQ(swap.code, 1);
    EXPECT_NE(swap.err.find("a damaged rollback journal stands beside the file"), std::string::npos) << swap.err;
    EXPECT_EQ(ReadAll(save), original);
    EXPECT_EQ(ReadAll(JournalPath(save)), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A full disk lets the first record of a swap through and stops the second: the command fails,
// and no record is lost or written twice, now or after the next open.
TEST_F(CliTest, ASwapWhoseSecondWriteFailsLosesNoRecord) {
    KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {200, "two hundred"}});
    const std::string save = Save(original);
    Result r;
    {
        // The limit counts by position in the file, not by bytes written: a write behind it fails
        // even though the save is already longer than that.
        test::FileSizeLimit limit(static_cast<rlim_t>(SlotOffset(100)));  // slot 3 fits, slot 200 does not
        // The command runs with --no-backup because a copy of the whole save would itself run into
        // the limit and fail before the swap began.
        r = Cli({"swap", "--no-backup", save, "200", "3"});
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the file could not be written"), std::string::npos) << r.err;
    Result list = Cli({"list", save});
    EXPECT_EQ(list.out, "003 three\n200 two hundred\n");
    // Slot 3 had already been written when the second write failed, so equality with the old bytes
    // means that the first write was taken back.
    EXPECT_EQ(ReadAll(save), original);
    EXPECT_FALSE(fs::exists(JournalPath(save)));
}

TEST_F(CliTest, FormationPrintsTheElevenValuesOnePerLine) {
    std::vector<std::uint8_t> bytes = SaveFixture({});
    // The two ends of the 32-bit range are among the values, so a sign lost in reading or printing
    // would show.
    const std::int32_t values[11] = {0, 1, -1, 2, -1, 3, INT32_MIN, INT32_MAX, -1, 255, 0};
    for (std::size_t i = 0; i < 11; ++i)
        StoreLE32(bytes.data() + FormationOffset + 4 * i, static_cast<std::uint32_t>(values[i]));
    const std::string save = Save(bytes);
    Result r = Cli({"formation", save});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "0\n1\n-1\n2\n-1\n3\n-2147483648\n2147483647\n-1\n255\n0\n");
    EXPECT_EQ(ReadAll(save), bytes);
}

// The accepted spellings: a sign of either kind, "$" for hexadecimal and blanks in front. "$1F" is
// 31, "  8" is 8, and "$FFFFFFFF" is taken as a 32-bit pattern and stored as -1.
TEST_F(CliTest, FormationWithValuesWritesOnlyTheTablesBytesAsTyped) {
    const std::vector<std::uint8_t> original = SaveFixture({});
    const std::string save = Save(original);
    Result r = Cli(
        {"formation", save, "-1", "12", "+5", "0", "$1F", "7", "  8", "$FFFFFFFF", "-2147483648", "2147483647", "-2"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");

    std::vector<std::uint8_t> expected = original;
    const std::int32_t stored[11] = {-1, 12, 5, 0, 31, 7, 8, -1, INT32_MIN, INT32_MAX, -2};
    for (std::size_t i = 0; i < 11; ++i)
        StoreLE32(expected.data() + FormationOffset + 4 * i, static_cast<std::uint32_t>(stored[i]));
    const std::vector<std::uint8_t> after = ReadAll(save);
    EXPECT_EQ(after, expected);
    // The first value is also compared with literal bytes, because the expected file was made with
    // StoreLE32 and would share an error of that function.
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + FormationOffset, after.begin() + FormationOffset + 4),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Cli({"formation", save}).out, "-1\n12\n5\n0\n31\n7\n8\n-1\n-2147483648\n2147483647\n-2\n");
}

// The window reads typed numbers leniently; the command line stores only what was meant.
TEST_F(CliTest, FormationRefusesValuesThatAreNotWholeNumbersAndWritesNothing) {
    const std::vector<std::uint8_t> original = SaveFixture({});
    const std::string save = Save(original);
    // Just past the border on each side: 2147483648 and -2147483649 miss the range by one,
    // "$123456789" has nine hexadecimal digits, and "8 " has its blank behind the digits, where
    // only a leading one is allowed.
    for (const char* bad :
         {"12x", "-5x", "", "abc", "1e3", "0x10", "2147483648", "-2147483649", "$123456789", "-$1", "8 "}) {
        SCOPED_TRACE(bad);
        std::vector<std::string> args = {"formation", save};
        // Ten right values come first and the bad one last. Values are counted from 0, so the
        // message must say "value 10", and the unchanged file shows that none of the ten was
        // written ahead of the error.
        for (int i = 0; i < 10; ++i) args.push_back(std::to_string(i));
        args.push_back(bad);
        Result r = Cli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("value 10"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadAll(save), original);
}

TEST_F(CliTest, ListShowsControlCharactersOfANameEscapedOnOneLine) {
    std::vector<std::uint8_t> bytes = SaveFixture({{3, "a\nb\x1b[2Jc"}, {4, "tab\there"}});
    const std::string save = Save(bytes);
    Result r = Cli({"list", save});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "003 a\\nb\\u001B[2Jc\n004 tab\\there\n");
}

// ---- failures and wrong calls ----

std::vector<std::vector<std::string>> CommandsOn(const std::string& save) {
    // Formation appears in both forms, once reading and once writing with its eleven values,
    // because the two take different paths to the file.
    std::vector<std::string> write = {"formation", save};
    for (int i = 0; i < 11; ++i) write.push_back(std::to_string(i));
    return {{"list", save}, {"show", save, "3"},         {"swap", save, "3", "200"}, {"formation", save},
            write,          {"set", save, "3", "Gold=1"}};
}

void ExpectOneFailureLine(const Result& r, const std::string& save) {
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(save), std::string::npos) << r.err;
    // Asked with ASSERT because back() on an empty string is undefined. In a helper ASSERT leaves
    // only the helper; the calling test goes on.
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(CliTest, AMissingFileFailsWithOneLineNamingIt) {
    const std::string save = (dir_ / "missing.lde").string();
    for (const auto& args : CommandsOn(save)) {
        // The number of arguments is part of the trace because formation occurs twice: with 2
        // arguments it reads, with 13 it writes.
        SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
        ExpectOneFailureLine(Cli(args), save);
    }
    // The writing commands among them must not create the file they failed to open.
    EXPECT_FALSE(fs::exists(save));
}

TEST_F(CliTest, ALockedFileFailsAndStaysUnchanged) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}});
    const std::string save = Save(bytes);
    {
        // The inner block ends the lock before ReadAll, which could not open the file on Windows
        // while it is held.
        ForeignLock lock(save);  // on Windows it lets nobody else read either
        for (const auto& args : CommandsOn(save)) {
            SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
            ExpectOneFailureLine(Cli(args), save);
        }
    }
    EXPECT_EQ(ReadAll(save), bytes);
}

TEST_F(CliTest, AShortFileFailsAndNeverGrows) {
    std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}});
    // One byte below the smallest size taken for a save. A write that went ahead could lengthen
    // such a file, so the comparison at the end covers its length as well as its contents.
    bytes.resize(SaveDataMinSize - 1);
    const std::string save = Save(bytes);
    for (const auto& args : CommandsOn(save)) {
        SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
        ExpectOneFailureLine(Cli(args), save);
    }
    EXPECT_EQ(ReadAll(save), bytes);
}

TEST_F(CliTest, WrongCallsPrintTheUsageAndExitWith2) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}, {4, "four"}});
    const std::string save = Save(bytes);
    // One value too few and one too many, on both sides of the eleven that formation takes.
    std::vector<std::string> tenValues = {"formation", save}, twelveValues = {"formation", save};
    for (int i = 0; i < 10; ++i) tenValues.push_back("1");
    for (int i = 0; i < 12; ++i) twelveValues.push_back("1");
    // The last three calls show that --no-backup belongs to writing only: list and show refuse it,
    // and so does formation when it is given no values and would only print.
    const std::vector<std::vector<std::string>> calls = {
        {},
        {"frobnicate", save},
        {"list"},
        {"list", save, "extra"},
        {"show", save},
        {"show", save, "3", "4"},
        {"show", save, "256"},
        {"show", save, "-1"},
        {"show", save, "x"},
        {"show", save, "3x"},
        {"show", save, ""},
        {"swap", save, "3"},
        {"swap", save, "3", "256"},
        {"swap", save, "x", "4"},
        {"swap", save, "3", "4", "5"},
        {"formation", save, "1"},
        tenValues,
        twelveValues,
        {"formation"},
        {"list", save, "--no-backup"},
        {"show", save, "3", "--no-backup"},
        {"formation", save, "--no-backup"},
    };
    ExpectUsageErrors(calls);
    EXPECT_EQ(ReadAll(save), bytes);
}

TEST_F(CliTest, HelpNamesEveryCommandItsOptionsAndAnExample) {
    for (const char* call : {"--help", "-h", "help"}) {
        SCOPED_TRACE(call);
        Result r = Cli({call});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        // The expected text is taken from the command table itself, so a new command is covered
        // here without a change to the test.
        for (const CliCommand& command : CliCommands()) {
            for (std::string_view synopsis : command.synopses)
                EXPECT_NE(r.out.find("kova-cli " + std::string(synopsis) + "\n"), std::string::npos) << synopsis;
            for (const CliOption& option : command.options)
                EXPECT_NE(r.out.find(std::string(option.name)), std::string::npos) << command.name;
            EXPECT_NE(r.out.find("e.g. " + std::string(command.example) + "\n"), std::string::npos) << command.name;
        }
    }
}

TEST_F(CliTest, HelpOfACommandIsThatCommandsAloneBothWays) {
    for (const CliCommand& command : CliCommands()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        Result asked = Cli({"help", name});
        Result flag = Cli({name, "--help"});
        EXPECT_EQ(asked.code, 0);
        EXPECT_EQ(flag.code, 0);
        EXPECT_EQ(asked.out, flag.out);
        // Joining the two error texts checks with one comparison that both are empty.
        EXPECT_EQ(asked.err + flag.err, "");
        EXPECT_NE(asked.out.find("e.g. " + std::string(command.example)), std::string::npos);
        for (const CliCommand& other : CliCommands()) {
            if (other.name != command.name) {
                // The line end belongs to the searched text: without it, a synopsis that is the
                // beginning of a longer one would count as found.
                EXPECT_EQ(asked.out.find("kova-cli " + std::string(other.synopses[0]) + "\n"), std::string::npos)
                    << other.name;
            }
        }
    }
}

// set's help names every field it takes, with the word the editor's pages use for it.
TEST_F(CliTest, SetsHelpListsTheFieldsWithThePagesWords) {
    const std::string help = Cli({"help", "set"}).out;
    EXPECT_NE(help.find("fields:\n"), std::string::npos);
    for (const char* line :
         {"  Gold          お金\n", "  Name          名前\n", "  Like          好感度\n", "  HomeItemCap   家 個\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    std::size_t listed = 0;
    // Counts the lines that begin with two blanks behind the heading. The search first hits the
    // line break that ends "fields:" itself, so the first field is counted too. The count is right
    // only as long as nothing else indented follows the list.
    for (std::size_t at = help.find("fields:\n"); (at = help.find("\n  ", at + 1)) != std::string::npos;) ++listed;
    EXPECT_EQ(listed, static_cast<std::size_t>(CharFieldCount));
    EXPECT_EQ(Cli({"help", "show"}).out.find("fields:"), std::string::npos) << "set's alone";
}

TEST_F(CliTest, VersionAndWrongCallsForHelp) {
    Result version = Cli({"--version"});
    EXPECT_EQ(version.code, 0);
    // Only the first line is compared exactly, up to and including its line break; the licence
    // terms are looked for in the whole text.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), std::string("kova-cli ") + KovaVersion + "\n");
    EXPECT_NE(version.out.find("GNU GPL version 3 or later"), std::string::npos) << "the terms it is under";
    ExpectUsageErrors({{"help", "nosuch"}, {"help", "list", "show"}, {"--version", "x"}, {"nosuch", "--help"}});
    // The expected line is 30 characters long with its line break, so the comparison would notice
    // text added to it.
    EXPECT_EQ(Cli({"help", "nosuch"}).err.substr(0, 30), "kova-cli: no command 'nosuch'\n");
}

// A wrong call is told in its one line, then the usage of that command, not of every command.
TEST_F(CliTest, AWrongCallShowsItsLineAndItsCommandsUsage) {
    // For a known command three lines come out: what is wrong, that command's usage and where to
    // find more. A mistyped command has no usage of its own, so there the forms of all commands
    // must follow.
    Result r = Cli({"diff", "a.lde"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "kova-cli: diff takes two save-data files\n"
                     "usage: kova-cli diff SAVE_A SAVE_B [--slot N] [--json]\n"
                     "kova-cli help diff: its options and an example\n");
    Result unknown = Cli({"lsit", "a.lde"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err.substr(0, 33), "kova-cli: unknown command 'lsit'\n");
    for (const CliCommand& command : CliCommands())
        EXPECT_NE(unknown.err.find("kova-cli " + std::string(command.synopses[0]) + "\n"), std::string::npos);
}

// ---- set ----

std::string Utf8(const char* text) { return text; }

TEST_F(CliTest, SetWritesTheNamedFieldsOfTheSlotAndNoOtherByte) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {4, "four"}});
    const std::string save = Save(original);
    // List positions count from 0 on the command line. SetAbility counts from 1, so
    // "Ability[5][3]" becomes SetAbility(6, 4) below, while Fame, Party, Like and Equip keep the
    // same number.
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
    // The assignment is split at its first "=", so the second one belongs to the text.
    char_field::NickName.SetText(expected, "a=b");
    expected.SetFame(16, 7);
    expected.SetAbility(6, 4, 9);
    expected.SetAbility(1, 1, 40);
    expected.SetParty(255, 0);
    expected.SetLike(0, -1);
    char_field::Equip.SetNumber(expected, 15, 4);
    char_field::Sex.SetNumber(expected, 1);
    // "$FFFFFFFF" is read as a 32-bit pattern, which is -1 as a signed number.
    char_field::Mate.SetNumber(expected, -1);
    char_field::HomeLevel.SetNumber(expected, INT32_MIN);
    char_field::Father.SetText(expected, Cp932("ｾｼﾙ"));
    std::vector<std::uint8_t> file = original;
    PutRecord(file, 3, expected);
    EXPECT_EQ(ReadAll(save), file);
}

TEST_F(CliTest, SetStoresTextsUpToTheWholeFieldByTheTextRule) {
    // The old texts are part of the test: storing "ab" writes two bytes and a zero, and what stood
    // behind them must still be there.
    std::vector<std::uint8_t> original = SaveFixture({{3, "a long old name!"}});
    const std::string save = Save(original);
    const std::string full = "アレクサンドリアX";  // 17 bytes in Shift-JIS: no terminator
    ASSERT_EQ(Cli({"set", save, "3", "Name=" + full, "Mother=ab"}).code, 0);
    CharRecord expected = RecordAt(original, 3);
    expected.SetName(Cp932(full));
    char_field::Mother.SetText(expected, "ab");  // a zero behind "ab", the old bytes behind that
    PutRecord(original, 3, expected);
    EXPECT_EQ(ReadAll(save), original);
    EXPECT_EQ(Json::parse(Cli({"show", save, "3"}).out)["Name"], full);

    // The name before this filled all 17 bytes. If no zero were stored behind the "x", show would
    // print the rest of the old name after it.
    ASSERT_EQ(Cli({"set", save, "3", "Name=x"}).code, 0);
    EXPECT_EQ(Json::parse(Cli({"show", save, "3"}).out)["Name"], "x");
}

TEST_F(CliTest, SetRecomputesTheDerivedValuesOnlyWhenAsked) {
    std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    CharRecord record = RecordAt(original, 3);
    // All five places are emptied, so no held item adds to the values that are worked out below.
    for (int place = 0; place < 5; ++place) char_field::Equip.SetNumber(record, -1, place);
    // A value the recomputation does not give, so whether it is still there tells whether a
    // recomputation took place.
    char_field::Attack.SetNumber(record, 999);
    PutRecord(original, 3, record);
    const std::string save = Save(original);
    const std::vector<std::string> values = {"Ability[0][0]=10", "Ability[0][1]=5", "Ability[0][2]=7"};

    std::vector<std::string> plain = {"set", save, "3"}, recomputed = {"set", save, "3", "--recompute"};
    // Both calls make the same three assignments; the second one repeats values already stored, so
    // any difference between the two results comes from --recompute.
    plain.insert(plain.end(), values.begin(), values.end());
    recomputed.insert(recomputed.end(), values.begin(), values.end());
    ASSERT_EQ(Cli(plain).code, 0);
    EXPECT_EQ(Json::parse(Cli({"show", save, "3"}).out)["Attack"], 999);

    ASSERT_EQ(Cli(recomputed).code, 0) << Cli(recomputed).err;
    Json j = Json::parse(Cli({"show", save, "3"}).out);
    EXPECT_EQ(j["Attack"], 5);
    EXPECT_EQ(j["Deffence"], 2);
    EXPECT_EQ(j["HealthMax"], 18);
    EXPECT_EQ(j["MagicMax"], 10);
    // With nothing equipped the last column of the grid comes out as zeros. The record was made
    // without setting that column, so this too is a result of the recomputation.
    EXPECT_EQ(j["Ability"][5], Json::parse("[0,0,0,0]"));
}

TEST_F(CliTest, SetRefusesAWrongFieldOrValueInOneLineAndWritesNothing) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}});
    const std::string save = Save(bytes);
    // Each entry fails for one reason, from an unknown name through wrong positions and ranges to
    // texts without a Shift-JIS form. Some miss by one: "Fame[17]" where 16 is the last,
    // "Party[0]=256" for a byte, and 18 bytes for a name of 17.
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
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
    }
    // These have no assignment at all, or not even a slot. That is a wrong form of call rather
    // than a wrong value, so here the usage is printed.
    for (const std::vector<std::string>& call :
         std::vector<std::vector<std::string>>{{"set", save, "3"}, {"set", save, "3", "--recompute"}, {"set", save}}) {
        Result r = Cli(call);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: kova-cli"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadAll(save), bytes);
}

TEST_F(CliTest, SetOnAnEmptySlotFailsAndWritesNothing) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}});
    const std::string save = Save(bytes);
    // An assignment to Status is refused like another one; set does not fill an empty slot. Since
    // the save itself is involved, this is exit 1 with its path, not a wrong call.
    Result r = Cli({"set", save, "5", "Status=1"});
    ExpectOneFailureLine(r, save);
    EXPECT_NE(r.err.find("slot 5"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(save), bytes);
}

// ---- item table ----

constexpr std::size_t kTable = 0x200, kNextTable = 0x10ABC;

// Record n of the catalogue: its own number, "ダガー", "ｱｲﾃﾑ" or "品n", a few effect codes.
ItemRecord CatalogueItem(int n) {
    ItemRecord item;
    // The seed depends on the record's number, so two records differ in their other words too and
    // cannot be taken for each other.
    std::vector<std::uint8_t> bytes = PatternBytes(ItemRecord::Size, 300 + static_cast<std::uint32_t>(n));
    std::copy(bytes.begin(), bytes.end(), item.bytes().begin());
    item.SetItemNumber(n);
    item.SetItemName(n == 0 ? Cp932("ダガー") : n == 1 ? Cp932("ｱｲﾃﾑ") : Cp932("品" + std::to_string(n)));
    // -1 means no effect. Record 1 has two, 5 and 9, to show that only the first counts; record 9
    // has the code 0 in its last place, to show that 0 is an effect; record 280 lies beyond the
    // 272 records that are listed without --unsealed.
    std::vector<std::int32_t> effects = {-1, -1, -1, -1};
    if (n == 1) effects = {-1, 5, 9, -1};
    if (n == 3) effects = {12, -1, -1, -1};
    if (n == 9) effects = {-1, -1, -1, 0};
    if (n == 280) effects = {7, -1, -1, -1};
    for (int i = 0; i < 4; ++i) item.SetWord(ItemRecord::EffectWords[i], effects[static_cast<std::size_t>(i)]);
    return item;
}

// Varied bytes with 301 records at `table` (record 7 carrying 8 when `gap`) and a second
// table start at kNextTable when the file reaches it.
std::vector<std::uint8_t> CatalogueExe(bool gap, std::size_t table = kTable) {
    // Room for the full table and for the second start, whichever reaches further, and 50 bytes
    // more so that neither ends with the file.
    const std::size_t end = std::max(table + 301 * ItemRecord::Size, kNextTable + ItemRecord::Size) + 50;
    std::vector<std::uint8_t> file = PatternBytes(end, 5);
    // Must run before the records are put in: ダガー itself begins with the byte 83 in CP932, and
    // replacing it afterwards would spoil the start that the scan has to find.
    std::replace(file.begin(), file.end(), std::uint8_t{0x83}, std::uint8_t{0x84});  // no chance table start
    auto put = [&](std::size_t at, const ItemRecord& item) {
        std::copy(item.bytes().begin(), item.bytes().end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    };
    for (int n = 0; n < 301; ++n) {
        ItemRecord item = CatalogueItem(n);
        // The position stays 7 and only the number in the record is wrong. Listings leave such a
        // record out, while item still prints it by position.
        if (gap && n == 7) item.SetItemNumber(8);
        put(table + ItemRecord::Size * static_cast<std::size_t>(n), item);
    }
    // With the table at 0x105648 the second start is left out, so that the file holds that one
    // table only.
    if (table < kNextTable) put(kNextTable, CatalogueItem(0));
    return file;
}

// The expected listing: the number right-aligned in four places, so 7 gives three blanks and "7".
// The width is subtracted without a sign, which holds for numbers of up to four digits.
std::string CatalogueLines(int length, bool gap) {
    std::string lines;
    for (int n = 0; n < length; ++n) {
        if (gap && n == 7) continue;
        std::string number = std::to_string(n);
        lines += std::string(4 - number.size(), ' ') + number + ": " +
                 (n == 0   ? "ダガー"
                  : n == 1 ? "ｱｲﾃﾑ"
                           : "品" + number) +
                 "\n";
    }
    return lines;
}

TEST_F(CliTest, ItemsListsTheRecordsThatCarryTheirNumberOnePerLineInUtf8) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // "$200" and the 512 used further down are the same offset in two spellings. Record 7 carries
    // the number 8 and is missing from the list, and record 8 still appears only once.
    Result sealed = Cli({"items", exe, "--offset", "$200"});
    EXPECT_EQ(sealed.code, 0);
    EXPECT_EQ(sealed.err, "");
    EXPECT_TRUE(sealed.out.starts_with(
        "   0: ダガー\n   1: ｱｲﾃﾑ\n   2: 品2\n   3: 品3\n   4: 品4\n   5: 品5\n   6: 品6\n   8: 品8\n"));
    // The whole output is compared: 272 positions without --unsealed and 301 with it, less the one
    // in the gap.
    EXPECT_EQ(sealed.out, CatalogueLines(272, true));

    Result unsealed = Cli({"items", exe, "--unsealed", "--offset", "512"});
    EXPECT_EQ(unsealed.code, 0);
    EXPECT_EQ(unsealed.out, CatalogueLines(301, true));
    EXPECT_NE(unsealed.out.find(" 300: 品300\n"), std::string::npos);

    const std::string full = Save(CatalogueExe(false), "full.exe");
    EXPECT_EQ(Cli({"items", full, "--offset", "$200"}).out, CatalogueLines(272, false));
    EXPECT_EQ(Cli({"items", full, "--offset", "$200", "--unsealed"}).out, CatalogueLines(301, false));
}

TEST_F(CliTest, ItemsReadsTheTableAtTheEditorsInitialOffsetByDefault) {
    // Here the table stands at 0x105648, where items looks when no offset is given.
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

// Numbers given on the command line are read as the window reads them typed through a Japanese
// input method: full-width digits, signs and "＄", and leading blanks of either width.
TEST_F(CliTest, NumberArgumentsAreReadAsTheWindowReadsTypedOnes) {
    const std::string save = Save(SaveFixture({{3, "three"}}));
    // The third value begins with a mix of wide and narrow blanks, and the seventh mixes wide and
    // narrow digits. The last one is the lowest 32-bit number in full-width characters, so the
    // range is not narrowed by the spelling.
    const std::pair<const char*, std::int32_t> taken[] = {
        {"５０００", 5000}, {"　５０００", 5000}, {"　 　－３", -3}, {"＋４２", 42},
        {"＄１Ｆ", 31},     {"　＄ｆｆ", 255},    {"1２3", 123},     {"－２１４７４８３６４８", INT32_MIN},
    };
    for (const auto& [value, number] : taken) {
        SCOPED_TRACE(value);
        // The slot number is full-width as well, with a wide blank in front, so it is read by the
        // same rule as the value.
        Result r = Cli({"set", save, "　３", std::string("Gold=") + value});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Json::parse(Cli({"show", save, "3"}).out)["Gold"], number);
    }
    // A blank after the digits or the sign, another double-byte character, or one Shift-JIS
    // cannot hold is no number, as in the window's strict fields.
    const std::vector<std::uint8_t> before = ReadAll(save);
    for (const char* value : {"５０００　", "－　５", "５千", "5€", "€5", "－５€", "　"}) {
        SCOPED_TRACE(value);
        Result r = Cli({"set", save, "3", std::string("Gold=") + value});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("is not a number"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadAll(save), before);

    // Three full-width values and the numbers 3 to 10 make up the eleven. "＄Ａ" is hexadecimal A,
    // printed below as 10.
    std::vector<std::string> formation = {"formation", save, "　７", "－１", "＄Ａ"};
    for (int i = 3; i < 11; ++i) formation.push_back(std::to_string(i));
    ASSERT_EQ(Cli(formation).code, 0);
    EXPECT_TRUE(Cli({"formation", save}).out.starts_with("7\n-1\n10\n3\n"));

    // The item table's offset by the lenient rule, which stops at what is no part of a number.
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // All four must lead to 0x200: the last two stop at "€" and at "ｘ" and use what stands before.
    // In a strict field the same endings make the value a refused one.
    for (const char* offset : {"　＄２００", "５１２", "$200€", "５１２ｘ"}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(Cli({"items", exe, "--offset", offset}).out, CatalogueLines(272, true));
    }
    Result item = Cli({"item", exe, "　１", "--offset", "＄２００"});
    ASSERT_EQ(item.code, 0) << item.err;
    EXPECT_EQ(item.out, Cli({"item", exe, "1", "--offset", "$200"}).out);
}

TEST_F(CliTest, EffectsListsOneEntryPerItemWithAnEffectThenNoneLast) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    Result sealed = Cli({"effects", exe, "--offset", "$200"});
    EXPECT_EQ(sealed.code, 0);
    EXPECT_EQ(sealed.err, "");
    // The entries go by effect code, not by record: record 9 with code 0 stands before record 1
    // with code 5. Record 1 appears once, under 5, although it also has a 9.
    EXPECT_EQ(sealed.out, "000 品9\n005 ｱｲﾃﾑ\n012 品3\n-01 ---\n");
    // Record 280 comes in only now and takes its place by its code 7, between 5 and 12.
    Result unsealed = Cli({"effects", exe, "--offset", "$200", "--unsealed"});
    EXPECT_EQ(unsealed.out, "000 品9\n005 ｱｲﾃﾑ\n007 品280\n012 品3\n-01 ---\n");
    // Without a listed item the list holds "-01 ---" alone.
    EXPECT_EQ(Cli({"effects", exe, "--offset", "0"}).out, "-01 ---\n");
}

// The record's words in the order of the item field table, the name left out.
const std::vector<int> kItemWords = {0,  10, 12, 13, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                     29, 30, 31, 32, 33, 34, 35, 36, 37, 40, 44, 45, 46, 47, 48, 53};

TEST_F(CliTest, ItemPrintsTheRecordAtItsPositionAsOneJsonObject) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // Record 7 is printed although it carries the number 8, and record 300 although --unsealed is
    // not given: item goes by position alone.
    for (int n : {0, 1, 3, 7, 300}) {
        SCOPED_TRACE(n);
        Result r = Cli({"item", exe, std::to_string(n), "--offset", "$200"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        Json j = Json::parse(r.out);
        ASSERT_TRUE(j.is_object());
        ASSERT_EQ(Keys(j), kItemKeys);
        const ItemRecord expected = CatalogueItem(n);
        // Runs along kItemWords while the loop runs along the keys. It must not advance for
        // ItemName, which has no entry there; otherwise each later key would be compared with the
        // next one's word.
        std::size_t word = 0;
        for (const std::string& key : kItemKeys) {
            if (key == "ItemName") continue;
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
    EXPECT_EQ(Cli({"item", exe, "0", "--offset", atTheEnd}).code, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"item", exe, "1", "--offset", atTheEnd},
             {"item", exe, "0", "--offset", std::to_string(bytes.size() - ItemRecord::Size + 1)}}) {
        SCOPED_TRACE(args[2]);
        Result r = Cli(args);
        ExpectOneFailureLine(r, exe);
        // args[2] is the record number of the call, which the message has to name besides the
        // file.
        EXPECT_NE(r.err.find("record " + args[2]), std::string::npos) << r.err;
    }
}

TEST_F(CliTest, ScanPrintsTheNextTableStartAfterTheOffset) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // The search begins behind the given offset: $1FF still finds the table at $200, while $200
    // itself goes on to the next one. The result of one scan can therefore be given to the next.
    const std::pair<const char*, const char*> scans[] = {
        {"0", "$200\n"}, {"$1FF", "$200\n"}, {"$200", "$10ABC\n"}, {"512", "$10ABC\n"}, {"$10ABB", "$10ABC\n"}};
    for (const auto& [offset, found] : scans) {
        SCOPED_TRACE(offset);
        Result r = Cli({"scan", exe, "--offset", offset});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, found);
        EXPECT_EQ(r.err, "");
    }
    // Finding nothing is a failure for scan, unlike an empty listing from items. The second call
    // gives no offset and so searches behind the default one.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"scan", exe, "--offset", "$10ABC"}, {"scan", exe}}) {
        Result r = Cli(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

std::vector<std::vector<std::string>> TableCommandsOn(const std::string& exe) {
    // One call of each command that reads the item table. They only read, so tests that use them
    // need no comparison of the file afterwards.
    return {{"items", exe}, {"effects", exe, "--unsealed"}, {"item", exe, "3", "--offset", "$200"}, {"scan", exe}};
}

TEST_F(CliTest, AMissingOrLockedExecutableFailsWithOneLineNamingIt) {
    const std::string missing = (dir_ / "missing.exe").string();
    for (const auto& args : TableCommandsOn(missing)) {
        SCOPED_TRACE(args[0]);
        ExpectOneFailureLine(Cli(args), missing);
    }
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // Held to the end of the test, since nothing here reads the file again.
    ForeignLock lock(exe);
    for (const auto& args : TableCommandsOn(exe)) {
        SCOPED_TRACE(args[0]);
        ExpectOneFailureLine(Cli(args), exe);
    }
}

TEST_F(CliTest, WrongItemTableCallsPrintTheUsageAndExitWith2) {
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // The options differ by command: --unsealed is taken by items and effects, but refused by scan
    // and by item. The item number must be a whole one of 0 or more, so "-1" and "3x" are refused.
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

// ---- character files ----

// A record that tells its slot: SlotNo 5, named ミレーユ, varied bytes elsewhere.
CharRecord Slot5Record() {
    // Pattern first, known fields over it. Since the seed is a constant, tests can build the
    // record a second time and compare an exported file with it.
    CharRecord r = PatternRecord(5);
    r.SetSlotNo(5);
    char_field::Status.SetNumber(r, 1);
    r.SetName(Cp932("ミレーユ"));
    return r;
}

std::vector<std::uint8_t> SaveWithSlot5() {
    // The second occupied slot, 9, is the one that import writes over, and it would show a stray
    // write by the other commands.
    std::vector<std::uint8_t> bytes = SaveFixture({{9, "nine"}});
    PutRecord(bytes, 5, Slot5Record());
    return bytes;
}

// The layout of a character file: the record, then the profile directly behind it, together
// CharacterFileSize bytes.
std::vector<std::uint8_t> ChrBytes(const CharRecord& record, const ProfileBlock& profile) {
    std::vector<std::uint8_t> bytes(record.bytes().begin(), record.bytes().end());
    bytes.insert(bytes.end(), profile.bytes().begin(), profile.bytes().end());
    return bytes;
}

// Reads from the end of the record up to CharacterFileSize, so the file must be at least that
// long; the export test checks the length before it calls this. A longer tail is ignored.
ProfileBlock ProfileIn(const std::vector<std::uint8_t>& file) {
    ProfileBlock profile;
    std::copy(file.begin() + CharRecord::Size, file.begin() + CharacterFileSize, profile.bytes().begin());
    return profile;
}

using test::PrintTo;

// One export with its options and the profile expected from it. The texts are what must be stored,
// which for an overlong author is less than what was given.
struct ExportCase {
    const char* name;
    std::vector<std::string> options;
    std::string author, comment;  // as stored, UTF-8
    // Compared with the 16-bit word at offset 2 of the profile.
    std::uint16_t dope;
};

class CliExportTest : public CliTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(CliExportTest, ExportWritesTheSlotsRecordAndAProfileFromTheOptions) {
    const ExportCase& c = GetParam();
    const std::vector<std::uint8_t> original = SaveWithSlot5();
    const std::string save = Save(original);
    const fs::path out = dir_ / "out.chr";
    std::vector<std::string> args = {"export", save, "5", out.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Result r = Cli(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    const std::vector<std::uint8_t> bytes = ReadAll(out);
    // Ends the test on another length, since ProfileIn would otherwise read beyond the buffer.
    ASSERT_EQ(bytes.size(), 6464u);
    // The exported record must be the slot's bytes as they are, its slot number 5 included; export
    // does not renumber or tidy it.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + CharRecord::Size, Slot5Record().bytes().begin()));
    const ProfileBlock profile = ProfileIn(bytes);
    EXPECT_EQ(profile.CharName(), Cp932("ミレーユ"));
    EXPECT_EQ(profile.Author(), Cp932(c.author));
    EXPECT_EQ(profile.Comment(), Cp932(c.comment));
    EXPECT_EQ(Word16At(profile, 2), c.dope);
    EXPECT_EQ(Word16At(profile, 0), 0) << "ReadOnly";
    // The value of the date is not compared, because the test does not know it beforehand.
    EXPECT_FALSE(profile.Date().empty());
    EXPECT_EQ(ReadAll(save), original);
}

// For the long author, "a" and fifteen 作 are 31 bytes in CP932. One more 作 would end at byte 33,
// beyond the 32, so the text stops at 31 instead of keeping half a character.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExportTest,
    ::testing::Values(
        ExportCase{"NoOptions", {}, "", "", 1},
        ExportCase{
            "AuthorAndComment", {"--author", "作者", "--comment", "一行目\r\n二行目"}, "作者", "一行目\r\n二行目", 1},
        ExportCase{"NoDope", {"--no-dope", "--author", "A"}, "A", "", 0},
        // Cut at the last whole character within 32 bytes.
        ExportCase{
            "LongAuthor", {"--author", "a作作作作作作作作作作作作作作作作"}, "a作作作作作作作作作作作作作作作", "", 1}),
    test::CaseName());

TEST_F(CliTest, ExportOverALongerFileKeepsItsTail) {
    const std::string save = Save(SaveWithSlot5());
    const fs::path out = dir_ / "long.chr";
    const std::vector<std::uint8_t> old = PatternBytes(8000, 3);
    WriteAll(out, old);
    Result r = Cli({"export", save, "5", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::uint8_t> bytes = ReadAll(out);
    ASSERT_EQ(bytes.size(), 8000u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + CharRecord::Size, Slot5Record().bytes().begin()));
    // Export writes 6464 bytes into the existing 8000 and leaves the length alone, so the last
    // 1536 must be the old ones.
    EXPECT_TRUE(std::equal(bytes.begin() + 6464, bytes.end(), old.begin() + 6464));
}

// A full disk: the export fails with one line, and neither a part of the new file nor a
// temporary is left; a longer file written over keeps every byte.
TEST_F(CliTest, AnExportThatMeetsAFullDiskFailsWithOneLineAndLeavesNoPartOfAFile) {
    KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    const std::string save = Save(SaveWithSlot5());
    const fs::path fresh = dir_ / "new.chr", longer = dir_ / "long.chr";
    const std::vector<std::uint8_t> old = PatternBytes(8000, 4);
    WriteAll(longer, old);
    // The new file shows that nothing half-written stays behind; the longer one shows that an
    // existing file is not damaged on the way. The limit of 3000 bytes lies inside the 6464 that
    // have to be written.
    for (const fs::path& out : {fresh, longer}) {
        SCOPED_TRACE(out.string());
        Result r;
        {
            test::FileSizeLimit limit(3000);
            r = Cli({"export", save, "5", out.string()});
        }
        ExpectOneFailureLine(r, out.string());
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(ReadAll(longer), old);
    // The folder is compared as a whole, so a forgotten temporary is found whatever it is called;
    // sorting is needed because the order of the entries is not defined.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir_.path())) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{"long.chr", fs::path(save).filename()}));
}

TEST_F(CliTest, ExportRefusesToWriteOverTheSaveItself) {
    const std::vector<std::uint8_t> original = SaveWithSlot5();
    const std::string save = Save(original);
    // The same file by two spellings, the second through a "." in the path. The refusal must hold
    // for both, so it cannot rest on equal text.
    for (const std::string& out : {save, (dir_ / "." / "save.lde").string()}) {
        SCOPED_TRACE(out);
        Result r = Cli({"export", save, "5", out});
        ExpectOneFailureLine(r, out);
        EXPECT_EQ(ReadAll(save), original);
    }
}

TEST_F(CliTest, ImportWritesTheRecordIntoTheSlotUnderItsNumberAndNothingElse) {
    const std::vector<std::uint8_t> original = SaveWithSlot5();
    const std::string save = Save(original);
    CharRecord record = PatternRecord(70);
    // Neither the slot it goes to nor a slot used elsewhere in the save, so the 9 expected below
    // can only come from import setting it.
    record.SetSlotNo(77);
    const std::vector<std::uint8_t> chr = ChrBytes(record, ProfileBlock{});
    const fs::path in = dir_ / "in.chr";
    WriteAll(in, chr);

    Result r = Cli({"import", save, "9", in.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::vector<std::uint8_t> expected = original;
    record.SetSlotNo(9);
    PutRecord(expected, 9, record);
    EXPECT_EQ(ReadAll(save), expected);
    EXPECT_EQ(ReadAll(in), chr);
}

TEST_F(CliTest, ImportRefusesAShortCharacterFile) {
    const std::vector<std::uint8_t> original = SaveWithSlot5();
    const std::string save = Save(original);
    std::vector<std::uint8_t> chr = ChrBytes(PatternRecord(71), ProfileBlock{});
    // A single byte short of the full length. The record in front is complete, yet the file is
    // refused as a whole.
    chr.pop_back();
    const fs::path in = dir_ / "short.chr";
    WriteAll(in, chr);
    ExpectOneFailureLine(Cli({"import", save, "9", in.string()}), in.string());
    EXPECT_EQ(ReadAll(save), original);
}

struct ProfileCase {
    const char* name;
    std::uint16_t dope;
    bool set;
};

class CliProfileTest : public CliTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(CliProfileTest, ProfilePrintsTheBlockAndTheRecordsNameAsJson) {
    ProfileBlock profile;
    std::vector<std::uint8_t> pattern = PatternBytes(ProfileBlock::Size, 72);
    // The whole block is filled before the fields are set, so bytes of the pattern remain behind
    // the texts and would appear in the output if a text were read past its end.
    std::copy(pattern.begin(), pattern.end(), profile.bytes().begin());
    // Another name than the record's, since both are printed and must come from their own places.
    profile.SetCharName(Cp932("ヨシノ"));
    profile.SetAuthor(Cp932("作者"));
    profile.SetComment(Cp932("一行目\r\n二行目"));
    profile.SetDate("2001/02/03 4:05:06");
    // The tested word. 0x0100 has a nonzero high byte and must still read as false, while 2 is
    // true: the low byte counts as soon as it is not zero.
    profile.SetUInt16At(2, GetParam().dope);
    const fs::path in = dir_ / "in.chr";
    WriteAll(in, ChrBytes(Slot5Record(), profile));

    Result r = Cli({"profile", in.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json j = Json::parse(r.out);
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"CharName", "Author", "Comment", "Date", "Dope", "Name"}));
    EXPECT_EQ(j["CharName"], "ヨシノ");
    EXPECT_EQ(j["Author"], "作者");
    EXPECT_EQ(j["Comment"], "一行目\r\n二行目");
    EXPECT_EQ(j["Date"], "2001/02/03 4:05:06");
    EXPECT_EQ(j["Dope"], GetParam().set);
    EXPECT_EQ(j["Name"], "ミレーユ") << "the record's own name";
}

// Only the low byte of Dope counts.
INSTANTIATE_TEST_SUITE_P(Cases, CliProfileTest,
                         ::testing::Values(ProfileCase{"Clear", 0, false}, ProfileCase{"One", 1, true},
                                           ProfileCase{"Two", 2, true}, ProfileCase{"HighByteOnly", 0x0100, false}),
                         test::CaseName());

TEST_F(CliTest, CharacterFileCommandsOnMissingOrLockedFilesFailWithOneLine) {
    const std::vector<std::uint8_t> saveBytes = SaveWithSlot5();
    const std::string save = Save(saveBytes);
    const std::vector<std::uint8_t> chrBytes = ChrBytes(Slot5Record(), ProfileBlock{});
    const fs::path chr = dir_ / "in.chr";
    WriteAll(chr, chrBytes);
    const std::string missingSave = (dir_ / "missing.lde").string(), missingChr = (dir_ / "missing.chr").string();
    const std::string out = (dir_ / "out.chr").string();
    // Each call fails on one path, and the message must name that one and not the other file of
    // the call. In the last case the save is fine and the target's folder does not exist.
    const struct {
        std::vector<std::string> args;
        std::string named;
    } missing[] = {
        {{"export", missingSave, "5", out}, missingSave},
        {{"import", missingSave, "5", chr.string()}, missingSave},
        {{"import", save, "5", missingChr}, missingChr},
        {{"profile", missingChr}, missingChr},
        {{"export", save, "5", (dir_ / "no-such-folder" / "out.chr").string()}, "no-such-folder"},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.args[0] + " " + c.named);
        ExpectOneFailureLine(Cli(c.args), c.named);
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(missingSave));

    {
        ForeignLock lock(save);
        ExpectOneFailureLine(Cli({"export", save, "5", out}), save);
        ExpectOneFailureLine(Cli({"import", save, "5", chr.string()}), save);
    }
    {
        ForeignLock lock(chr);
        ExpectOneFailureLine(Cli({"import", save, "5", chr.string()}), chr.string());
        ExpectOneFailureLine(Cli({"profile", chr.string()}), chr.string());
        // Here the locked file is the target, and the comparison at the end shows that it was
        // neither emptied nor partly written.
        ExpectOneFailureLine(Cli({"export", save, "5", chr.string()}), chr.string());
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ReadAll(save), saveBytes);
    EXPECT_EQ(ReadAll(chr), chrBytes);
}

TEST_F(CliTest, WrongCharacterFileCallsExitWith2) {
    const std::vector<std::uint8_t> saveBytes = SaveWithSlot5();
    const std::string save = Save(saveBytes);
    const std::string chr = (dir_ / "in.chr").string(), out = (dir_ / "out.chr").string();
    WriteAll(chr, ChrBytes(Slot5Record(), ProfileBlock{}));
    const std::vector<std::vector<std::string>> calls = {
        {"export"},
        {"export", save, "5"},
        {"export", save, "256", out},
        {"export", save, "x", out},
        {"export", save, "5", out, "--author"},
        {"export", save, "5", out, "--comment"},
        {"export", save, "5", out, "--dope"},
        {"export", save, "5", out, "extra"},
        {"import", save, "5"},
        {"import", save, "-1", chr},
        {"import", save, "5", chr, "extra"},
        {"profile"},
        {"profile", chr, "extra"},
    };
    ExpectUsageErrors(calls);
    // A text Shift-JIS cannot hold is told in one line, without the usage.
    for (const char* option : {"--author", "--comment"}) {
        // The option has its value and the call its right form; only the character is beyond
        // Shift-JIS. So the exit code is that of a wrong call, but the usage would not help and is
        // left out.
        Result r = Cli({"export", save, "5", out, option, "\xF0\x9F\x98\x80"});
        EXPECT_EQ(r.code, 2) << option;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find("usage: kova-cli"), std::string::npos) << r.err;
    }
    // None of the refused calls may have created the output file, although several name it
    // correctly.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ReadAll(save), saveBytes);
}

// ---- names beyond ASCII ----

// On Windows a name like this is UTF-16 and the ANSI code page cannot hold it; kova-cli takes
// and prints it as UTF-8 everywhere.
class CliNamesTest : public CliTest {
protected:
    // dir_ belongs to the base class and is ready before folder_ is set, so it can be used here.
    // The folder itself has to be made before a test writes into it.
    CliNamesTest() : folder_(dir_ / PathFromUtf8("セーブ_Ä 1")) { fs::create_directory(folder_); }
    fs::path In(const char* utf8) const { return folder_ / PathFromUtf8(utf8); }
    fs::path folder_;
};

TEST_F(CliNamesTest, EveryCommandWorksOnFilesInAFolderWithAJapaneseName) {
    // The names hold characters from outside CP932, such as Ä, next to ①, which it has. Paths
    // therefore must not be converted through CP932, unlike the texts that go into a record.
    const fs::path save = In("セーブ_Ä 1.lde"), chr = In("キャラ ①.chr"), exe = In("ゲーム ①.exe");
    const std::string saveText = PathToUtf8(save), chrText = PathToUtf8(chr);
    WriteAll(save, SaveFixture({{3, "three"}, {200, "two hundred"}}));
    WriteAll(exe, CatalogueExe(true));

    Result set = Cli({"set", saveText, "3", "Name=ミナ①", "Father=ｾｼﾙ", "Gold=$1F"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.err, "");
    // ① is 87 40 in CP932 (not in plain Shift-JIS), the same bytes on every platform.
    EXPECT_EQ(RecordAt(ReadAll(save), 3).Name(), "\x83\x7E\x83\x69\x87\x40");
    // Counted here, while set is the only writing command that has run; import and swap below add
    // copies of their own.
    ASSERT_EQ(BackupsOf(save).size(), 1u);
    EXPECT_TRUE(PathToUtf8(BackupsOf(save)[0].filename()).starts_with("セーブ_Ä 1.lde."))
        << PathToUtf8(BackupsOf(save)[0]);

    ASSERT_EQ(Cli({"export", saveText, "3", chrText, "--author", "作者①"}).code, 0);
    Result profile = Cli({"profile", chrText});
    ASSERT_EQ(profile.code, 0) << profile.err;
    EXPECT_EQ(Json::parse(profile.out)["CharName"], "ミナ①");
    EXPECT_EQ(Json::parse(profile.out)["Author"], "作者①");
    ASSERT_EQ(Cli({"import", saveText, "9", chrText}).code, 0);
    // The import has put a second ミナ① into slot 9; the swap then moves it to 200 and brings "two
    // hundred" to 9, which gives the listing below.
    ASSERT_EQ(Cli({"swap", saveText, "9", "200"}).code, 0);
    Result list = Cli({"list", saveText});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "003 ミナ①\n009 two hundred\n200 ミナ①\n");
    EXPECT_EQ(Json::parse(Cli({"show", saveText, "200"}).out)["Father"], "ｾｼﾙ");

    EXPECT_EQ(Cli({"items", PathToUtf8(exe), "--offset", "$200"}).out, CatalogueLines(272, true));
    Result scan = Cli({"scan", PathToUtf8(exe)});
    EXPECT_EQ(scan.code, 1);
    // The whole message is compared: the path in UTF-8 and the default offset behind which the
    // search went.
    EXPECT_EQ(scan.err, "kova-cli: scan: " + PathToUtf8(exe) + ": not found after $105648\n");
}

TEST_F(CliNamesTest, FailuresNameTheJapanesePathInUtf8) {
    const fs::path missing = In("無い ①.lde");
    for (const auto& args : CommandsOn(PathToUtf8(missing))) {
        SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
        ExpectOneFailureLine(Cli(args), PathToUtf8(missing));
    }
    EXPECT_EQ(Cli({"profile", PathToUtf8(In("無い.chr"))}).err,
              "kova-cli: profile: " + PathToUtf8(In("無い.chr")) + ": " + FileErrorText(FileError::Missing) + "\n");

    const fs::path save = In("セーブ_Ä 1.lde");
    const std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}});
    WriteAll(save, bytes);
    // A damaged journal, so that the notice has to name both the save and the journal by their
    // Japanese paths.
    WriteAll(JournalPath(save), {1, 2, 3});
    Result list = Cli({"list", PathToUtf8(save)});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.err,
              "kova-cli: " + JournalNoticeText({JournalNotice::Kind::Damaged, save, JournalPath(save)}) + "\n");
    EXPECT_NE(list.err.find(PathToUtf8(JournalPath(save))), std::string::npos) << list.err;
    // Has to go before the calls below: with a damaged journal beside the save, set would be
    // refused for that reason and not for the empty slot.
    fs::remove(JournalPath(save));

    const std::string saveText = PathToUtf8(save);
    EXPECT_EQ(Cli({"set", saveText, "4", "Gold=1"}).err,
              "kova-cli: set: " + saveText + ", slot 4: the slot is empty\n");
    EXPECT_EQ(Cli({"export", saveText, "3", saveText}).err,
              "kova-cli: export: " + saveText + ": is the save-data file itself\n");

    // A text Shift-JIS cannot hold is quoted back as it was given.
    Result refused = Cli({"set", PathToUtf8(save), "3", "Name=Ä"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, "kova-cli: set: Name: 'Ä' has a character Shift-JIS cannot hold\n");
    EXPECT_EQ(ReadAll(save), bytes);
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// A stream whose every write fails, as standard output on a full disk or a closed pipe.
class FailingBuffer : public std::streambuf {
protected:
    // A stream hands single characters to overflow and whole strings to xsputn, so both must fail.
    // An end-of-file result or a short count makes the stream set its error state, which the
    // command has to notice.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CliOutput, OutputThatCannotBeWrittenIsAFailureWithALine) {
    test::TempDir dir;
    const std::filesystem::path save = dir / "save.lde";
    test::WriteAll(save, test::SaveFixture({{3, "three"}}));
    // --help is in the list although it opens no file: its text is lost in the same way and must
    // not end with success.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list", save.string()}, {"show", save.string(), "3"}, {"--help"}}) {
        SCOPED_TRACE(args[0]);
        FailingBuffer failing;
        std::ostream out(&failing);
        std::ostringstream err;
        EXPECT_EQ(RunCli(args, out, err), 1);
        const std::string said = err.str();
        EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    }
    // A command that writes nothing to standard output is unaffected.
    FailingBuffer failing;
    std::ostream out(&failing);
    std::ostringstream err;
    // Swapping slot 3 with itself is a valid call and prints nothing, so a broken standard output
    // does not matter to it.
    EXPECT_EQ(RunCli({"swap", save.string(), "3", "3"}, out, err), 0) << err.str();
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// The README lists every form of every command, as kova-cli's help gives it, and no other.
TEST(CliReadme, ListsEveryCommandAsTheHelpGivesIt) {
    std::ifstream readme(KOVA_README);
    ASSERT_TRUE(readme) << KOVA_README;
    const std::string prefix = "build/release/src/cli/kova-cli ";
    std::set<std::string> listed;
    for (std::string line; std::getline(readme, line);) {
        // Only lines that begin with the program's path count as calls; rfind with position 0
        // tests just the beginning of the line.
        if (line.rfind(prefix, 0) != 0) continue;
        std::string call = line.substr(prefix.size());
        // Cuts the remark behind a call. Where there is none, find gives npos and the line stays
        // whole. The blanks that pad a call in front of its remark are taken off after this.
        call = call.substr(0, call.find("  #"));
        while (!call.empty() && call.back() == ' ') call.pop_back();
        listed.insert(call);
    }
    // The two forms that belong to no single command are added by hand. Comparing sets makes the
    // check work both ways, for a form lacking in the README and for one too many, while order and
    // repeats do not matter.
    std::set<std::string> expected{"--help", "help COMMAND"};
    for (const CliCommand& command : CliCommands())
        for (std::string_view synopsis : command.synopses) expected.insert(std::string(synopsis));
    EXPECT_EQ(listed, expected);
}

TEST(CliManPage, HoldsEveryFormOptionAndExampleAsRoff) {
    std::ostringstream page;
    PrintCliManPage(page, KovaVersion);
    const std::string text = page.str();
    EXPECT_EQ(text.rfind(".TH KOVA-CLI 1 ", 0), 0u);
    // The searched texts must be written as the page holds them, with each hyphen as a backslash
    // and a hyphen: "--json" becomes "\-\-json". Other characters pass unchanged.
    auto roff = [](std::string_view s) {
        std::string escaped;
        for (char c : s) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        return escaped;
    };
    for (const CliCommand& command : CliCommands()) {
        for (std::string_view synopsis : command.synopses) EXPECT_NE(text.find(roff(synopsis)), std::string::npos);
        for (const CliOption& option : command.options) EXPECT_NE(text.find(roff(option.name)), std::string::npos);
        EXPECT_NE(text.find(roff(command.example)), std::string::npos) << command.name;
    }
    // The line breaks around a heading make sure that it stands on a line of its own, where roff
    // reads it as a request.
    for (const char* line : {"\n.SH NAME\n", "\n.SH SYNOPSIS\n", "\n.SH DESCRIPTION\n", "\n.SH EXIT STATUS\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace kova
