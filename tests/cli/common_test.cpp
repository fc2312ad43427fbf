// What every command shares: the copy before a write, the journal, the failures on a missing,
// locked or short file, wrong calls, the number rule of arguments, output that cannot be written
// and names beyond ASCII.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_runner.h"
#include "formats/save_data_file.h"
#include "item_catalogue.h"
#include "storage/save_backup.h"
#include "storage/save_journal.h"
#include "storage/save_siblings.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/path_text.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::CatalogueExe;
using test::CatalogueLines;
using test::Cli;
using test::CliTest;
using test::CommandsOn;
using test::ExpectOneFailureLine;
using test::ExpectUsageErrors;
using test::ForeignLock;
using test::PatternRecord;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using test::WriteAll;
using Result = test::CliResult;

// Each writing command copies the save before it changes it, unless told not to.
TEST_F(CliTest, EveryWritingCommandLeavesACopyOfTheSaveAsItWasBeforeIt) {
    // Both slots 3 and 200 are filled, so that swapping them changes bytes, and the later check
    // that the save differs from its earlier state can hold.
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {200, "two hundred"}});
    const std::string save = Save(original);
    const std::string chr = (dir_ / "three.chr").string();
    // Export runs first for two reasons: it makes the character file that the import below needs,
    // and it shows that a command which only reads the save leaves no copy.
    ASSERT_EQ(Cli({"export", save, "3", chr}).code, 0);
    EXPECT_TRUE(BackupsOf(save).empty()) << "export reads the save only";
    std::vector<std::string> formation = {"formation", save};
    for (int i = 0; i < FormationCount; ++i) formation.push_back(std::to_string(i));
    // The order matters because all four work on one save. Each runs twice, so the second swap
    // puts "three" back into slot 3 before set writes there, and import comes last because it
    // fills slot 9, empty until then.
    const std::vector<std::vector<std::string>> writers = {
        {"swap", save, "3", "200"}, formation, {"set", save, "3", "Gold=77"}, {"import", save, "9", chr}};
    for (const auto& args : writers) {
        SCOPED_TRACE(args[0]);
        // Copies left by an earlier round would be counted too, so they go before the command
        // runs; otherwise the count of one below would prove nothing.
        for (const fs::path& copy : BackupsOf(save)) fs::remove(copy);
        // Read afresh in each round, since the commands before it have already changed the save
        // and the copy must match the state just before this one.
        const std::vector<std::uint8_t> before = ReadAll(save);
        Result r = Cli(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(BackupsOf(save).size(), 1u);
        EXPECT_EQ(ReadAll(BackupsOf(save)[0]), before);
        EXPECT_NE(ReadAll(save), before);

        for (const fs::path& copy : BackupsOf(save)) fs::remove(copy);
        std::vector<std::string> withoutCopy = args;
        // The option goes directly behind the command name, as in swap --no-backup save 3 200.
        // This second run may write values already there, as set does with Gold=77, so only the
        // exit code and the absence of a copy are checked.
        withoutCopy.insert(withoutCopy.begin() + 1, "--no-backup");
        EXPECT_EQ(Cli(withoutCopy).code, 0);
        EXPECT_TRUE(BackupsOf(save).empty());
    }
}

TEST_F(CliTest, AnyCommandRestoresFromAValidJournalAndSaysSoOnStandardError) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    std::vector<std::uint8_t> torn = original;
    // The record of slot 3 is replaced by a different one, which stands for a write that was under
    // way when the journal was left behind.
    PutRecord(torn, 3, PatternRecord(4));
    const CharRecord old = RecordAt(original, 3);
    const CharRecord half = RecordAt(torn, 3);
    // The journal holds the file's size and one entry: the offset of slot 3, the bytes before the
    // write, then the bytes now in the file. Size and new bytes are taken from the torn file, so
    // the journal fits the save it lies beside.
    const SaveJournal journal{
        original.size(),
        {{SlotOffset(3), {old.span().begin(), old.span().end()}, {half.span().begin(), half.span().end()}}}};
    const std::string save = Save(torn);
    // Reading commands and a writing one take turns. The swap uses the empty slots 0 and 1, so it
    // cannot disturb slot 3, whose restored record is compared afterwards.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", save}, {"show", save, "0"}, {"formation", save}, {"table", save}, {"swap", save, "0", "1"}}) {
        SCOPED_TRACE(args[0]);
        // A successful run mends the save and removes the journal, so both are laid down again for
        // each command.
        WriteAll(save, torn);
        WriteAll(JournalPath(save), EncodeJournal(journal));
        Result r = Cli(args);
        EXPECT_EQ(r.code, 0);
        // The whole of standard error is compared, so the notice must be the only thing said, even
        // by the swap that goes on to write.
        EXPECT_EQ(r.err,
                  "kova-cli: " + JournalNoticeText({JournalNotice::Kind::Restored, save, JournalPath(save)}) + "\n");
        EXPECT_EQ(RecordAt(ReadAll(save), 3), old);
        EXPECT_FALSE(fs::exists(JournalPath(save)));
    }
    // A damaged one is reported and kept; reading goes on, writing does not.
    WriteAll(save, original);
    // Three bytes cannot be decoded as a journal, so there is nothing to restore from and the save
    // has to stay as it is.
    WriteAll(JournalPath(save), {1, 2, 3});
    Result list = Cli({"list", save});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "003 three\n");
    EXPECT_NE(list.err.find("is damaged or does not belong to the file as it is now"), std::string::npos) << list.err;
    Result table = Cli({"table", save});
    EXPECT_EQ(table.code, 0);
    EXPECT_EQ(table.out, "Slot\tName\n3\tthree\n");
    EXPECT_EQ(table.err, list.err);
    Result swap = Cli({"swap", save, "3", "4"});
    EXPECT_EQ(swap.code, 1);
    EXPECT_NE(swap.err.find("a damaged rollback journal stands beside the file"), std::string::npos) << swap.err;
    // The refused swap must leave both files alone: the save keeps its bytes, and the journal
    // stays for the user to look at.
    EXPECT_EQ(ReadAll(save), original);
    EXPECT_EQ(ReadAll(JournalPath(save)), (std::vector<std::uint8_t>{1, 2, 3}));
}

// ---- failures and wrong calls ----

TEST_F(CliTest, AMissingFileFailsWithOneLineNamingIt) {
    const std::string save = (dir_ / "missing.lde").string();
    for (const auto& args : CommandsOn(save)) {
        // The number of arguments is part of the trace because one command can occur in several
        // forms, such as formation with and without values.
        SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
        ExpectOneFailureLine(Cli(args), save);
    }
    // The writing commands must fail too, and not create the save in passing.
    EXPECT_FALSE(fs::exists(save));
}

TEST_F(CliTest, ALockedFileFailsAndStaysUnchanged) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{3, "three"}});
    const std::string save = Save(bytes);
    {
        // The lock lasts until the end of this block. The save is compared only after it, since on
        // Windows ReadAll could not open the file while the lock is held.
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
    // One byte below the smallest accepted size, the nearest length that must still be refused.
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
    // Formation takes either no values, to print, or eleven, to write. Ten and twelve are the
    // counts on both sides of that, and each value is valid in itself, so only the count can be at
    // fault.
    std::vector<std::string> tenValues = {"formation", save}, twelveValues = {"formation", save};
    for (int i = 0; i < 10; ++i) tenValues.push_back("1");
    for (int i = 0; i < 12; ++i) twelveValues.push_back("1");
    // Slots run from 0 to 255, which makes 256 and -1 the nearest numbers outside. The last three
    // calls give --no-backup to commands that only read; formation without values is one of them.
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

// Numbers given on the command line are read as the window reads them typed through a Japanese
// input method: full-width digits, signs and "＄", and leading blanks of either width.
TEST_F(CliTest, NumberArgumentsAreReadAsTheWindowReadsTypedOnes) {
    const std::string save = Save(SaveFixture({{3, "three"}}));
    // Worked through: ＄１Ｆ is 1 * 16 + 15 = 31. The last entry is the lowest 32-bit value, whose
    // digits without the sign would already be too large for the type.
    const std::pair<const char*, std::int32_t> taken[] = {
        {"５０００", 5000}, {"　５０００", 5000}, {"　 　－３", -3}, {"＋４２", 42},
        {"＄１Ｆ", 31},     {"　＄ｆｆ", 255},    {"1２3", 123},     {"－２１４７４８３６４８", INT32_MIN},
    };
    for (const auto& [value, number] : taken) {
        SCOPED_TRACE(value);
        // The slot is written with a full-width blank and digit as well, so the same rule is
        // tested on slot numbers and on field values.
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

    // The three typed values mean 7, -1 and 10. Formation accepts -1, although show refuses it as
    // a slot.
    std::vector<std::string> formation = {"formation", save, "　７", "－１", "＄Ａ"};
    // Adds 3 to 10, eight values, which with the three above makes the eleven needed. The 10 then
    // occurs twice, and the command still succeeds.
    for (int i = 3; i < 11; ++i) formation.push_back(std::to_string(i));
    ASSERT_EQ(Cli(formation).code, 0);
    EXPECT_TRUE(Cli({"formation", save}).out.starts_with("7\n-1\n10\n3\n"));

    // The item table's offset by the lenient rule, which stops at what is no part of a number.
    const std::string exe = Save(CatalogueExe(true), "lde.exe");
    // All four mean 512, which is hexadecimal 200. The last two end in a character that the strict
    // rule above would refuse; here reading stops before it and keeps the number.
    for (const char* offset : {"　＄２００", "５１２", "$200€", "５１２ｘ"}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(Cli({"items", exe, "--offset", offset}).out, CatalogueLines(272, true));
    }
    Result item = Cli({"item", exe, "　１", "--offset", "＄２００"});
    ASSERT_EQ(item.code, 0) << item.err;
    EXPECT_EQ(item.out, Cli({"item", exe, "1", "--offset", "$200"}).out);
}

// A stream whose every write fails, as standard output on a full disk or a closed pipe.
class FailingBuffer : public std::streambuf {
protected:
    // No buffer area is ever set up, so a single character ends up here, and returning end-of-file
    // puts the stream into a failed state.
    int_type overflow(int_type) override { return traits_type::eof(); }
    // Reports that none of the characters were taken, which the stream treats as a failed write of
    // a whole string.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CliOutput, OutputThatCannotBeWrittenIsAFailureWithALine) {
    test::TempDir dir;
    const std::filesystem::path save = dir / "save.lde";
    test::WriteAll(save, test::SaveFixture({{3, "three"}}));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list", save.string()}, {"show", save.string(), "3"}, {"--help"}}) {
        SCOPED_TRACE(args[0]);
        FailingBuffer failing;
        std::ostream out(&failing);
        std::ostringstream err;
        // RunCli is called directly so that the failing stream can stand in for standard output
        // while errors are still collected.
        EXPECT_EQ(RunCli(args, out, err), 1);
        const std::string said = err.str();
        EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    }
    // A command that writes nothing to standard output is unaffected.
    FailingBuffer failing;
    std::ostream out(&failing);
    std::ostringstream err;
    EXPECT_EQ(RunCli({"swap", save.string(), "3", "3"}, out, err), 0) << err.str();
}

// ---- names beyond ASCII ----

// On Windows a name like this is UTF-16 and the ANSI code page cannot hold it; kova-cli takes
// and prints it as UTF-8 everywhere.
class CliNamesTest : public CliTest {
protected:
    // The base class is built first, so dir_ is ready here. The folder must exist before a test
    // writes files into it.
    CliNamesTest() : folder_(dir_ / PathFromUtf8("セーブ_Ä 1")) { fs::create_directory(folder_); }
    // The conversion is explicit because on Windows a path built from plain char text would be
    // read in the ANSI code page.
    fs::path In(const char* utf8) const { return folder_ / PathFromUtf8(utf8); }
    fs::path folder_;
};

TEST_F(CliNamesTest, EveryCommandWorksOnFilesInAFolderWithAJapaneseName) {
    // The mix is deliberate: CP932 has the kana and ① but no Ä, and a Western code page has Ä but
    // no kana, so a detour through either would break the name.
    const fs::path save = In("セーブ_Ä 1.lde"), chr = In("キャラ ①.chr"), exe = In("ゲーム ①.exe");
    const std::string saveText = PathToUtf8(save), chrText = PathToUtf8(chr);
    WriteAll(save, SaveFixture({{3, "three"}, {200, "two hundred"}}));
    WriteAll(exe, CatalogueExe(true));

    Result set = Cli({"set", saveText, "3", "Name=ミナ①", "Father=ｾｼﾙ", "Gold=$1F"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.err, "");
    // ① is 87 40 in CP932 (not in plain Shift-JIS), the same bytes on every platform.
    EXPECT_EQ(RecordAt(ReadAll(save), 3).Name(), "\x83\x7E\x83\x69\x87\x40");
    // Set is the only writing command so far, so there is exactly one copy. This has to be checked
    // before import and swap write again.
    ASSERT_EQ(BackupsOf(save).size(), 1u);
    EXPECT_TRUE(PathToUtf8(BackupsOf(save)[0].filename()).starts_with("セーブ_Ä 1.lde."))
        << PathToUtf8(BackupsOf(save)[0]);

    ASSERT_EQ(Cli({"export", saveText, "3", chrText, "--author", "作者①"}).code, 0);
    Result profile = Cli({"profile", chrText});
    ASSERT_EQ(profile.code, 0) << profile.err;
    EXPECT_EQ(Json::parse(profile.out)["CharName"], "ミナ①");
    EXPECT_EQ(Json::parse(profile.out)["Author"], "作者①");
    ASSERT_EQ(Cli({"import", saveText, "9", chrText}).code, 0);
    // Import put ミナ① from slot 3 into slot 9; the swap now moves it to 200 and brings "two
    // hundred" to 9. Slot 3 keeps its own, so the list shows the name twice.
    ASSERT_EQ(Cli({"swap", saveText, "9", "200"}).code, 0);
    Result list = Cli({"list", saveText});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "003 ミナ①\n009 two hundred\n200 ミナ①\n");
    // This text has gone from set through the exported file, the import and the swap, and must
    // come out unchanged in its half-width form.
    EXPECT_EQ(Json::parse(Cli({"show", saveText, "200"}).out)["Father"], "ｾｼﾙ");

    EXPECT_EQ(Cli({"items", PathToUtf8(exe), "--offset", "$200"}).out, CatalogueLines(272, true));
    Result scan = Cli({"scan", PathToUtf8(exe)});
    EXPECT_EQ(scan.code, 1);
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
    WriteAll(JournalPath(save), {1, 2, 3});
    Result list = Cli({"list", PathToUtf8(save)});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.err,
              "kova-cli: " + JournalNoticeText({JournalNotice::Kind::Damaged, save, JournalPath(save)}) + "\n");
    // The comparison above would still hold if the notice text itself lost the path, so the path
    // is looked for separately.
    EXPECT_NE(list.err.find(PathToUtf8(JournalPath(save))), std::string::npos) << list.err;
    // With the damaged journal still there, each command would print its notice first and set
    // would be refused for that reason, hiding the messages tested next.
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
    // None of the three refused calls, nor the list before them, may have touched the save.
    EXPECT_EQ(ReadAll(save), bytes);
}

}  // namespace
}  // namespace kova
