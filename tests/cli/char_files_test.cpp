// export, import and profile: a slot to a character file and back, and a file's profile.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "formats/char_field_table.h"
#include "formats/character_file.h"
#include "support/file_size_limit.h"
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
using test::ExpectOneFailureLine;
using test::ExpectUsageErrors;
using test::ForeignLock;
using test::Keys;
using test::PatternBytes;
using test::PatternRecord;
using test::PutRecord;
using test::ReadAll;
using test::SaveFixture;
using test::Word16At;
using test::WriteAll;
using Result = test::CliResult;

// A record that tells its slot: SlotNo 5, named ミレーユ, varied bytes elsewhere.
CharRecord Slot5Record() {
    // The pattern has to come first: the setters after it overwrite their own fields and leave the
    // rest varied, so a byte lost or moved on its way through a file shows up in a comparison.
    // Tests call this again for the expected value, which works because the same seed gives the
    // same bytes.
    CharRecord r = PatternRecord(5);
    r.SetSlotNo(5);
    char_field::Status.SetNumber(r, 1);
    r.SetName(Cp932("ミレーユ"));
    return r;
}

// Slot 9 is occupied as well, which gives import a record to write over and gives the whole-file
// comparisons a neighbour that would betray a stray write.
std::vector<std::uint8_t> SaveWithSlot5() {
    std::vector<std::uint8_t> bytes = SaveFixture({{9, "nine"}});
    PutRecord(bytes, 5, Slot5Record());
    return bytes;
}

// The record comes first and the profile follows without a gap, 6464 bytes in all. ProfileIn takes
// such a file apart at the same border.
std::vector<std::uint8_t> ChrBytes(const CharRecord& record, const ProfileBlock& profile) {
    std::vector<std::uint8_t> bytes(record.bytes().begin(), record.bytes().end());
    bytes.insert(bytes.end(), profile.bytes().begin(), profile.bytes().end());
    return bytes;
}

// The caller has to check the length first, since a file below CharacterFileSize would send the
// iterators past its end. Bytes behind that size are ignored.
ProfileBlock ProfileIn(const std::vector<std::uint8_t>& file) {
    ProfileBlock profile;
    std::copy(file.begin() + CharRecord::Size, file.begin() + CharacterFileSize, profile.bytes().begin());
    return profile;
}

using test::PrintTo;

// One export call and what its profile must hold. The options are appended behind the operands as
// they stand; the texts are turned into CP932 only when compared, so that a case can be written in
// UTF-8.
struct ExportCase {
    const char* name;
    std::vector<std::string> options;
    std::string author, comment;  // as stored, UTF-8
    // The 16-bit word expected at offset 2 of the profile: 1 by default, 0 with --no-dope.
    std::uint16_t dope;
};

class CliExportTest : public CliTest, public ::testing::WithParamInterface<ExportCase> {};

// The file is taken apart rather than compared whole, because the date in it is not known
// beforehand: the record must equal Slot5Record byte for byte, the profile is read field by field,
// and of the date only its presence is checked.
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
    // This stops the test on a wrong length, because the slices below reach up to byte 6464.
    ASSERT_EQ(bytes.size(), 6464u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + CharRecord::Size, Slot5Record().bytes().begin()));
    const ProfileBlock profile = ProfileIn(bytes);
    EXPECT_EQ(profile.CharName(), Cp932("ミレーユ"));
    EXPECT_EQ(profile.Author(), Cp932(c.author));
    EXPECT_EQ(profile.Comment(), Cp932(c.comment));
    EXPECT_EQ(Word16At(profile, 2), c.dope);
    EXPECT_EQ(Word16At(profile, 0), 0) << "ReadOnly";
    EXPECT_FALSE(profile.Date().empty());
    EXPECT_EQ(ReadAll(save), original);
}

// In the last case "a" takes one byte and each 作 two in CP932: fifteen of them make 1 + 30 = 31
// bytes, and a sixteenth would make 33. The cut therefore leaves 31 bytes and no half character.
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

// Export replaces the first 6464 bytes of an existing file and does not truncate it. Of the 8000
// old bytes the last 1536 must be the ones that stood there before.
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
    // Both targets meet a limit of 3000 bytes, less than half of the 6464 to be written, so the
    // write stops in the middle: once with no file there before, once over a file that must
    // survive whole.
    for (const fs::path& out : {fresh, longer}) {
        SCOPED_TRACE(out.string());
        Result r;
        {
            // The limit covers the command alone; the block ends it before the checks.
            test::FileSizeLimit limit(3000);
            r = Cli({"export", save, "5", out.string()});
        }
        ExpectOneFailureLine(r, out.string());
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(ReadAll(longer), old);
    // Listing the whole folder catches a temporary under whatever name it has. The names are
    // sorted because directory_iterator promises no order.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir_.path())) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{"long.chr", fs::path(save).filename()}));
}

// The second spelling puts a "." into the path, so comparing the two arguments as text would not
// tell that they are one file. The message must name the path as it was typed.
TEST_F(CliTest, ExportRefusesToWriteOverTheSaveItself) {
    const std::vector<std::uint8_t> original = SaveWithSlot5();
    const std::string save = Save(original);
    for (const std::string& out : {save, (dir_ / "." / "save.lde").string()}) {
        SCOPED_TRACE(out);
        Result r = Cli({"export", save, "5", out});
        ExpectOneFailureLine(r, out);
        EXPECT_EQ(ReadAll(save), original);
    }
}

// The record arrives with slot number 77 and lands in the occupied slot 9, so the number must be
// rewritten to 9 while its other bytes stay as they are in the file. Comparing the whole save
// shows that nothing else moved.
TEST_F(CliTest, ImportWritesTheRecordIntoTheSlotUnderItsNumberAndNothingElse) {
    const std::vector<std::uint8_t> original = SaveWithSlot5();
    const std::string save = Save(original);
    CharRecord record = PatternRecord(70);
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

// One byte short, 6463 instead of 6464, is already enough for a refusal, and it must come before
// the save is touched.
TEST_F(CliTest, ImportRefusesAShortCharacterFile) {
    const std::vector<std::uint8_t> original = SaveWithSlot5();
    const std::string save = Save(original);
    std::vector<std::uint8_t> chr = ChrBytes(PatternRecord(71), ProfileBlock{});
    chr.pop_back();
    const fs::path in = dir_ / "short.chr";
    WriteAll(in, chr);
    ExpectOneFailureLine(Cli({"import", save, "9", in.string()}), in.string());
    EXPECT_EQ(ReadAll(save), original);
}

struct ProfileCase {
    const char* name;
    std::uint16_t dope;
    // The boolean that the JSON must show for the word in dope.
    bool set;
};

class CliProfileTest : public CliTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(CliProfileTest, ProfilePrintsTheBlockAndTheRecordsNameAsJson) {
    ProfileBlock profile;
    // The block is filled with varied bytes before the setters run, so each text must end where
    // its own field says it does and cannot lean on zeros behind it.
    std::vector<std::uint8_t> pattern = PatternBytes(ProfileBlock::Size, 72);
    std::copy(pattern.begin(), pattern.end(), profile.bytes().begin());
    // This differs from the record's own name, ミレーユ, so that CharName and Name cannot be taken
    // from the same place unnoticed.
    profile.SetCharName(Cp932("ヨシノ"));
    profile.SetAuthor(Cp932("作者"));
    profile.SetComment(Cp932("一行目\r\n二行目"));
    profile.SetDate("2001/02/03 4:05:06");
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
    const struct {
        std::vector<std::string> args;
        // The text that stderr must contain. For the last case it is only the folder, the part of
        // the path that does not exist.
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
    // A failed call must not leave an empty output file or create the save it was asked to open.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(missingSave));

    {
        ForeignLock lock(save);
        ExpectOneFailureLine(Cli({"export", save, "5", out}), save);
        ExpectOneFailureLine(Cli({"import", save, "5", chr.string()}), save);
    }
    {
        // The character file is locked in each of its roles: as the source of import, as the input
        // of profile and as the target of export.
        ForeignLock lock(chr);
        ExpectOneFailureLine(Cli({"import", save, "5", chr.string()}), chr.string());
        ExpectOneFailureLine(Cli({"profile", chr.string()}), chr.string());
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
    // Each call breaks one rule: an operand too few or too many, a slot outside 0 to 255, an
    // option without its value, or an unknown option.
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
        // These four bytes are valid UTF-8 for one character beyond Shift-JIS, so the call has the
        // right form and only the text is at fault. That is why the usage is left out although the
        // exit code is still 2.
        Result r = Cli({"export", save, "5", out, option, "\xF0\x9F\x98\x80"});
        EXPECT_EQ(r.code, 2) << option;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find("usage: kova-cli"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ReadAll(save), saveBytes);
}

}  // namespace
}  // namespace kova
