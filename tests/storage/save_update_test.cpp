// The one update path: journal, recovery at the next open, backups, the guard against bytes
// changed on disk, and what a kill or an I/O error at any change of a file leaves behind.
#include "storage/save_update.h"
#include "storage/save_siblings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/save_data_file.h"
#include "storage/save_backup.h"
#include "storage/save_journal.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::ForeignLock;
using test::PatternBytes;
using test::PatternRecord;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using test::TempDir;
using test::WriteAll;

// ---- the journal's bytes ----

SaveJournal SampleJournal() {
    return {5000,
            {{10, PatternBytes(300, 1), PatternBytes(300, 5)},
             {4000, PatternBytes(1000, 2), PatternBytes(1000, 6)},
             {4999, {7}, {8}},
             {20, {}, {}}}};
}

// The bytes of a file at a range, as a journal's original or new bytes.
std::vector<std::uint8_t> BytesAt(const std::vector<std::uint8_t>& file, std::uint64_t offset, std::size_t length) {
    auto from = file.begin() + static_cast<std::ptrdiff_t>(offset);
    return {from, from + static_cast<std::ptrdiff_t>(length)};
}

// The journal an update of `range` from `before` to `after` writes.
JournalRange RangeOf(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                     std::uint64_t offset, std::size_t length) {
    return {offset, BytesAt(before, offset, length), BytesAt(after, offset, length)};
}

TEST(SaveJournalTest, EncodedJournalsDecodeToThemselves) {
    for (const SaveJournal& journal : {SampleJournal(), SaveJournal{0, {}}, SaveJournal{1, {{0, {0xFF}, {0}}}}}) {
        std::optional<SaveJournal> back = DecodeJournal(EncodeJournal(journal));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, journal);
    }
}

TEST(SaveJournalTest, AnyChangedOrMissingByteFailsTheCheck) {
    const std::vector<std::uint8_t> bytes = EncodeJournal(SampleJournal());
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        std::vector<std::uint8_t> changed = bytes;
        changed[at] ^= 0x20;
        EXPECT_FALSE(DecodeJournal(changed)) << "byte " << at;
    }
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{24}, bytes.size() - 1}) {
        std::span<const std::uint8_t> cut(bytes.data(), length);
        EXPECT_FALSE(DecodeJournal(cut)) << "cut to " << length;
    }
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DecodeJournal(longer));
}

TEST(SaveJournalTest, RangesOutsideTheSavesSizeAreRefusedEvenWithAValidChecksum) {
    const SaveJournal outside[] = {
        {100, {{99, {1, 2}, {3, 4}}}}, {100, {{101, {}, {}}}}, {100, {{UINT64_MAX, {1}, {2}}}}};
    for (const SaveJournal& journal : outside) EXPECT_FALSE(DecodeJournal(EncodeJournal(journal)));
    EXPECT_THROW(EncodeJournal({100, {{0, {1, 2}, {3}}}}), std::invalid_argument);
}

TEST(SaveJournalTest, ARangeBelongsWhereEveryByteIsTheOriginalOrTheNewOne) {
    const JournalRange range{0, {1, 2, 3, 4}, {9, 2, 8, 7}};
    const std::vector<std::uint8_t> belong[] = {{1, 2, 3, 4}, {9, 2, 8, 7}, {9, 2, 3, 4}, {1, 2, 8, 4}};
    for (const auto& onDisk : belong) EXPECT_TRUE(RangeBelongs(range, onDisk));
    const std::vector<std::uint8_t> others[] = {{1, 2, 3, 5}, {0, 2, 3, 4}, {1, 2, 3}, {}};
    for (const auto& onDisk : others) EXPECT_FALSE(RangeBelongs(range, onDisk));
}

// ---- the changes of a folder's entries ----

TEST(FolderChangeTest, ARenameReplacesItsTargetAndAFileNotThereCountsAsRemoved) {
    TempDir dir;
    WriteAll(dir / "from", {1, 2});
    WriteAll(dir / "to", {9, 9, 9});
    ASSERT_EQ(RenameFile(dir / "from", dir / "to"), FileError::None);
    EXPECT_FALSE(fs::exists(dir / "from"));
    EXPECT_EQ(ReadAll(dir / "to"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(RenameFile(dir / "from", dir / "to"), FileError::WriteFailed);
    EXPECT_EQ(ReadAll(dir / "to"), (std::vector<std::uint8_t>{1, 2}));

    ASSERT_EQ(RemoveFile(dir / "to"), FileError::None);
    EXPECT_FALSE(fs::exists(dir / "to"));
    EXPECT_EQ(RemoveFile(dir / "to"), FileError::None);
}

#ifdef _WIN32
// Held without sharing (as the game holds its save), a file can be neither replaced, renamed
// nor removed, and the file layer says so.
TEST(FolderChangeTest, AFileAnotherProgramHoldsIsNeitherReplacedRenamedNorRemoved) {
    TempDir dir;
    WriteAll(dir / "held", {1});
    WriteAll(dir / "other", {2});
    {
        ForeignLock lock(dir / "held");
        EXPECT_EQ(RenameFile(dir / "other", dir / "held"), FileError::WriteFailed);
        EXPECT_EQ(RenameFile(dir / "held", dir / "moved"), FileError::WriteFailed);
        EXPECT_EQ(RemoveFile(dir / "held"), FileError::WriteFailed);
    }
    EXPECT_EQ(ReadAll(dir / "held"), std::vector<std::uint8_t>{1});
    EXPECT_EQ(ReadAll(dir / "other"), std::vector<std::uint8_t>{2});
    EXPECT_FALSE(fs::exists(dir / "moved"));
}
#endif

// ---- updates, recovery, backups ----

struct Update {
    const char* name;
    std::function<FileError(SaveRun&, const fs::path&)> run;
};

const std::vector<Update>& Updates() {
    static const std::vector<Update> updates = {
        {"write slot",
         [](SaveRun& r, const fs::path& p) {
             CharRecord record = PatternRecord(77);
             return WriteSlot(r, p, 5, record);
         }},
        {"swap",
         [](SaveRun& r, const fs::path& p) {
             CharRecord scratch, swap;
             return SwapSlots(r, p, 5, 250, scratch, swap);
         }},
        {"formation",
         [](SaveRun& r, const fs::path& p) {
             return WriteFormation(r, p, FormationTable{-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
         }},
        {"slots and formation",
         [](SaveRun& r, const fs::path& p) {
             const SlotRecord records[] = {{250, PatternRecord(78)}, {5, PatternRecord(79)}, {9, PatternRecord(80)}};
             const FormationTable formation{-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
             return WriteSlots(r, p, records, &formation);
         }},
    };
    return updates;
}

// What a child process can be ended in: an update, or the read of slot 5 that restores a
// save from its journal first.
const Update& WorkNamed(const std::string& name) {
    static const Update read = {"read slot 5", [](SaveRun& r, const fs::path& p) {
                                    CharRecord record;
                                    return ReadSlot(r, p, 5, record);
                                }};
    if (name == read.name) return read;
    auto it = std::find_if(Updates().begin(), Updates().end(), [&](const Update& u) { return name == u.name; });
    if (it == Updates().end()) throw std::invalid_argument("no work named " + name);
    return *it;
}

class SaveUpdateTest : public ::testing::Test {
protected:
    SaveUpdateTest() {
        run_.backupStamp = [this] { return stamp_; };
        run_.onJournal = [this](const JournalNotice& notice) { notices_.push_back(notice.kind); };
    }
    fs::path Save(const std::vector<std::uint8_t>& bytes) {
        WriteAll(save_, bytes);
        return save_;
    }
    // A fresh run, as the next start of the editor or the next kova-cli command.
    SaveRun NextRun() {
        SaveRun run;
        run.backupStamp = [this] { return stamp_; };
        run.onJournal = [this](const JournalNotice& notice) { notices_.push_back(notice.kind); };
        return run;
    }
    std::vector<fs::path> FilesBeside() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    void PlaceJournal(const SaveJournal& journal) { WriteAll(JournalPath(save_), EncodeJournal(journal)); }
    // The work the task names, on the save, as a child process does it: its file layer ends
    // the process at the change `task.at`.
    void EndAt(const test::ChildTask& task, bool backups) {
        FaultPlan plan(FaultPlan::Action::EndProcess, task.at);
        SaveRun run = NextRun();
        run.makeBackups = backups;
        run.faults = &plan;
        WorkNamed(task.work).run(run, save_);
    }
    // Runs the work in a child process ended at its change `at`: the child's exit code, or -1.
    int RunEndedAt(const std::string& work, int at, bool backups) {
        return test::RunInChild(dir_, {work, at}, [&](const test::ChildTask& task) { EndAt(task, backups); });
    }

    TempDir dir_;
    fs::path save_ = dir_ / "save.lde";
    std::string stamp_ = "20261216-101500";
    SaveRun run_;
    std::vector<JournalNotice::Kind> notices_;
};

TEST_F(SaveUpdateTest, AnUpdateLeavesTheNewBytesABackupOfTheOldAndNoJournal) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    Save(original);
    CharRecord record = PatternRecord(9);
    ASSERT_EQ(WriteSlot(run_, save_, 3, record), FileError::None);
    std::vector<std::uint8_t> expected = original;
    PutRecord(expected, 3, record);
    EXPECT_EQ(ReadAll(save_), expected);
    EXPECT_EQ(FilesBeside(), (std::vector<fs::path>{"save.lde", "save.lde.20261216-101500.bak"}));
    EXPECT_EQ(ReadAll(dir_ / "save.lde.20261216-101500.bak"), original);
    EXPECT_EQ(run_.lastBackup, dir_ / "save.lde.20261216-101500.bak");
    EXPECT_TRUE(notices_.empty());
}

TEST_F(SaveUpdateTest, OneBackupPerRunAndSaveAndASecondRunInTheSameSecondNumbersItsCopy) {
    Save(SaveFixture({{3, "three"}}));
    CharRecord record = PatternRecord(9);
    ASSERT_EQ(WriteSlot(run_, save_, 3, record), FileError::None);
    const std::vector<std::uint8_t> afterFirst = ReadAll(save_);
    FormationTable table{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ASSERT_EQ(WriteFormation(run_, save_, table), FileError::None);
    EXPECT_EQ(BackupsOf(save_).size(), 1u);

    SaveRun second = NextRun();
    ASSERT_EQ(WriteFormation(second, save_, table), FileError::None);
    SaveRun third = NextRun();
    ASSERT_EQ(WriteFormation(third, save_, table), FileError::None);
    EXPECT_EQ(BackupsOf(save_),
              (std::vector<fs::path>{dir_ / "save.lde.20261216-101500-3.bak", dir_ / "save.lde.20261216-101500-2.bak",
                                     dir_ / "save.lde.20261216-101500.bak"}));
    EXPECT_NE(ReadAll(dir_ / "save.lde.20261216-101500-2.bak"), afterFirst);  // taken after the formation

    // Many runs within one second: the newest copies stay, the oldest go.
    for (int i = 0; i < 10; ++i) {
        SaveRun run = NextRun();
        ASSERT_EQ(WriteFormation(run, save_, table), FileError::None);
        EXPECT_TRUE(fs::exists(run.lastBackup)) << "the copy just made was pruned";
    }
    const std::vector<fs::path> kept = BackupsOf(save_);
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.front(), dir_ / "save.lde.20261216-101500-13.bak");
    EXPECT_EQ(kept.back(), dir_ / "save.lde.20261216-101500-4.bak");
}

TEST_F(SaveUpdateTest, OnlyTheNewestTenCopiesAreKeptAndOtherFilesAreLeftAlone) {
    Save(SaveFixture({}));
    const std::vector<std::string> others = {
        "save.lde.bak", "save.lde.2026121-101500.bak", "other.lde.20200101-000000.bak",
        "save.lde.20200101-000000.bak.kept", "save.lde.20200101-00000x.bak"};
    for (const std::string& name : others) WriteAll(dir_ / name, {1});
    // Eleven older copies, one of them numbered within its second.
    for (int day = 1; day <= 10; ++day)
        WriteAll(dir_ / ("save.lde.202001" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-120000.bak"),
                 {2});
    WriteAll(dir_ / "save.lde.20200110-120000-2.bak", {3});
    FormationTable table{};
    ASSERT_EQ(WriteFormation(run_, save_, table), FileError::None);

    std::vector<fs::path> kept = BackupsOf(save_);
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept[0], dir_ / "save.lde.20261216-101500.bak");
    EXPECT_EQ(kept[1], dir_ / "save.lde.20200110-120000-2.bak");
    EXPECT_EQ(kept[2], dir_ / "save.lde.20200110-120000.bak");
    EXPECT_EQ(kept[9], dir_ / "save.lde.20200103-120000.bak");
    EXPECT_FALSE(fs::exists(dir_ / "save.lde.20200102-120000.bak"));
    EXPECT_FALSE(fs::exists(dir_ / "save.lde.20200101-120000.bak"));
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir_ / name)) << name;

    // Copies stamped later than now (a clock set back, another time zone) do not push out the
    // copy just made.
    for (int i = 0; i < 10; ++i) WriteAll(dir_ / ("save.lde.2099010" + std::to_string(i) + "-000000.bak"), {4});
    SaveRun next = NextRun();
    stamp_ = "20261216-101501";
    ASSERT_EQ(WriteFormation(next, save_, table), FileError::None);
    EXPECT_TRUE(fs::exists(dir_ / "save.lde.20261216-101501.bak"));
    EXPECT_EQ(BackupsOf(save_).size(), 10u);
}

// A copy another program holds cannot be removed on Windows: it stays, and the update and the
// pruning of the others go on.
TEST_F(SaveUpdateTest, ACopyThatCannotBePrunedStaysAndTheUpdateGoesOn) {
    Save(SaveFixture({}));
    for (int day = 1; day <= 11; ++day)
        WriteAll(dir_ / ("save.lde.202001" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-120000.bak"),
                 {2});
    const fs::path oldest = dir_ / "save.lde.20200101-120000.bak";
    const fs::path secondOldest = dir_ / "save.lde.20200102-120000.bak";
    FormationTable table{};
    {
        ForeignLock held(oldest);
        ASSERT_EQ(WriteFormation(run_, save_, table), FileError::None);
    }
    EXPECT_TRUE(fs::exists(run_.lastBackup));
    EXPECT_FALSE(fs::exists(secondOldest));
#ifdef _WIN32
    EXPECT_TRUE(fs::exists(oldest));
    EXPECT_EQ(BackupsOf(save_).size(), 11u);
#else
    EXPECT_FALSE(fs::exists(oldest));  // a lock does not stop a removal here
    EXPECT_EQ(BackupsOf(save_).size(), 10u);
#endif
    // Let go, it goes with the next copy.
    SaveRun next = NextRun();
    ASSERT_EQ(WriteFormation(next, save_, table), FileError::None);
    EXPECT_FALSE(fs::exists(oldest));
    EXPECT_EQ(BackupsOf(save_).size(), 10u);
}

// A copy's temporary left by a run that ended, held by another program: where it cannot be
// removed (Windows) no copy can be written under its name, and the write says so.
TEST_F(SaveUpdateTest, AHeldTemporaryOfACopyIsRemovedOrStopsTheWriteAsAFailedBackup) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    Save(original);
    WriteAll(TemporaryBackupPath(save_), {1, 2, 3});
    CharRecord record = PatternRecord(9);
    {
        ForeignLock held(TemporaryBackupPath(save_));
        const FileError written = WriteSlot(run_, save_, 3, record);
#ifdef _WIN32
        EXPECT_EQ(written, FileError::BackupFailed);
        EXPECT_EQ(ReadAll(save_), original);
        EXPECT_TRUE(BackupsOf(save_).empty());
        EXPECT_FALSE(fs::exists(JournalPath(save_)));
#else
        EXPECT_EQ(written, FileError::None);
#endif
    }
#ifdef _WIN32
    // Let go, the next write removes it and goes through.
    ASSERT_EQ(WriteSlot(run_, save_, 3, record), FileError::None);
#endif
    EXPECT_FALSE(fs::exists(TemporaryBackupPath(save_)));
    EXPECT_EQ(RecordAt(ReadAll(save_), 3), record);
    ASSERT_EQ(BackupsOf(save_).size(), 1u);
    EXPECT_EQ(ReadAll(BackupsOf(save_)[0]), original);
}

#ifndef _WIN32
// Opened through a link, the save keeps its journal and copies beside the file itself, so any
// name finds them.
TEST_F(SaveUpdateTest, JournalAndCopiesStandBesideTheFileALinkNames) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    Save(original);
    fs::create_directory(dir_ / "links");
    const fs::path link = dir_ / "links" / "link.lde";
    fs::create_symlink(save_, link);
    CharRecord record = PatternRecord(2);
    ASSERT_EQ(WriteSlot(run_, link, 3, record), FileError::None);
    EXPECT_EQ(BackupsOf(save_).size(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "links"), fs::directory_iterator()), 1);

    std::vector<std::uint8_t> torn = ReadAll(save_);
    std::vector<std::uint8_t> half = torn;
    PutRecord(half, 3, RecordAt(original, 3));
    std::fill(half.begin() + static_cast<std::ptrdiff_t>(SlotOffset(3) + 3000),
              half.begin() + static_cast<std::ptrdiff_t>(SlotOffset(4)), 0);
    Save(half);
    PlaceJournal({original.size(), {RangeOf(torn, half, SlotOffset(3), CharRecord::Size)}});
    SaveRun run = NextRun();
    CharRecord read;
    ASSERT_EQ(ReadSlot(run, link, 3, read), FileError::None);
    EXPECT_EQ(read, record);
    EXPECT_EQ(notices_, std::vector<JournalNotice::Kind>{JournalNotice::Kind::Restored});
    EXPECT_FALSE(fs::exists(JournalPath(save_)));
}
#endif

TEST_F(SaveUpdateTest, ACopyThatCannotBeMadeStopsTheWriteAndNoBackupMeansNone) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    Save(original);
    // The temporary's name is taken by a folder that cannot be removed.
    fs::create_directories(TemporaryBackupPath(save_) / "in the way");
    CharRecord record = PatternRecord(9);
    EXPECT_EQ(WriteSlot(run_, save_, 3, record), FileError::BackupFailed);
    EXPECT_EQ(ReadAll(save_), original);
    EXPECT_FALSE(fs::exists(JournalPath(save_)));
    EXPECT_TRUE(BackupsOf(save_).empty());
    // Recovery at the next open clears only files, so the folder stays in the way.
    fs::remove_all(TemporaryBackupPath(save_));

    SaveRun noCopies = NextRun();
    noCopies.makeBackups = false;
    ASSERT_EQ(WriteSlot(noCopies, save_, 3, record), FileError::None);
    EXPECT_TRUE(BackupsOf(save_).empty());
    EXPECT_EQ(RecordAt(ReadAll(save_), 3), record);
}

TEST_F(SaveUpdateTest, AValidJournalIsAppliedAtTheNextOpenOfAnyKindAndThenRemoved) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {200, "two hundred"}});
    using Open = std::function<FileError(SaveRun&)>;
    CharRecord record;
    std::vector<SlotName> occupied;
    FormationTable table{};
    const std::pair<const char*, Open> opens[] = {
        {"scan", [&](SaveRun& r) { return ScanSlots(r, save_, occupied); }},
        {"read", [&](SaveRun& r) { return ReadSlot(r, save_, 3, record); }},
        {"formation", [&](SaveRun& r) { return ReadFormation(r, save_, table); }},
        {"write", [&](SaveRun& r) { return WriteFormation(r, save_, table); }},
    };
    for (const auto& [name, open] : opens) {
        SCOPED_TRACE(name);
        // A save with one slot half-written and another wholly written by an update that ended.
        std::vector<std::uint8_t> torn = original;
        PutRecord(torn, 200, PatternRecord(5));
        std::fill(torn.begin() + static_cast<std::ptrdiff_t>(SlotOffset(3)),
                  torn.begin() + static_cast<std::ptrdiff_t>(SlotOffset(3) + 100), 0xEE);
        Save(torn);
        PlaceJournal({original.size(),
                      {RangeOf(original, torn, SlotOffset(200), CharRecord::Size),
                       RangeOf(original, torn, SlotOffset(3), CharRecord::Size)}});
        notices_.clear();
        SaveRun run = NextRun();
        run.makeBackups = false;
        ASSERT_EQ(open(run), FileError::None);
        EXPECT_EQ(notices_, std::vector<JournalNotice::Kind>{JournalNotice::Kind::Restored});
        EXPECT_FALSE(fs::exists(JournalPath(save_)));
        if (std::string(name) != "write") {
            EXPECT_EQ(ReadAll(save_), original);
        }
        EXPECT_EQ(RecordAt(ReadAll(save_), 3), RecordAt(original, 3));
    }
}

TEST_F(SaveUpdateTest, ADamagedJournalIsReportedOnceLeftAloneAndStopsEveryWrite) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}});
    Save(original);
    const JournalRange slot3{SlotOffset(3), PatternBytes(6104, 4), PatternBytes(6104, 5)};
    std::vector<std::uint8_t> journal = EncodeJournal({original.size(), {slot3}});
    journal[40] ^= 1;
    // A journal of another file is as unusable as a damaged one: another size, or a slot that
    // holds neither its original nor its new bytes (the game has written the file since).
    const std::vector<std::uint8_t> otherSize = EncodeJournal({original.size() + 1, {slot3}});
    const std::vector<std::uint8_t> otherBytes = EncodeJournal({original.size(), {slot3}});
    for (const std::vector<std::uint8_t>& bad : {journal, otherSize, otherBytes}) {
        WriteAll(JournalPath(save_), bad);
        SaveRun run = NextRun();
        notices_.clear();
        CharRecord record;
        EXPECT_EQ(ReadSlot(run, save_, 3, record), FileError::None);
        EXPECT_EQ(record, RecordAt(original, 3));
        EXPECT_EQ(ReadSlot(run, save_, 3, record), FileError::None);
        EXPECT_EQ(notices_, std::vector<JournalNotice::Kind>{JournalNotice::Kind::Damaged});
        CharRecord changed = PatternRecord(8);
        EXPECT_EQ(WriteSlot(run, save_, 3, changed), FileError::JournalDamaged);
        CharRecord scratch, swap;
        EXPECT_EQ(SwapSlots(run, save_, 3, 4, scratch, swap), FileError::JournalDamaged);
        EXPECT_EQ(ReadAll(save_), original);
        EXPECT_EQ(ReadAll(JournalPath(save_)), bad);
        EXPECT_TRUE(BackupsOf(save_).empty());
    }
}

TEST_F(SaveUpdateTest, ChangedSlotsOnDiskStopTheWriteAndTheSwap) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {9, "nine"}});
    Save(original);
    SlotFingerprints asRead{};
    std::vector<SlotName> occupied;
    ASSERT_EQ(ScanSlots(run_, save_, occupied, &asRead), FileError::None);
    EXPECT_EQ(asRead[3], FingerprintOf(RecordAt(original, 3)));
    EXPECT_NE(asRead[3], asRead[9]);

    // Another program writes one byte of slot 9.
    std::vector<std::uint8_t> changed = original;
    changed[SlotOffset(9) + 6103] ^= 1;
    Save(changed);
    CharRecord record = PatternRecord(1);
    EXPECT_EQ(WriteSlot(run_, save_, 9, record, asRead[9]), FileError::ChangedOnDisk);
    CharRecord scratch, swap;
    EXPECT_EQ(SwapSlots(run_, save_, 3, 9, scratch, swap, &asRead), FileError::ChangedOnDisk);
    EXPECT_EQ(SwapSlots(run_, save_, 9, 3, scratch, swap, &asRead), FileError::ChangedOnDisk);
    EXPECT_EQ(ReadAll(save_), changed);
    // Slots nobody changed are written.
    EXPECT_EQ(WriteSlot(run_, save_, 3, record, asRead[3]), FileError::None);
    EXPECT_EQ(RecordAt(ReadAll(save_), 3), record);
}

// ---- a kill or an I/O error at every change of a file ----

class FaultTest : public SaveUpdateTest, public ::testing::WithParamInterface<bool> {
protected:
    bool WithBackup() const { return GetParam(); }
    // The save as the uninterrupted update leaves it, and the number of changes it makes.
    std::pair<std::vector<std::uint8_t>, int> Uninterrupted(const Update& update) {
        Save(original_);
        FaultPlan counter;
        SaveRun run = NextRun();
        run.makeBackups = WithBackup();
        run.faults = &counter;
        EXPECT_EQ(update.run(run, save_), FileError::None);
        std::vector<std::uint8_t> result = ReadAll(save_);
        for (const fs::path& copy : BackupsOf(save_)) fs::remove(copy);
        return {result, counter.Changes()};
    }
    // What an open finds and leaves: the save wholly old or wholly new, and nothing of ours.
    void ExpectOldOrNewAfterRecovery(const std::vector<std::uint8_t>& updated, bool mayBeNew) {
        SaveRun run = NextRun();
        CharRecord record;
        EXPECT_EQ(ReadSlot(run, save_, 0, record), FileError::None);
        std::vector<std::uint8_t> now = ReadAll(save_);
        if (mayBeNew)
            EXPECT_TRUE(now == original_ || now == updated) << "neither wholly old nor wholly new";
        else
            EXPECT_TRUE(now == original_) << "not as it was";
        for (const fs::path& name : FilesBeside())
            EXPECT_TRUE(name == "save.lde" || name.extension() == ".bak") << "left beside the save: " << name;
        for (const fs::path& copy : BackupsOf(save_)) {
            EXPECT_EQ(ReadAll(copy), original_) << "a copy holds other bytes than the save before the update";
            fs::remove(copy);
        }
    }

    const std::vector<std::uint8_t> original_ = SaveFixture({{5, "five"}, {250, "two fifty"}});
};

TEST_P(FaultTest, AKillAtEveryChangeLeavesTheSaveWhollyOldOrWhollyNewOnceOpened) {
    test::PerformIfChild([&](const test::ChildTask& task) { EndAt(task, WithBackup()); });
    for (const Update& update : Updates()) {
        SCOPED_TRACE(update.name);
        const auto [updated, changes] = Uninterrupted(update);
        ASSERT_NE(updated, original_);
        ASSERT_GE(changes,
                  WithBackup() ? 9 : 6);  // at least: journal write, flush, rename, folder; save write, flush ...
        int sawNew = 0;
        for (int at = 1; at <= changes; ++at) {
            SCOPED_TRACE("killed at change " + std::to_string(at) + " of " + std::to_string(changes));
            Save(original_);
            ASSERT_EQ(RunEndedAt(update.name, at, WithBackup()), FaultPlan::EndProcessStatus);
            notices_.clear();
            ExpectOldOrNewAfterRecovery(updated, true);
            if (ReadAll(save_) == updated) ++sawNew;
        }
        // Only a kill at the last change, once the journal is gone, leaves the new bytes.
        EXPECT_EQ(sawNew, 1);
    }
}

TEST_P(FaultTest, AnIOErrorAtEveryChangeIsReportedAndLeavesTheSaveAsItWas) {
    for (const Update& update : Updates()) {
        SCOPED_TRACE(update.name);
        const auto [updated, changes] = Uninterrupted(update);
        for (int at = 1; at <= changes; ++at) {
            SCOPED_TRACE("failed at change " + std::to_string(at) + " of " + std::to_string(changes));
            Save(original_);
            FaultPlan plan(FaultPlan::Action::Fail, at);
            SaveRun run = NextRun();
            run.makeBackups = WithBackup();
            run.faults = &plan;
            EXPECT_NE(update.run(run, save_), FileError::None);
            EXPECT_EQ(ReadAll(save_), original_);
            ExpectOldOrNewAfterRecovery(updated, false);
        }
    }
}

TEST_F(SaveUpdateTest, ARestoreEndedByAKillIsDoneAgainAtTheNextOpen) {
    test::PerformIfChild([&](const test::ChildTask& task) { EndAt(task, true); });
    const std::vector<std::uint8_t> original = SaveFixture({{5, "five"}});
    std::vector<std::uint8_t> torn = original;
    PutRecord(torn, 5, PatternRecord(3));
    const CharRecord old = RecordAt(original, 5);
    const SaveJournal journal{original.size(), {RangeOf(original, torn, SlotOffset(5), CharRecord::Size)}};
    for (int at = 1; at <= 4; ++at) {  // the write back, its flush, the removal, the folder
        SCOPED_TRACE(at);
        Save(torn);
        PlaceJournal(journal);
        ASSERT_EQ(RunEndedAt("read slot 5", at, true), FaultPlan::EndProcessStatus);
        SaveRun run = NextRun();
        CharRecord record;
        ASSERT_EQ(ReadSlot(run, save_, 5, record), FileError::None);
        EXPECT_EQ(record, old);
        EXPECT_EQ(ReadAll(save_), original);
        EXPECT_FALSE(fs::exists(JournalPath(save_)));
    }
}

INSTANTIATE_TEST_SUITE_P(BackupOnAndOff, FaultTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& backup) {
                             return backup.param ? "WithBackup" : "NoBackup";
                         });

}  // namespace
}  // namespace kova
