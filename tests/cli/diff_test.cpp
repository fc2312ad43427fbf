// diff, backups and restore: what two saves' tables differ in, and the way back to a copy.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_runner.h"
#include "formats/save_data_file.h"
#include "storage/little_endian.h"
#include "storage/save_backup.h"
#include "storage/save_siblings.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/cp932.h"
#include "text/path_text.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::PatternRecord;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using test::WriteAll;

using Result = test::CliResult;
using test::Cli;

// Runs the diff, backups and restore commands on small saves in a temporary folder and checks exit
// code, both output streams and the files left behind. The helpers edit a save in memory by taking
// a record or item out, changing it and putting it back. DiffTest writes two saves that differ in
// known places, and its tests expect exactly those differences and untouched files. BackupsTest
// writes one save and lets each test lay stamped copies beside it, which the commands then list or
// restore from. The bytes kept in memory serve as the reference for what the disk must hold
// afterwards.
void SetHeld(CharRecord& r, int k, const std::function<void(ItemRecord&)>& change) {
    ItemRecord item = r.Held(k);
    change(item);
    r.SetHeld(k, item);
}

// Writes one formation value as four little-endian bytes, so index 2 starts 8 bytes into the
// table. The cast to unsigned keeps the bit pattern of a negative value: -5 is stored as FB FF FF
// FF. The index is not checked and has to stay within the table's eleven values.
void SetFormationValue(std::vector<std::uint8_t>& file, int index, std::int32_t value) {
    StoreLE32(file.data() + FormationOffset + 4 * static_cast<std::size_t>(index), static_cast<std::uint32_t>(value));
}

// One failure line naming the file, nothing on standard output.
void ExpectOneLine(const Result& r, int code, const std::string& named) {
    // Both a file that cannot be read and a wrong call make diff exit with 2, so the code alone
    // does not tell them apart. The single line without the usage text does.
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
}

// Holds the two saves both in memory and on disk. The commands see only the files; the vectors
// stay as written, so that a test can tell whether a command touched either file.
class DiffTest : public ::testing::Test {
protected:
    // A: slots 3 and 9 occupied with known values. B: slot 3's fields changed, slot 9 only in
    // bytes no field shows, formation value 2 changed, and a byte outside the tables.
    DiffTest() : a_(SaveFixture({{3, "three"}, {9, "nine"}})) {
        // RecordAt gives a record to work on, and the edits reach the save's bytes only through
        // PutRecord below. The values set here are the \"a\" side that the expected outputs spell
        // out.
        CharRecord three = RecordAt(a_, 3);
        char_field::NickName.SetText(three, "x");
        char_field::Gold.SetNumber(three, 300);
        three.SetAbility(6, 4, 1);
        SetHeld(three, 1, [](ItemRecord& item) { item.SetItemName(Cp932("ダガー")); });
        SetHeld(three, 4, [](ItemRecord& item) { item.SetWord(22, 10); });
        three.SetLike(7, -1);
        three.SetParty(255, 255);
        PutRecord(a_, 3, three);
        SetFormationValue(a_, 2, 3);

        // B starts as a copy of the finished A, so whatever differs later comes from the lines
        // below. Taking the copy earlier would carry A's own edits into the comparison.
        b_ = a_;
        // The same record object goes on from A's state, so fields not set again here stay equal
        // in both saves. The new texts cover full-width and half-width Japanese and a tab, which
        // the output has to escape.
        three.SetName(Cp932("ミレーユ"));
        char_field::NickName.SetText(three, "a\tb");
        char_field::Gold.SetNumber(three, 5000);
        three.SetAbility(6, 4, 2);
        SetHeld(three, 1, [](ItemRecord& item) { item.SetItemName(Cp932("ｾｲｹﾝ")); });
        SetHeld(three, 4, [](ItemRecord& item) { item.SetWord(22, 12); });
        three.SetLike(7, 40);
        three.SetParty(255, 0);
        PutRecord(b_, 3, three);
        CharRecord nine = RecordAt(b_, 9);
        // Four bytes here and one in the next statement, at offset 22, make the five other bytes
        // that the tests expect for slot 9. XOR with 0xFF changes a byte whatever value it held,
        // so the count does not depend on the fixture.
        for (std::size_t i = 40; i < 44; ++i) nine.bytes()[i] ^= 0xFF;  // no field's
        nine.bytes()[8 + 14] ^= 0xFF;                                   // behind the name's end
        PutRecord(b_, 9, nine);
        SetFormationValue(b_, 2, 4);
        // This byte lies before the tables. No expected output mentions it, which shows that diff
        // compares the tables alone.
        b_[5] ^= 0xFF;

        WriteAll(pathA_, a_);
        WriteAll(pathB_, b_);
    }
    // Checks that diff only reads: both files still equal the bytes in memory, and no backup has
    // appeared beside either of them.
    void ExpectFilesUntouched() {
        EXPECT_EQ(ReadAll(pathA_), a_);
        EXPECT_EQ(ReadAll(pathB_), b_);
        EXPECT_TRUE(BackupsOf(pathA_).empty());
        EXPECT_TRUE(BackupsOf(pathB_).empty());
    }
    // The folder is declared first because the paths below are built from it, and members are
    // initialized in the order of their declaration.
    test::TempDir dir_;
    fs::path pathA_ = dir_ / "a.lde", pathB_ = dir_ / "b.lde";
    std::string a8_ = PathToUtf8(pathA_), b8_ = PathToUtf8(pathB_);
    std::vector<std::uint8_t> a_, b_;
};

// Exit code 1 means that differences were found, not that the command failed, so the error stream
// stays empty. Field names follow the notation of the output and not the arguments of the setters:
// Held(1) shows as Held[0] and SetAbility(6, 4) as Ability[5][3], while Like and Party keep the
// index they were set with.
TEST_F(DiffTest, JsonNamesEachChangedFieldAsSetTakesItWithBothValues) {
    Result r = Cli({"diff", a8_, b8_, "--json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "{\"slots\": [{\"slot\": 3, \"fields\": ["
              "{\"field\": \"Name\", \"a\": \"three\", \"b\": \"ミレーユ\"}, "
              "{\"field\": \"NickName\", \"a\": \"x\", \"b\": \"a\\tb\"}, "
              "{\"field\": \"Gold\", \"a\": 300, \"b\": 5000}, "
              "{\"field\": \"Ability[5][3]\", \"a\": 1, \"b\": 2}, "
              "{\"field\": \"Held[0].ItemName\", \"a\": \"ダガー\", \"b\": \"ｾｲｹﾝ\"}, "
              "{\"field\": \"Held[3].ItemAttack\", \"a\": 10, \"b\": 12}, "
              "{\"field\": \"Like[7]\", \"a\": -1, \"b\": 40}, "
              "{\"field\": \"Party[255]\", \"a\": 255, \"b\": 0}], \"other_bytes\": 0}, "
              "{\"slot\": 9, \"fields\": [], \"other_bytes\": 5}], "
              "\"formation\": [{\"index\": 2, \"a\": 3, \"b\": 4}]}\n");
    ExpectFilesUntouched();
}

// The plain form carries the same differences as the JSON, in the same order. A count of other
// bytes has a line only where it is not zero: slot 9 has one with 5, slot 3 has none.
TEST_F(DiffTest, PlainOutputIsOneLinePerFieldOtherBytesAndFormationValue) {
    Result r = Cli({"diff", a8_, b8_});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "slot 3 Name: \"three\" -> \"ミレーユ\"\n"
              "slot 3 NickName: \"x\" -> \"a\\tb\"\n"
              "slot 3 Gold: 300 -> 5000\n"
              "slot 3 Ability[5][3]: 1 -> 2\n"
              "slot 3 Held[0].ItemName: \"ダガー\" -> \"ｾｲｹﾝ\"\n"
              "slot 3 Held[3].ItemAttack: 10 -> 12\n"
              "slot 3 Like[7]: -1 -> 40\n"
              "slot 3 Party[255]: 255 -> 0\n"
              "slot 9 other bytes: 5\n"
              "formation[2]: 3 -> 4\n");
    // The other way round, each pair of values turns.
    Result back = Cli({"diff", b8_, a8_});
    EXPECT_EQ(back.code, 1);
    EXPECT_NE(back.out.find("slot 3 Gold: 5000 -> 300\n"), std::string::npos) << back.out;
    ExpectFilesUntouched();
}

TEST_F(DiffTest, SlotLimitsTheComparisonToOneSlotWithoutTheFormation) {
    // The option stands before the file names here and after them below, and both orders must
    // work. Formation value 2 differs between the saves, yet the list is empty, since a comparison
    // of one slot leaves the formation out.
    Result nine = Cli({"diff", "--slot", "9", a8_, b8_, "--json"});
    EXPECT_EQ(nine.code, 1);
    EXPECT_EQ(nine.out, "{\"slots\": [{\"slot\": 9, \"fields\": [], \"other_bytes\": 5}], \"formation\": []}\n");
    // Slot 4 is the same in both saves. Equal tables print nothing at all, with --json too, so a
    // caller has to go by the exit code and not expect an empty object.
    for (const std::vector<std::string>& same : std::vector<std::vector<std::string>>{
             {"diff", a8_, b8_, "--slot", "4"}, {"diff", a8_, b8_, "--slot", "4", "--json"}}) {
        Result r = Cli(same);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(DiffTest, SameTablesPrintNothingAndExit0WhateverLiesOutsideThem) {
    std::vector<std::uint8_t> outside = a_;
    // Changes one byte before the tables and the last byte of the file, which lies behind them.
    // The size stays the same, so only the content outside the tables differs.
    outside[5] ^= 0xFF;
    outside.back() ^= 0xFF;
    const fs::path other = dir_ / "other.lde";
    WriteAll(other, outside);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"diff", a8_, a8_}, {"diff", a8_, PathToUtf8(other)}, {"diff", a8_, PathToUtf8(other), "--json"}}) {
        Result r = Cli(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(DiffTest, AMissingOrShortFileOrAWrongCallExitsWith2) {
    std::vector<std::uint8_t> shortBytes = a_;
    // One byte below the smallest size accepted, the closest a file can come and still be refused.
    shortBytes.resize(SaveDataMinSize - 1);
    const fs::path shortFile = dir_ / "short.lde";
    WriteAll(shortFile, shortBytes);
    const std::string missing = PathToUtf8(dir_ / "missing.lde"), shortText = PathToUtf8(shortFile);
    ExpectOneLine(Cli({"diff", missing, b8_}), 2, missing);
    ExpectOneLine(Cli({"diff", a8_, missing, "--json"}), 2, missing);
    ExpectOneLine(Cli({"diff", a8_, shortText}), 2, shortText);
    // The short file is refused as the first argument as well, and --slot does not excuse it: the
    // size counts for the whole file, even when only slot 3 is asked for.
    ExpectOneLine(Cli({"diff", shortText, a8_, "--slot", "3"}), 2, shortText);
    // Wrong calls also exit with 2, but here the reason is followed by the usage text. 256 is the
    // first number past the last slot, and a repeated --slot is an error instead of the last one
    // winning.
    const struct {
        std::vector<std::string> args;
        std::string reason;  // the error's first line
    } wrongCalls[] = {
        {{"diff"}, "diff takes two save-data files"},
        {{"diff", a8_}, "diff takes two save-data files"},
        {{"diff", a8_, b8_, a8_}, "diff takes two save-data files"},
        {{"diff", a8_, b8_, "--slot"}, "--slot takes a slot number"},
        {{"diff", a8_, b8_, "--slot", "256"}, "not a slot number (0 to 255): '256'"},
        {{"diff", a8_, b8_, "--slot", "x"}, "not a slot number (0 to 255): 'x'"},
        {{"diff", a8_, b8_, "--slot", "1", "--slot", "2"}, "diff takes --slot once"},
        {{"diff", a8_, b8_, "--csv"}, "'--csv' is not an option of diff"},
        {{"diff", a8_, b8_, "--no-backup"}, "--no-backup is an option of the writing commands"},
    };
    for (const auto& call : wrongCalls) {
        Result r = Cli(call.args);
        EXPECT_EQ(r.code, 2) << call.reason;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("kova-cli: " + call.reason + "\n")) << r.err;
        EXPECT_NE(r.err.find("usage: kova-cli"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadAll(shortFile), shortBytes);
    ExpectFilesUntouched();
}

// ---- backups and restore ----

class BackupsTest : public ::testing::Test {
protected:
    // The constructor's body runs after all members are initialized, so save_ and now_ are ready
    // here although they are declared further down. Slots 3, 9 and 200 are occupied.
    BackupsTest() : now_(SaveFixture({{3, "three"}, {9, "nine"}, {200, "two hundred"}})) { WriteAll(save_, now_); }
    // A copy of the save as it is now, with `change` applied, under the stamp's name.
    fs::path Copy(const BackupOrder& order, const std::function<void(std::vector<std::uint8_t>&)>& change = {}) {
        // Each copy starts afresh from now_, which no test changes, so the edits of one copy do
        // not carry over into the next. Without a change, the copy equals the save as first
        // written.
        std::vector<std::uint8_t> bytes = now_;
        if (change) change(bytes);
        const fs::path path = BackupPath(save_, order);
        WriteAll(path, bytes);
        return path;
    }
    static void ChangeSlot(std::vector<std::uint8_t>& bytes, int slot) {
        CharRecord record = RecordAt(bytes, slot);
        // Adds to the Gold the record already holds, so the slot comes to differ from the save
        // without the test having to know the fixture's amount.
        char_field::Gold.SetNumber(record, char_field::Gold.Number(record) + 1);
        PutRecord(bytes, slot, record);
    }
    test::TempDir dir_;
    fs::path save_ = dir_ / "save.lde";
    std::string save8_ = PathToUtf8(save_);
    std::vector<std::uint8_t> now_;
};

TEST_F(BackupsTest, ListsTheCopiesNewestFirstWithTheirTimeAndWhatDiffers) {
    // The slots are changed as 9 and then 3, but the listing must give them as 3, 9, in the order
    // of the table.
    const fs::path older = Copy({"20261217-023000"}, [](auto& b) {
        ChangeSlot(b, 9);
        ChangeSlot(b, 3);
    });
    // Has the same stamp as the copy before, with the number 2 behind it. Both show the same time,
    // and the higher number counts as newer, so this copy is listed first.
    const fs::path newer = Copy({"20261217-023000", 2}, [](auto& b) { b[5] ^= 0xFF; });  // outside the tables
    const fs::path oldest = Copy({"20251231-235959"}, [](auto& b) { SetFormationValue(b, 10, 77); });
    // One byte longer than the save. Its entry carries an error in place of the slots and the
    // formation, and the listing as a whole still exits with 0.
    const fs::path longer = Copy({"20240101-000000"}, [](auto& b) { b.push_back(0); });
    WriteAll(dir_ / "save.lde.bak", now_);  // not a copy's name
    WriteAll(dir_ / "other.lde.20261217-023000.bak", now_);

    Result r = Cli({"backups", save8_, "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto quoted = [](const fs::path& p) { return nlohmann::json(PathToUtf8(p)).dump(); };  // a Windows path's \ escaped
    EXPECT_EQ(
        r.out,
        "{\"backups\": ["
        "{\"file\": " +
            quoted(newer) +
            ", \"time\": \"2026-12-17T02:30:00\", \"slots\": [], \"formation\": false}, "
            "{\"file\": " +
            quoted(older) +
            ", \"time\": \"2026-12-17T02:30:00\", \"slots\": [3, 9], \"formation\": false}, "
            "{\"file\": " +
            quoted(oldest) +
            ", \"time\": \"2025-12-31T23:59:59\", \"slots\": [], \"formation\": true}, "
            "{\"file\": " +
            quoted(longer) + ", \"time\": \"2024-01-01T00:00:00\", \"error\": \"the two files differ in size\"}]}\n");

    // In plain form a copy without differences says so in words, instead of leaving its line
    // empty. Differing slots and a differing formation are named the same way as in the JSON.
    Result lines = Cli({"backups", save8_});
    ASSERT_EQ(lines.code, 0) << lines.err;
    EXPECT_EQ(lines.out, "2026-12-17T02:30:00 " + PathToUtf8(newer) + ": the same tables\n" + "2026-12-17T02:30:00 " +
                             PathToUtf8(older) + ": slots 3, 9\n" + "2025-12-31T23:59:59 " + PathToUtf8(oldest) +
                             ": the formation\n" + "2024-01-01T00:00:00 " + PathToUtf8(longer) +
                             ": the two files differ in size\n");
    EXPECT_EQ(ReadAll(save_), now_);
}

TEST_F(BackupsTest, NoCopiesIsAnEmptyListAndAMissingSaveOneLine) {
    // Having no copies is no failure: the JSON is still a complete object with an empty list, and
    // the plain form prints nothing.
    Result none = Cli({"backups", save8_, "--json"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "{\"backups\": []}\n");
    EXPECT_EQ(Cli({"backups", save8_}).out, "");
    const std::string missing = PathToUtf8(dir_ / "missing.lde");
    // A save that is missing and has no copies gives the one error line and exit code 1, where
    // diff would give 2. In these commands 2 is left to wrong calls, as the loop below checks.
    ExpectOneLine(Cli({"backups", missing}), 1, missing);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"backups"},
             {"backups", save8_, save8_},
             {"backups", save8_, "--slot"},
             {"backups", save8_, "--no-backup"}})
        EXPECT_EQ(Cli(args).code, 2) << args.size();
}

// A save cut short or gone: its copies are what the player needs, and are listed uncompared.
TEST_F(BackupsTest, TheCopiesOfASaveThatCannotBeReadAreListedAndTheSaveNamedAsTheFault) {
    const fs::path older = Copy({"20261216-120000"});
    const fs::path newer = Copy({"20261217-023000"});
    for (const std::string kind : {"short", "missing"}) {
        SCOPED_TRACE(kind);
        if (kind == "short") {
            // The formation is eleven values of four bytes, 44 in all, so the save ends one byte
            // short of a whole table.
            fs::resize_file(save_, FormationOffset + 43);
        } else {
            // The second pass removes the file that the first one shortened. The copies stay in
            // place throughout, so both passes expect the same listing.
            fs::remove(save_);
        }
        Result r = Cli({"backups", save8_, "--json"});
        // The copies go to standard output as usual, and the fault of the save shows only in the
        // exit code and in the single error line.
        EXPECT_EQ(r.code, 1);
        auto quoted = [](const fs::path& p) { return nlohmann::json(PathToUtf8(p)).dump(); };
        const std::string notCompared = "\"error\": \"not compared: the save cannot be read\"}";
        EXPECT_EQ(r.out,
                  "{\"backups\": [{\"file\": " + quoted(newer) + ", \"time\": \"2026-12-17T02:30:00\", " + notCompared +
                      ", {\"file\": " + quoted(older) + ", \"time\": \"2026-12-16T12:00:00\", " + notCompared + "]}\n");
        EXPECT_TRUE(r.err.starts_with("kova-cli: backups: " + save8_ + ": ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(BackupsOf(save_).size(), 2u);
    }
}

TEST_F(BackupsTest, RestoreWritesBackTheTablesKeepsEveryOtherByteAndCanBeUndone) {
    // The copy differs from the save in slots 3 and 200, in the formation and in two bytes outside
    // the tables. The first three must come back and the last two must not.
    const fs::path copy = Copy({"20261217-023000"}, [](auto& b) {
        ChangeSlot(b, 3);
        PutRecord(b, 200, PatternRecord(8));
        SetFormationValue(b, 0, -5);
        b[5] ^= 0xFF;  // outside the tables: stays as the save has it
        b.back() ^= 0xFF;
    });
    Result r = Cli({"restore", save8_, PathToUtf8(copy)});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "restored slots 3, 200 and the formation\n");

    // The expected save is built from the old one by taking the range from the first table's start
    // to SaveDataMinSize out of the copy. Bytes before and behind that range stay as they were in
    // the save.
    std::vector<std::uint8_t> expected = now_;
    const std::vector<std::uint8_t> copied = ReadAll(copy);
    std::copy(copied.begin() + static_cast<std::ptrdiff_t>(CharTableOffset),
              copied.begin() + static_cast<std::ptrdiff_t>(SaveDataMinSize),
              expected.begin() + static_cast<std::ptrdiff_t>(CharTableOffset));
    EXPECT_EQ(ReadAll(save_), expected);
    EXPECT_FALSE(fs::exists(JournalPath(save_)));
    // The state it replaced is kept as the newest copy, and restoring that undoes the restore.
    const std::vector<fs::path> copies = BackupsOf(save_);
    // One copy is the one restored from, the other was made by the restore. The undo below relies
    // on copies[0] being the new one, so that is settled first.
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_NE(copies[0], copy);
    EXPECT_EQ(ReadAll(copies[0]), now_);
    // Undoing names the same slots, since the same tables differ in the other direction. With
    // --no-backup it leaves no further copy, and the count stays at two.
    Result undo = Cli({"restore", "--no-backup", save8_, PathToUtf8(copies[0])});
    ASSERT_EQ(undo.code, 0) << undo.err;
    EXPECT_EQ(undo.out, "restored slots 3, 200 and the formation\n");
    EXPECT_EQ(ReadAll(save_), now_);
    EXPECT_EQ(BackupsOf(save_).size(), 2u);

    // The save already equals this copy, so the command succeeds without writing, and no backup is
    // made although none was declined.
    Result again = Cli({"restore", save8_, PathToUtf8(copies[0])});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, "nothing to restore: the tables are the same\n");
    EXPECT_EQ(BackupsOf(save_).size(), 2u) << "no write, no copy";
}

// The copy restored from holds the game's bytes the restore does not write back: the copy the
// restore makes never prunes it, also when it is the oldest and named through another folder.
TEST_F(BackupsTest, TheCopyRestoredFromOutlivesThePruningOfTheCopyTheRestoreMakes) {
    // Only this copy differs from the save. The nine that follow, stamped 20260101 to 20260109,
    // are there to bring the number to ten, the most that pruning by age keeps.
    const fs::path oldest = Copy({"20250101-000000"}, [](auto& b) { ChangeSlot(b, 3); });
    for (int day = 1; day <= 9; ++day) Copy({"2026010" + std::to_string(day) + "-000000"});
    ASSERT_EQ(BackupsOf(save_).size(), 10u);
    fs::create_directory(dir_ / "sub");
    // Leads to the same file through sub and back, so the path is spelled differently from the one
    // found beside the save. Comparing the two as text would miss that they are one file.
    const fs::path roundabout = dir_ / "sub" / ".." / oldest.filename();

    Result r = Cli({"restore", save8_, PathToUtf8(roundabout)});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "restored slot 3\n");
    EXPECT_TRUE(fs::exists(oldest));
    const std::vector<fs::path> copies = BackupsOf(save_);
    // The restore adds an eleventh copy, and keeping ten by age alone would drop the oldest. It is
    // spared because it is the one being read, which leaves eleven.
    ASSERT_EQ(copies.size(), 11u) << "ten kept by age, and the one restored from";
    EXPECT_EQ(ReadAll(copies[0]), now_);
    EXPECT_EQ(copies[10], oldest);

    // Once no restore reads it, it goes like any old copy.
    Result set = Cli({"set", save8_, "3", "Gold=1"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_FALSE(fs::exists(oldest));
    EXPECT_EQ(BackupsOf(save_).size(), 10u);
}

TEST_F(BackupsTest, RestoreRefusesAMissingShortOrOtherSizedCopyAndWritesNothing) {
    const fs::path missing = dir_ / "missing.bak";
    // All three copies change slot 3 as well, so a restore that went ahead in spite of the size
    // would show in the save. This one is too short to hold the tables; the next two are off by a
    // single byte from the save's size.
    const fs::path shortCopy = Copy({"20261217-023000"}, [](auto& b) {
        ChangeSlot(b, 3);
        b.resize(SaveDataMinSize - 1);
    });
    const fs::path longer = Copy({"20261217-023001"}, [](auto& b) {
        ChangeSlot(b, 3);
        b.push_back(0);
    });
    const fs::path shorter = Copy({"20261217-023002"}, [](auto& b) {
        ChangeSlot(b, 3);
        b.pop_back();
    });
    for (const fs::path& copy : {missing, shortCopy, longer, shorter}) {
        SCOPED_TRACE(copy.string());
        ExpectOneLine(Cli({"restore", save8_, PathToUtf8(copy)}), 1, PathToUtf8(copy));
    }
    // The save is missing here, and the line must name it and not the copy, although that copy was
    // refused above.
    ExpectOneLine(Cli({"restore", PathToUtf8(dir_ / "no.lde"), PathToUtf8(longer)}), 1, PathToUtf8(dir_ / "no.lde"));
    EXPECT_EQ(ReadAll(save_), now_);
    // The three are the copies this test laid down itself. A backup made before the refusal would
    // be a fourth.
    EXPECT_EQ(BackupsOf(save_).size(), 3u) << "no copy of the save made";
    EXPECT_FALSE(fs::exists(JournalPath(save_)));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"restore", save8_}, {"restore", save8_, PathToUtf8(longer), "extra"}})
        EXPECT_EQ(Cli(args).code, 2);
}

// A full disk stops the second slot's write: the restore fails and no slot is written.
TEST_F(BackupsTest, ARestoreThatMeetsAFullDiskWritesNothing) {
    KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    // The two slots lie on either side of the size limit set below, so the write of one could
    // succeed before the other fails.
    const fs::path copy = Copy({"20261217-023000"}, [](auto& b) {
        ChangeSlot(b, 3);
        ChangeSlot(b, 200);
    });
    Result r;
    {
        // The limit sits at the offset of slot 100 and is confined to this block, so the checks
        // and commands that follow run without it. The command goes without a backup, because a
        // copy of the whole save would itself run past the limit before any slot is written.
        test::FileSizeLimit limit(static_cast<rlim_t>(SlotOffset(100)));  // slot 3 fits, slot 200 does not
        r = Cli({"restore", "--no-backup", save8_, PathToUtf8(copy)});
    }
    ExpectOneLine(r, 1, save8_);
    // Wholly old, now and after the next open.
    EXPECT_EQ(ReadAll(save_), now_);
    // Runs another command that opens the save, in case something left from the failed restore
    // would be applied on opening. The bytes are compared once more afterwards for that reason.
    EXPECT_EQ(Cli({"backups", save8_}).code, 0);
    EXPECT_EQ(ReadAll(save_), now_);
    EXPECT_FALSE(fs::exists(JournalPath(save_)));
}

}  // namespace
}  // namespace kova
