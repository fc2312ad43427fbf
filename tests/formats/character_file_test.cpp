/*
 * Checks the 6464-byte character file, a 6104-byte record followed by a 360-byte profile, from the
 * layout of the profile's fields up to exports broken off midway. Seeded patterns fill records,
 * profiles and old files, so a stray or lost byte shows up when whole blocks are compared. The
 * file tests write into a temporary folder and compare the bytes on disk with `FileBytes`, after
 * zeroing the read-only word that an export clears. The fault tests first count the changes of one
 * complete export, then repeat it with a failure or a process end at each of them, restoring the
 * target before every round.
 */
#include "formats/character_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::ForeignLock;
using test::PatternBytes;
using test::PatternRecord;
using test::ReadAll;
using test::TempDir;
using test::Word16At;
using test::WriteAll;

// Fills the whole block, flags, length bytes and reserved byte included, so its read-only word may
// hold anything. The same seed gives the same block again, which lets tests compare against a
// second call instead of keeping a copy.
ProfileBlock PatternProfile(std::uint32_t seed) {
    ProfileBlock profile;
    std::vector<std::uint8_t> bytes = PatternBytes(ProfileBlock::Size, seed);
    std::copy(bytes.begin(), bytes.end(), profile.bytes().begin());
    return profile;
}

// Joins the two blocks as they are, read-only word included. A test that expects the result of an
// export must therefore zero bytes 6104 and 6105 itself, which are bytes 0 and 1 of the profile
// behind the 6104-byte record.
std::vector<std::uint8_t> FileBytes(const CharRecord& record, const ProfileBlock& profile) {
    std::vector<std::uint8_t> bytes(record.bytes().begin(), record.bytes().end());
    bytes.insert(bytes.end(), profile.bytes().begin(), profile.bytes().end());
    return bytes;
}

// Texts of different lengths, 1 to 4, make each length byte distinct, so two swapped fields could
// not pass. The flags are 16-bit words with the low byte first, hence 1 then 0. Byte 359 belongs
// to no field and stays 0 in a fresh block.
TEST(ProfileBlockTest, FieldsLieAtTheirOffsets) {
    EXPECT_EQ(CharacterFileSize, 6464u);
    ProfileBlock profile;
    profile.SetCharName("N");
    profile.SetAuthor("AU");
    profile.SetComment("COM");
    profile.SetDate("DATE");
    profile.SetDope(true);
    profile.SetReadOnly(true);
    const auto& b = profile.bytes();
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(b[5], 'N');
    EXPECT_EQ(b[37], 2);
    EXPECT_EQ(b[38], 'A');
    EXPECT_EQ(b[70], 3);
    EXPECT_EQ(b[71], 'C');
    EXPECT_EQ(b[326], 4);
    EXPECT_EQ(b[327], 'D');
    EXPECT_EQ(b[359], 0);
}

// `offset` is the place of the length byte, with the text starting one byte later. `max` counts
// text bytes only, so a field takes up max + 1 bytes. The accessors are member pointers, which
// lets one test body serve all the fields.
struct CountedCase {
    const char* field;
    std::size_t offset, max;
    std::string (ProfileBlock::*get)() const;
    void (ProfileBlock::*set)(std::string_view);
};

// googletest finds this by argument-dependent lookup and prints the field's name instead of the
// raw bytes of the struct.
void PrintTo(const CountedCase& c, std::ostream* os) { *os << c.field; }

class ProfileTextTest : public ::testing::TestWithParam<CountedCase> {};

// Three texts are stored one after another in the same block, and the later checks rely on what
// the earlier ones left behind. The block starts as a pattern so that a write outside the field
// can be seen.
TEST_P(ProfileTextTest, StoresALengthByteAndCutsAtTheFieldsCapacity) {
    const CountedCase& c = GetParam();
    const ProfileBlock before = PatternProfile(3);
    ProfileBlock profile = before;
    (profile.*c.set)(std::string(c.max, 'x'));
    EXPECT_EQ(profile.bytes()[c.offset], c.max);
    EXPECT_EQ((profile.*c.get)(), std::string(c.max, 'x'));

    // a longer text is cut at the last whole character that fits: no lead byte stands alone
    std::string wide = "a";  // the double-byte characters start at odd positions
    while (wide.size() < c.max + 10) wide += "\x83\x41";
    (profile.*c.set)(wide);
    // `wide` is one single byte followed by pairs, so it can only be cut cleanly at odd lengths. A
    // field of 32 keeps 1 + 15 * 2 = 31 bytes, since the 32nd would be a lone lead byte; the
    // comment field of 255 is odd already and keeps all of them.
    const std::size_t kept = c.max % 2 == 0 ? c.max - 1 : c.max;
    EXPECT_EQ(profile.bytes()[c.offset], kept);
    EXPECT_EQ((profile.*c.get)(), wide.substr(0, kept));
    // The text starts at offset + 1, so offset + kept is its last byte, which must be the second
    // half of a pair.
    EXPECT_EQ(profile.bytes()[c.offset + kept], 0x41);
    // Bytes up to offset + max belong to the field and are left out here, even the one a shortened
    // text does not reach.
    for (std::size_t i = 0; i < ProfileBlock::Size; ++i) {
        if (i < c.offset || i > c.offset + c.max) {
            EXPECT_EQ(profile.bytes()[i], before.bytes()[i]) << "byte " << i;
        }
    }

    // a shorter text writes only its length byte and its bytes
    (profile.*c.set)("ab");
    EXPECT_EQ((profile.*c.get)(), "ab");
    // "ab" fills offset + 1 and offset + 2. The next byte still holds the third byte of the long
    // text, so the setter must not clear the rest of the field.
    EXPECT_EQ(profile.bytes()[c.offset + 3], static_cast<std::uint8_t>(wide[2]));  // the earlier bytes stay
}

// The fields follow each other without gaps: 4 + 1 + 32 = 37, 37 + 33 = 70, 70 + 256 = 326, and
// 326 + 33 = 359 is the reserved byte.
INSTANTIATE_TEST_SUITE_P(
    Fields, ProfileTextTest,
    ::testing::Values(CountedCase{"CharName", 4, 32, &ProfileBlock::CharName, &ProfileBlock::SetCharName},
                      CountedCase{"Author", 37, 32, &ProfileBlock::Author, &ProfileBlock::SetAuthor},
                      CountedCase{"Comment", 70, 255, &ProfileBlock::Comment, &ProfileBlock::SetComment},
                      CountedCase{"Date", 326, 32, &ProfileBlock::Date, &ProfileBlock::SetDate}),
    [](const ::testing::TestParamInfo<CountedCase>& p) { return std::string(p.param.field); });

TEST(ProfileBlockTest, OnlyTheLowBytesOfReadOnlyAndDopeCount) {
    // 0x0100 and 0xFF00 have a low byte of 0 and read as false although the word is not zero,
    // while 0x0002 shows that any bit of the low byte is enough.
    const struct {
        std::uint16_t word;
        bool set;
    } cases[] = {{0x0000, false}, {0x0001, true}, {0x0002, true}, {0x0100, false}, {0xFF00, false}, {0x01FF, true}};
    for (const auto& c : cases) {
        ProfileBlock profile;
        profile.SetUInt16At(0, c.word);
        profile.SetUInt16At(2, c.word);
        EXPECT_EQ(profile.ReadOnly(), c.set) << c.word;
        EXPECT_EQ(profile.Dope(), c.set) << c.word;
    }
}

TEST(PrepareProfileTest, TakesTheNameAndDateAndSetsDopeAndReadOnlyAsWholeWords) {
    CharRecord record = PatternRecord(1);
    record.SetName("ABCDEFGHIJKLMNOPQ");  // 17 bytes, no terminator
    // The name takes bytes 8 to 24 of the record and fills them here, so the title follows without
    // a zero between. Copying up to a terminator would carry the T into the profile and give a
    // length of 18.
    record.bytes()[25] = 'T';             // the title's first byte
    ProfileBlock profile = PatternProfile(2);
    profile.SetAuthor("author");
    profile.SetComment("comment\r\nline");
    // Both words start with a value that a write to the low byte alone would leave wrong: 0xFFFF
    // would become 0xFF00 instead of 0, and 0x0100 would become 0x0101 instead of 1.
    profile.SetUInt16At(0, 0xFFFF);
    profile.SetUInt16At(2, 0x0100);
    const ProfileBlock before = profile;

    PrepareProfile(record, "2026/01/02 3:04:05", profile);
    EXPECT_EQ(profile.CharName(), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(profile.bytes()[4], 17);
    EXPECT_EQ(profile.Date(), "2026/01/02 3:04:05");
    EXPECT_EQ(Word16At(profile, 0), 0);
    EXPECT_EQ(Word16At(profile, 2), 1);
    // Author and comment are the user's texts and have to survive the preparation, as does the
    // reserved byte.
    EXPECT_EQ(profile.Author(), "author");
    EXPECT_EQ(profile.Comment(), "comment\r\nline");
    EXPECT_EQ(profile.bytes()[359], before.bytes()[359]);

    // an empty name gives a length byte of 0; a long date is cut after 32 bytes
    record.bytes()[8] = 0;
    PrepareProfile(record, std::string(40, '9'), profile);
    EXPECT_EQ(profile.bytes()[4], 0);
    EXPECT_EQ(profile.CharName(), "");
    EXPECT_EQ(profile.Date(), std::string(32, '9'));
}

TEST(DateTimeTextTest, IsTheShortDateThenABlankAndTheLongTimeUnlessMidnight) {
    // Midnight comes as a flag beside the text, since the same moment is spelled 0:00:00 or
    // 00:00:00 depending on the format. One second later the time is shown again.
    const struct {
        DateTimeParts parts;
        const char* text;
    } cases[] = {
        {{"2026/12/16", "12:34:56", false}, "2026/12/16 12:34:56"},
        {{"2026/12/16", "0:00:01", false}, "2026/12/16 0:00:01"},
        {{"2026/12/16", "0:00:00", true}, "2026/12/16"},
        {{"16.12.2026", "00:00:00", true}, "16.12.2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeText(c.parts), c.text) << c.parts.longTime;
}

// ---- files ----

class CharacterFileTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so no test sees the files of another.
    TempDir dir_;
};

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// Tests use it to notice temporaries left beside the target.
std::vector<std::string> FilesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CharacterFileTest, WriteCreatesAFileOfTheRecordAndTheProfile) {
    const fs::path path = dir_ / "new.chr";
    const CharRecord record = PatternRecord(10);
    ProfileBlock profile = PatternProfile(11);
    profile.SetReadOnly(true);
    const ProfileBlock before = profile;
    ASSERT_EQ(WriteCharacterFile(path, record, profile), FileError::None);

    const std::vector<std::uint8_t> bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 6464u);
    std::vector<std::uint8_t> expected = FileBytes(record, profile);
    // The profile goes in with its read-only flag set, yet the file must hold 0 there. The check
    // on `profile` below shows that the clearing is done on the way out and not in the caller's
    // block.
    expected[6104] = 0;
    expected[6105] = 0;
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(profile, before);  // the block in memory keeps its flag
    // Taking the lock fails if the export still holds the file, so this shows that it was let go.
    EXPECT_NO_THROW(ForeignLock lock(path));
}

TEST_F(CharacterFileTest, TheReadOnlyWordIsAlwaysWrittenAsZero) {
    // 0x0100 and 0xFFFF have bits in the high byte, so clearing only the low byte would not be
    // enough. Each word gets its own file name and thus a new file.
    for (std::uint16_t word :
         {std::uint16_t{0x0000}, std::uint16_t{0x0001}, std::uint16_t{0x0100}, std::uint16_t{0xFFFF}}) {
        const fs::path path = dir_ / ("flag" + std::to_string(word) + ".chr");
        ProfileBlock profile = PatternProfile(12);
        profile.SetUInt16At(0, word);
        ASSERT_EQ(WriteCharacterFile(path, PatternRecord(13), profile), FileError::None);
        const std::vector<std::uint8_t> bytes = ReadAll(path);
        EXPECT_EQ(bytes[6104], 0) << word;
        EXPECT_EQ(bytes[6105], 0) << word;
    }
}

TEST_F(CharacterFileTest, WritingOverAnExistingFileKeepsItsLengthAndTail) {
    const CharRecord record = PatternRecord(20);
    // Targets of 0 and 100 bytes grow to 6464, one of 6464 has no tail, and 6465 leaves a tail of
    // a single byte.
    const ProfileBlock profile = PatternProfile(21);
    // The last: a tail longer than one piece of the copy.
    for (std::size_t length : {std::size_t{0}, std::size_t{100}, std::size_t{6464}, std::size_t{6465},
                               std::size_t{10000}, std::size_t{6464 + (1 << 20) + 300}}) {
        SCOPED_TRACE(length);
        const fs::path path = dir_ / "over.chr";
        const std::vector<std::uint8_t> old = PatternBytes(length, 22);
        WriteAll(path, old);
        ASSERT_EQ(WriteCharacterFile(path, record, profile), FileError::None);
        std::vector<std::uint8_t> expected = FileBytes(record, profile);
        expected[6104] = expected[6105] = 0;
        // Only the first 6464 bytes are replaced. A target of 10000 bytes keeps its last 3536, so
        // the export must not truncate. The size check also keeps `old.begin() + 6464` inside the
        // vector for shorter targets.
        if (old.size() > expected.size()) expected.insert(expected.end(), old.begin() + 6464, old.end());
        EXPECT_EQ(ReadAll(path), expected);
        EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"over.chr"}) << "no temporary left";
    }
}

TEST_F(CharacterFileTest, ReadTakesRecordAndProfileAndMarksTheProfileReadOnly) {
    const fs::path path = dir_ / "in.chr";
    const CharRecord record = PatternRecord(30);
    ProfileBlock profile = PatternProfile(31);
    profile.SetUInt16At(0, 0x0100);  // whatever the file holds
    std::vector<std::uint8_t> bytes = FileBytes(record, profile);
    bytes.resize(7000, 0xEE);  // a longer file is read in its first 6464 bytes
    WriteAll(path, bytes);

    // Both blocks start with other patterns than the file's, so a part that the read left unfilled
    // would differ.
    CharRecord readRecord = PatternRecord(1);
    ProfileBlock readProfile = PatternProfile(2);
    ASSERT_EQ(ReadCharacterFile(path, readRecord, readProfile), FileError::None);
    EXPECT_EQ(readRecord, record);
    // The file holds 0x0100 here, whose low byte reads as not set. The read replaces the whole
    // word by 1, in memory only: the file's own bytes are compared again below.
    EXPECT_EQ(Word16At(readProfile, 0), 1);
    EXPECT_TRUE(readProfile.ReadOnly());
    ProfileBlock expected = profile;
    expected.SetUInt16At(0, 1);
    EXPECT_EQ(readProfile, expected);  // the reserved byte included
    EXPECT_EQ(ReadAll(path), bytes);
    EXPECT_NO_THROW(ForeignLock lock(path));
}

TEST_F(CharacterFileTest, DopeInAFileCountsByItsLowByte) {
    const struct {
        std::uint16_t word;
        bool set;
    } cases[] = {{0x0000, false}, {0x0001, true}, {0x0002, true}, {0x0100, false}};
    for (const auto& c : cases) {
        const fs::path path = dir_ / "dope.chr";
        ProfileBlock profile = PatternProfile(40);
        profile.SetUInt16At(2, c.word);
        WriteAll(path, FileBytes(PatternRecord(41), profile));
        CharRecord record;
        ProfileBlock read;
        ASSERT_EQ(ReadCharacterFile(path, record, read), FileError::None);
        EXPECT_EQ(read.Dope(), c.set) << c.word;
    }
}

TEST_F(CharacterFileTest, WriteThenReadGivesTheSameRecordAndTexts) {
    const fs::path path = dir_ / "round.chr";
    CharRecord record = PatternRecord(50);
    record.SetName("\x83\x8C\x83\x49\x83\x93");
    ProfileBlock profile;
    profile.SetAuthor("\x83\x41\x83\x43");
    profile.SetComment("one\r\ntwo");
    // Must run before the write, as it brings the record's name and the date into the profile and
    // sets the dope word that is checked after reading.
    PrepareProfile(record, "2026/12/16", profile);
    ASSERT_EQ(WriteCharacterFile(path, record, profile), FileError::None);

    CharRecord readRecord;
    ProfileBlock readProfile;
    ASSERT_EQ(ReadCharacterFile(path, readRecord, readProfile), FileError::None);
    EXPECT_EQ(readRecord, record);
    EXPECT_EQ(readProfile.CharName(), "\x83\x8C\x83\x49\x83\x93");
    EXPECT_EQ(readProfile.Author(), "\x83\x41\x83\x43");
    EXPECT_EQ(readProfile.Comment(), "one\r\ntwo");
    EXPECT_EQ(readProfile.Date(), "2026/12/16");
    EXPECT_TRUE(readProfile.Dope());
    // The export wrote 0 for this word, so the true value comes from the read and not from the
    // file.
    EXPECT_TRUE(readProfile.ReadOnly());
}

TEST_F(CharacterFileTest, AShortFileIsRefusedAndChangesNothing) {
    // The lengths sit at the borders: 6103 is one byte short of the record, 6104 holds the record
    // and no profile, and 6463 lacks only the last byte. Even with a complete record on disk the
    // caller's record must stay as it was, so nothing may be handed over before the full length is
    // known.
    for (std::size_t length :
         {std::size_t{0}, std::size_t{1}, std::size_t{6103}, std::size_t{6104}, std::size_t{6463}}) {
        SCOPED_TRACE(length);
        const fs::path path = dir_ / "short.chr";
        const std::vector<std::uint8_t> bytes = PatternBytes(length, 60);
        WriteAll(path, bytes);
        CharRecord record = PatternRecord(61);
        ProfileBlock profile = PatternProfile(62);
        EXPECT_EQ(ReadCharacterFile(path, record, profile), FileError::TooShort);
        EXPECT_EQ(record, PatternRecord(61));
        EXPECT_EQ(profile, PatternProfile(62));
        EXPECT_EQ(ReadAll(path), bytes);
    }
}

TEST_F(CharacterFileTest, FailedOpensChangeNothing) {
    const fs::path locked = dir_ / "locked.chr";
    const std::vector<std::uint8_t> bytes = PatternBytes(6464, 70);
    WriteAll(locked, bytes);
    fs::create_directory(dir_ / "folder.chr");
    {
        // The lock lives until the end of this block, which is why the locked file is compared
        // only afterwards.
        ForeignLock lock(locked);
        const struct {
            // The expected results differ for a missing file alone: reading reports it, while
            // writing would create it. The None there only makes the loop skip the write.
            fs::path path;
            FileError read, write;
        } cases[] = {{locked, FileError::InUse, FileError::InUse},
                     {dir_ / "missing.chr", FileError::Missing, FileError::None},  // writing creates it
                     {dir_ / "no-such-folder" / "x.chr", FileError::Missing, FileError::Missing},
                     {dir_ / "folder.chr", FileError::NotAFile, FileError::NotAFile},
#ifdef _WIN32
                     // devices: an export there would write into nothing, or wait on the console
                     {"NUL", FileError::NotAFile, FileError::NotAFile},
                     {"CON", FileError::NotAFile, FileError::NotAFile},
                     {dir_ / "NUL", FileError::NotAFile, FileError::NotAFile},
#endif
                     {fs::path(), FileError::NoPath, FileError::NoPath}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.string());
            CharRecord record = PatternRecord(71);
            ProfileBlock profile = PatternProfile(72);
            // The read comes first, and the checks after it prove that record and profile are
            // untouched before they are passed on to the write.
            EXPECT_EQ(ReadCharacterFile(c.path, record, profile), c.read);
            EXPECT_EQ(record, PatternRecord(71));
            EXPECT_EQ(profile, PatternProfile(72));
            if (c.write != FileError::None) {
                EXPECT_EQ(WriteCharacterFile(c.path, record, profile), c.write);
            }
        }
    }
    EXPECT_EQ(ReadAll(locked), bytes);  // once let go: on Windows nobody else may read it meanwhile
    // An export may create a file but not the folder it lies in.
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.chr"));
}

#ifndef _WIN32
TEST_F(CharacterFileTest, AFileReplacedKeepsItsPermissionsAndALinkKeepsNamingIt) {
    const fs::path file = dir_ / "real.chr", link = dir_ / "link.chr";
    WriteAll(file, PatternBytes(7000, 80));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link's target is relative, so it has to be resolved from the link's own folder. Renaming
    // a temporary onto the link itself would replace the link by a plain file and leave real.chr
    // with its old content.
    fs::create_symlink("real.chr", link);
    const CharRecord record = PatternRecord(81);
    const ProfileBlock profile = PatternProfile(82);
    ASSERT_EQ(WriteCharacterFile(link, record, profile), FileError::None);

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real.chr");
    std::vector<std::uint8_t> expected = FileBytes(record, profile);
    expected[6104] = expected[6105] = 0;
    const std::vector<std::uint8_t> old = PatternBytes(7000, 80);
    expected.insert(expected.end(), old.begin() + 6464, old.end());
    EXPECT_EQ(ReadAll(file), expected);
    // A replacement file starts with permissions of its own, so those of the old file have to be
    // carried over to it.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"link.chr", "real.chr"}));
}
#endif

// ---- all or nothing ----

// The target before the export: none, shorter than a character file, or longer (its tail
// copied in two pieces).
struct TargetCase {
    const char* name;
    std::optional<std::size_t> length;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

const TargetCase kTargetCases[] = {
    {"New", std::nullopt},
    {"Shorter", 100},
    {"Longer", 6464 + (1 << 20) + 300},
};

// The parameter comes in through WithParamInterface because CharacterFileTest already derives from
// ::testing::Test; TestWithParam would add a second Test base.
class CharacterFileFaultTest : public CharacterFileTest, public ::testing::WithParamInterface<TargetCase> {
protected:
    void SetUp() override {
        // Comes first so that a child process carries out its task before the counting run below
        // could touch the target. `EndAt` needs only path_, record_ and profile_, which are set by
        // their initializers by then.
        test::PerformIfChild([this](const test::ChildTask& task) { EndAt(task.at); });
        if (GetParam().length) old_ = PatternBytes(*GetParam().length, 90);
        expected_ = FileBytes(record_, profile_);
        expected_[6104] = expected_[6105] = 0;
        if (old_ && old_->size() > 6464) expected_.insert(expected_.end(), old_->begin() + 6464, old_->end());
        // The changes an export makes, counted on a run that goes through.
        Restore();
        // A plan without an action lets the export go through and only counts. The loops of the
        // tests take their range from this number, so they follow when an export gains or loses a
        // step.
        FaultPlan counter;
        ASSERT_EQ(WriteCharacterFile(path_, record_, profile_, &counter), FileError::None);
        ASSERT_EQ(ReadAll(path_), expected_);
        changes_ = counter.Changes();
        ASSERT_GE(changes_, 4);  // at least a write, the flush, the rename and the folder's flush
    }
    // Needed before every round, since a finished export leaves the new content behind. The error
    // code overload keeps a missing target from throwing. A temporary is not removed here, so one
    // left by a failed export stays visible to `FilesIn`.
    void Restore() {
        std::error_code ignored;
        fs::remove(path_, ignored);
        if (old_) WriteAll(path_, *old_);
    }
    // The export, ended at its change `at` as a kill would end it.
    void EndAt(int at) {
        FaultPlan plan(FaultPlan::Action::EndProcess, at);
        WriteCharacterFile(path_, record_, profile_, &plan);
    }
    // The target is as it was before the export (absent when there was none).
    bool AsItWas() const { return old_ ? fs::exists(path_) && ReadAll(path_) == *old_ : !fs::exists(path_); }

    const fs::path path_ = dir_ / "out.chr";
    const CharRecord record_ = PatternRecord(91);
    const ProfileBlock profile_ = PatternProfile(92);
    std::optional<std::vector<std::uint8_t>> old_;
    std::vector<std::uint8_t> expected_;
    // Number of changes in one complete export of this target; changes are numbered from 1, so
    // this is also the number of the last one.
    int changes_ = 0;
};

TEST_P(CharacterFileFaultTest, AFailureAtAnyChangeLeavesTheFileWholeAndNoTemporary) {
    for (int at = 1; at <= changes_; ++at) {
        SCOPED_TRACE(at);
        Restore();
        FaultPlan plan(FaultPlan::Action::Fail, at);
        EXPECT_NE(WriteCharacterFile(path_, record_, profile_, &plan), FileError::None);
        // Only the flush of the folder comes after the rename: the new file stands, and the
        // failure is still reported.
        if (at < changes_) {
            EXPECT_TRUE(AsItWas());
        } else {
            EXPECT_EQ(ReadAll(path_), expected_);
        }
        // With no earlier target the folder must be empty after a failure, except at the last
        // change, where the rename has already put the new file in place.
        const bool stands = old_ || at == changes_;
        EXPECT_EQ(FilesIn(dir_), stands ? std::vector<std::string>{"out.chr"} : std::vector<std::string>{});
    }
}

// Ended at any change, as a kill or a power cut would: the file is as it was or wholly new; a
// torn temporary may stand, and the next export removes it.
TEST_P(CharacterFileFaultTest, EndedAtAnyChangeTheFileIsOldOrWhollyNewAndTheNextExportTidiesUp) {
    for (int at = 1; at <= changes_; ++at) {
        SCOPED_TRACE(at);
        Restore();
        // The status proves that the child was really ended at change `at`. A child that ran to
        // its end would give another one, and the checks below would then say nothing about an
        // interruption.
        ASSERT_EQ(test::RunInChild(dir_, {"export", at}, [this](const test::ChildTask& task) { EndAt(task.at); }),
                  FaultPlan::EndProcessStatus);
        // For a target that did not exist, `AsItWas` is true while it is absent, and the short
        // circuit then skips reading a missing file.
        EXPECT_TRUE(AsItWas() || ReadAll(path_) == expected_);
        for (const std::string& name : FilesIn(dir_))
            EXPECT_TRUE(name == "out.chr" || name == TemporaryCharacterFilePath(path_).filename()) << name;

        // Runs without a plan and without `Restore`, straight on what the ended child left, so it
        // also has to cope with a torn temporary already in its way.
        ASSERT_EQ(WriteCharacterFile(path_, record_, profile_), FileError::None);
        EXPECT_EQ(ReadAll(path_), expected_);
        EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"out.chr"});
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CharacterFileFaultTest, ::testing::ValuesIn(kTargetCases),
                         [](const ::testing::TestParamInfo<TargetCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kova
