/*
 * Exercises the calls that scan, read, write, swap and restore the character slots and the
 * formation table, against real files in a temporary folder. Operations() gives these calls one
 * common shape, so that the failure tests can run each one on the same bad path, locked file or
 * short file and then compare its Buffers with a fresh set. The later tests take a call on its
 * own: they build the file's bytes in memory, save them, make the call and compare the file or the
 * result with what was built. RestoreTablesTest adds a second image, the copy to restore from.
 * Within a test the calls share one SaveRun, and writes stay on disk, so a loop that needs the
 * original bytes saves them again.
 */
#include "formats/save_data_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <thread>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/little_endian.h"
#include "storage/save_backup.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::ForeignLock;
using test::PatternRecord;
using test::PutFormation;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using test::TempDir;
using test::WriteAll;

// 0x91005 is 593925, where slot 0 starts. 256 records of 6104 bytes take 1562624 bytes and end at
// 2156549, which is 0x20E805, so the formation table follows without a gap. Its eleven words of 4
// bytes make the 44 that complete the minimum size.
TEST(SaveDataLayoutTest, TablesLieWhereTheGameKeepsThem) {
    EXPECT_EQ(CharTableOffset, 0x91005u);
    EXPECT_EQ(SlotOffset(0), 593925u);
    EXPECT_EQ(SlotOffset(1) - SlotOffset(0), 6104u);
    EXPECT_EQ(SlotOffset(255) + CharRecord::Size, FormationOffset);
    EXPECT_EQ(FormationOffset, 0x20E805u);
    EXPECT_EQ(SaveDataMinSize, 2156549u + 44u);
}

// Every buffer an operation may touch, filled with something recognisable.
struct Buffers {
    // Each record has a seed of its own, so that one landing in the wrong buffer is noticed as
    // well as one being overwritten.
    CharRecord current = PatternRecord(100), scratch = PatternRecord(101), swap = PatternRecord(102);
    // Slot 99 is a marker: a failed call must leave it here, while a successful scan must replace
    // it and not append to it.
    std::vector<SlotName> occupied = {{99, "sentinel"}};
    FormationTable formation = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::vector<SlotRecord> records = {{99, PatternRecord(103)}};
    SlotFingerprints prints{};
    SaveTables tables = {{PatternRecord(103)}, {}, 5};
    TablesDifference restored = {{99}, true};

    // Compares member by member, so a buffer added to the struct joins the checks by itself.
    friend bool operator==(const Buffers&, const Buffers&) = default;
};

// One call with its arguments fixed, apart from the run, the path and the buffers. The name goes
// into the failure trace, which would otherwise not tell which pass of a loop went wrong.
struct Operation {
    std::string name;
    std::function<FileError(SaveRun&, const fs::path&, Buffers&)> run;
};

// Built on first use and shared by the tests that loop over it. Where a loop runs on one file,
// each call meets what the writes before it left, so a new entry must work on a save in that state
// too.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = {
        {"scan", [](SaveRun& r, const fs::path& p, Buffers& b) { return ScanSlots(r, p, b.occupied); }},
        {"read slot 3", [](SaveRun& r, const fs::path& p, Buffers& b) { return ReadSlot(r, p, 3, b.current); }},
        {"read slot 255", [](SaveRun& r, const fs::path& p, Buffers& b) { return ReadSlot(r, p, 255, b.current); }},
        {"write slot 3", [](SaveRun& r, const fs::path& p, Buffers& b) { return WriteSlot(r, p, 3, b.current); }},
        {"write slot 255", [](SaveRun& r, const fs::path& p, Buffers& b) { return WriteSlot(r, p, 255, b.current); }},
        {"swap 3 200",
         [](SaveRun& r, const fs::path& p, Buffers& b) { return SwapSlots(r, p, 3, 200, b.scratch, b.swap); }},
        {"swap 4 4",
         [](SaveRun& r, const fs::path& p, Buffers& b) { return SwapSlots(r, p, 4, 4, b.scratch, b.swap); }},
        {"read formation", [](SaveRun& r, const fs::path& p, Buffers& b) { return ReadFormation(r, p, b.formation); }},
        {"write formation",
         [](SaveRun& r, const fs::path& p, Buffers& b) { return WriteFormation(r, p, b.formation); }},
        {"read tables", [](SaveRun& r, const fs::path& p, Buffers& b) { return ReadTables(r, p, b.tables); }},
        {"restore tables",
         [](SaveRun& r, const fs::path& p, Buffers& b) {
             // Tables that differ everywhere, from a copy as long as the file.
             std::error_code noSize;
             // The overload with an error code does not throw for a missing path: the size becomes
             // 0 and RestoreTables has to report the path's own error. For a regular file the
             // sizes agree, so SizeDiffers cannot hide the error being tested.
             const std::uint64_t size = fs::file_size(p, noSize);
             const SaveTables copy{std::vector<CharRecord>(SlotCount, PatternRecord(104)), {-7}, noSize ? 0 : size};
             return RestoreTables(r, p, copy, b.restored);
         }},
        {"read occupied slots", [](SaveRun& r, const fs::path& p,
                                   Buffers& b) { return ReadOccupiedSlots(r, p, b.records, b.formation, &b.prints); }},
        {"write slots 3 200 and formation",
         [](SaveRun& r, const fs::path& p, Buffers& b) {
             // No fingerprints are passed, so both slots are written whatever the file holds in
             // them.
             const SlotRecord records[] = {{3, b.current}, {200, b.scratch}};
             return WriteSlots(r, p, records, &b.formation);
         }},
    };
    return operations;
}

// googletest builds a new fixture object for each test, so neither files nor the state in run_
// pass from one test to the next.
class SaveDataFileTest : public ::testing::Test {
protected:
    // The name is the same unless the caller gives another, so a second call in one test replaces
    // the file and returns the same path.
    fs::path Save(const std::vector<std::uint8_t>& bytes, const char* name = "save.lde") {
        fs::path path = dir_ / name;
        WriteAll(path, bytes);
        return path;
    }
    TempDir dir_;
    SaveRun run_;
};

// ---- failures ----

TEST_F(SaveDataFileTest, MissingEmptyAndFolderPathsFailWithTheirErrors) {
    fs::create_directory(dir_ / "folder.lde");
    const struct {
        fs::path path;
        FileError error;
    } cases[] = {{dir_ / "missing.lde", FileError::Missing},
                 {dir_ / "no-such-folder" / "save.lde", FileError::Missing},
                 {fs::path(), FileError::NoPath},
                 {dir_ / "folder.lde", FileError::NotAFile}};
    for (const auto& c : cases) {
        for (const Operation& op : Operations()) {
            SCOPED_TRACE(op.name + " on '" + c.path.string() + "'");
            // Fresh for each operation, or one that spoiled a buffer would make the later ones
            // fail as well.
            Buffers buffers;
            EXPECT_EQ(op.run(run_, c.path, buffers), c.error);
            EXPECT_TRUE(buffers == Buffers{});
        }
    }
    // The writing operations must not create the file they did not find.
    EXPECT_FALSE(fs::exists(dir_ / "missing.lde"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.lde"));
}

#ifndef _WIN32
// A FIFO blocks an open for reading until a writer comes: every operation must refuse it at
// once. Should one block, the watchdog plays the writer so that the test fails, not hangs.
TEST_F(SaveDataFileTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    const fs::path fifo = dir_ / "save.lde";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        // Atomic because the test thread and the watchdog share them. released stays false unless
        // the watchdog ran out of patience.
        std::atomic<bool> returned{false}, released{false};
        std::thread watchdog([&] {
            // 200 naps of 50 ms give the operation about ten seconds. Once it has returned, the
            // loop ends within one nap, so a passing test does not wait that long.
            for (int i = 0; i < 200 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (returned) return;
            released = true;
            // Opening for writing waits in turn for a reader. The blocked operation is that
            // reader, so both opens complete, and closing at once gives it the end of the file.
            int writer = ::open(fifo.c_str(), O_WRONLY);
            if (writer >= 0) ::close(writer);
        });
        Buffers buffers;
        FileError error = op.run(run_, fifo, buffers);
        returned = true;
        // Must come before the flags leave their scope, as the watchdog refers to them, and before
        // the thread object is destroyed, which would end the program if it were still joinable.
        watchdog.join();
        EXPECT_FALSE(released) << "the operation waited for a writer";
        EXPECT_EQ(error, FileError::NotAFile);
        EXPECT_TRUE(buffers == Buffers{});
    }
}
#else
// A device is refused by its name before anything is opened: CON would wait for the keyboard,
// NUL reads as empty and swallows writes. Should an operation wait, the watchdog cancels it,
// so that the test fails, not hangs.
TEST_F(SaveDataFileTest, DevicesAreRefusedWithoutWaiting) {
    // Bare names, lower case, the device prefix and a device name inside an ordinary folder: each
    // form has to be recognised.
    const fs::path devices[] = {"NUL", "CON", "con", "CONIN$", "COM1", "\\\\.\\NUL", "\\\\.\\CON", dir_ / "NUL"};
    HANDLE self = nullptr;
    // GetCurrentThread returns a pseudo handle that stands for whichever thread uses it. The
    // watchdog needs a real handle, or it would cancel its own I/O and not the test thread's.
    ASSERT_TRUE(DuplicateHandle(
        GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE, DUPLICATE_SAME_ACCESS));
    for (const fs::path& device : devices) {
        for (const Operation& op : Operations()) {
            SCOPED_TRACE(op.name + " on " + device.string());
            std::atomic<bool> returned{false}, released{false};
            std::thread watchdog([&] {
                for (int i = 0; i < 200 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (returned) return;
                released = true;
                // Makes the test thread's pending synchronous call fail, which lets the operation
                // return.
                CancelSynchronousIo(self);
            });
            Buffers buffers;
            FileError error = op.run(run_, device, buffers);
            returned = true;
            watchdog.join();
            EXPECT_FALSE(released) << "the operation waited on the device";
            EXPECT_EQ(error, FileError::NotAFile);
            EXPECT_TRUE(buffers == Buffers{});
        }
    }
    CloseHandle(self);
    EXPECT_TRUE(fs::is_empty(dir_.path())) << "nothing beside a device";
}
#endif

TEST_F(SaveDataFileTest, AFileHeldByAnotherProgramMakesEveryOperationFail) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "A"}, {200, "B"}});
    const fs::path path = Save(original);
    {
        ForeignLock lock(path);
        for (const Operation& op : Operations()) {
            SCOPED_TRACE(op.name);
            Buffers buffers;
            EXPECT_EQ(op.run(run_, path, buffers), FileError::InUse);
            EXPECT_TRUE(buffers == Buffers{});
        }
    }
    EXPECT_EQ(ReadAll(path), original);  // read once let go: on Windows nobody else may read it meanwhile
    EXPECT_FALSE(NeedsRecovery(path));
    // once the other program lets go, the same operations go through
    for (const Operation& op : Operations()) {
        // The refused calls used this same run_, so they must have left nothing in it that stops
        // these. The file is not saved again between operations; only the buffers are new.
        Buffers buffers;
        EXPECT_EQ(op.run(run_, path, buffers), FileError::None) << op.name;
    }
}

// Both tables must fit even when a call needs just one part: at length SlotOffset(200) slot 3 is
// complete, yet reading it is refused.
TEST_F(SaveDataFileTest, AFileTooShortForBothTablesIsRefusedAndNeverGrows) {
    const std::vector<std::uint8_t> full = SaveFixture({{0, "A"}, {1, "B"}, {3, "C"}, {255, "Z"}});
    // The lengths stop before the tables, at their start, inside slot 3 (612237 + 100 = 612337),
    // between two slots, one byte before the character table ends, exactly at its end, and one
    // byte before the formation table ends.
    const std::uint64_t lengths[] = {
        0,
        1,
        CharTableOffset,
        SlotOffset(3) + 100,
        SlotOffset(200),
        FormationOffset - 1,
        FormationOffset,
        SaveDataMinSize - 1};
    for (std::uint64_t length : lengths) {
        std::vector<std::uint8_t> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        const fs::path path = Save(bytes);
        for (const Operation& op : Operations()) {
            SCOPED_TRACE(op.name + ", length " + std::to_string(length));
            Buffers buffers;
            EXPECT_EQ(op.run(run_, path, buffers), FileError::TooShort);
            EXPECT_TRUE(buffers == Buffers{});  // no record reported, nothing called
            // Writing past the end would make the file longer and not fail by itself, so an
            // operation that skipped the length check would show here.
            EXPECT_EQ(fs::file_size(path), length);
            EXPECT_EQ(ReadAll(path), bytes);
        }
    }
}

TEST_F(SaveDataFileTest, AFileOfExactlyTheMinimumSizeWorksAndIsReleasedAfterEachOperation) {
    // With 0 no bytes follow the formation table, so a read that asks for one byte too many comes
    // up short and a write that goes too far makes the file longer.
    std::vector<std::uint8_t> bytes = SaveFixture({{3, "A"}, {255, "Z"}}, 0);
    ASSERT_EQ(bytes.size(), SaveDataMinSize);
    const fs::path path = Save(bytes);
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        Buffers buffers;
        EXPECT_EQ(op.run(run_, path, buffers), FileError::None);
        EXPECT_EQ(fs::file_size(path), SaveDataMinSize);
        // The lock is taken and let go within this statement, before the next operation opens the
        // file.
        EXPECT_NO_THROW(ForeignLock lock(path));  // no handle is left open
    }
}

// ---- scan ----

TEST_F(SaveDataFileTest, ScanListsOnlySlotsWithANonzeroStatusInSlotOrder) {
    std::vector<std::uint8_t> bytes = SaveFixture({});
    const std::string seventeen = "ABCDEFGHIJKLMNOPQ";
    const std::string invalid = "\x80\xFF\xA0";
    // Reads the slot from the image, changes status and name and puts it back, so the other fields
    // stay as the fixture made them.
    auto occupy = [&](int slot, std::int32_t status, const std::string& name) {
        CharRecord r = RecordAt(bytes, slot);
        char_field::Status.SetNumber(r, status);
        r.SetName(name);
        PutRecord(bytes, slot, r);
    };
    // The slots are filled in the order 200, 0, 128, 254, so the sorted result cannot come from
    // the order of filling.
    occupy(200, 0x100, "\x83\x8C\x83\x49\x83\x93");  // only a higher byte set
    occupy(0, 1, "first");
    // INT32_MIN is negative, so a test for a status above 0 would miss this slot.
    occupy(128, INT32_MIN, seventeen);
    // The bytes 80, FF and A0 must come out as they went in, neither dropped nor replaced. The
    // status again has a low byte of 0.
    occupy(254, 0x01000000, invalid);
    // A name alone does not make a slot occupied.
    occupy(7, 0, "not listed");
    // a 17-byte name: the title's first byte must not join it
    CharRecord r128 = RecordAt(bytes, 128);
    char_field::NickName.SetText(r128, "T");
    PutRecord(bytes, 128, r128);
    const fs::path path = Save(bytes);

    Buffers buffers;
    ASSERT_EQ(ScanSlots(run_, path, buffers.occupied), FileError::None);
    EXPECT_EQ(
        buffers.occupied,
        (std::vector<SlotName>{{0, "first"}, {128, seventeen}, {200, "\x83\x8C\x83\x49\x83\x93"}, {254, invalid}}));
    EXPECT_EQ(ReadAll(path), bytes);
}

// Slot 255 ends where the formation table begins. A loop that stopped one slot early would lose it
// and still list slot 5.
TEST_F(SaveDataFileTest, ScanListsAnOccupiedSlot255) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{5, "five"}, {255, "last"}});
    const fs::path path = Save(bytes);
    Buffers buffers;
    ASSERT_EQ(ScanSlots(run_, path, buffers.occupied), FileError::None);
    EXPECT_EQ(buffers.occupied, (std::vector<SlotName>{{5, "five"}, {255, "last"}}));
}

TEST_F(SaveDataFileTest, ScanOfAFileWithoutCharactersListsNone) {
    const fs::path path = Save(SaveFixture({}));
    Buffers buffers;
    ASSERT_EQ(ScanSlots(run_, path, buffers.occupied), FileError::None);
    EXPECT_TRUE(buffers.occupied.empty());
}

// ---- read and write ----

TEST_F(SaveDataFileTest, ReadSlotYieldsTheRecordWhetherOccupiedOrNot) {
    const std::vector<std::uint8_t> bytes = SaveFixture({{9, "nine"}});
    const fs::path path = Save(bytes);
    // Both ends of the table, then the occupied slot 9 with its empty neighbours: an offset wrong
    // by one slot would bring up the record of 9 for 8 or 10.
    for (int slot : {0, 8, 9, 10, 255}) {
        SCOPED_TRACE(slot);
        // Starts as a pattern, so that bytes the read failed to fill differ from the file.
        CharRecord record = PatternRecord(1);
        ASSERT_EQ(ReadSlot(run_, path, slot, record), FileError::None);
        EXPECT_EQ(record, RecordAt(bytes, slot));
    }
}

TEST_F(SaveDataFileTest, WriteSlotChangesExactlyTheSlotsBytes) {
    const std::vector<std::uint8_t> original = SaveFixture({{1, "one"}, {254, "x"}});
    for (int slot : {0, 1, 128, 254, 255}) {
        SCOPED_TRACE(slot);
        // Saved again for each slot, so that the expected image needs only this slot's change.
        const fs::path path = Save(original);
        CharRecord record = PatternRecord(500 + static_cast<std::uint32_t>(slot));
        ASSERT_EQ(WriteSlot(run_, path, slot, record), FileError::None);
        std::vector<std::uint8_t> expected = original;
        PutRecord(expected, slot, record);
        // Comparing the whole file also catches a stray write to a neighbouring slot or to the
        // formation table, and a changed length.
        EXPECT_EQ(ReadAll(path), expected);
    }
}

TEST_F(SaveDataFileTest, WritingSlot255LeavesTheFormationTableUntouched) {
    const std::vector<std::uint8_t> original = SaveFixture({});
    const fs::path path = Save(original);
    CharRecord record;
    record.bytes().fill(0xAB);
    ASSERT_EQ(WriteSlot(run_, path, 255, record), FileError::None);
    const std::vector<std::uint8_t> after = ReadAll(path);
    // The last byte of the record has to arrive, while the very next byte already belongs to the
    // formation table.
    EXPECT_EQ(after[FormationOffset - 1], 0xAB);
    EXPECT_TRUE(std::equal(after.begin() + FormationOffset, after.end(), original.begin() + FormationOffset));
}

TEST_F(SaveDataFileTest, StatusDecidesWhetherAWrittenRecordIsListed) {
    const fs::path path = Save(SaveFixture({{3, "three"}}));
    CharRecord record;
    ASSERT_EQ(ReadSlot(run_, path, 3, record), FileError::None);
    // The name stays in the record, so clearing Status alone has to take slot 3 off the list.
    char_field::Status.SetNumber(record, 0);
    ASSERT_EQ(WriteSlot(run_, path, 3, record), FileError::None);
    // Reuses the buffer: the read replaces the record of slot 3 with that of the empty slot 10,
    // which then gets a status and a name.
    ASSERT_EQ(ReadSlot(run_, path, 10, record), FileError::None);
    char_field::Status.SetNumber(record, 0x40);
    record.SetName("ten");
    ASSERT_EQ(WriteSlot(run_, path, 10, record), FileError::None);

    Buffers buffers;
    ASSERT_EQ(ScanSlots(run_, path, buffers.occupied), FileError::None);
    EXPECT_EQ(buffers.occupied, (std::vector<SlotName>{{10, "ten"}}));
}

// ---- swap ----

TEST_F(SaveDataFileTest, SwappingASlotWithItselfChangesNothing) {
    const std::vector<std::uint8_t> original = SaveFixture({{0, "zero"}, {255, "last"}});
    const fs::path path = Save(original);
    // Two occupied slots at the ends and an empty one between them. The file is not saved again in
    // the loop, since each pass must leave it as it was.
    for (int slot : {0, 77, 255}) {
        Buffers buffers;
        ASSERT_EQ(SwapSlots(run_, path, slot, slot, buffers.scratch, buffers.swap), FileError::None);
        EXPECT_EQ(ReadAll(path), original) << slot;
    }
}

TEST_F(SaveDataFileTest, SwapExchangesTheRecordsWhileEachPlaceKeepsItsFirstWord) {
    std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {200, "two hundred"}, {255, "last"}});
    // first words that differ from the slot numbers show which place kept which word
    for (int slot : {0, 3, 200, 255}) {
        CharRecord r = RecordAt(original, slot);
        r.SetSlotNo(1000 + slot);
        PutRecord(original, slot, r);
    }
    // The same pair in both orders, then the two ends of the table. Slot 0 is empty in the fixture
    // and must be exchanged like an occupied one.
    const std::pair<int, int> pairs[] = {{3, 200}, {200, 3}, {0, 255}};
    for (auto [a, b] : pairs) {
        SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
        const fs::path path = Save(original);
        Buffers buffers;
        ASSERT_EQ(SwapSlots(run_, path, a, b, buffers.scratch, buffers.swap), FileError::None);

        // For the pair 3 and 200, slot 3 gets the record named "two hundred" with the first word
        // 1003, and slot 200 gets "three" with 1200.
        CharRecord newA = RecordAt(original, b), newB = RecordAt(original, a);
        newA.SetSlotNo(1000 + a);
        newB.SetSlotNo(1000 + b);
        std::vector<std::uint8_t> expected = original;
        PutRecord(expected, a, newA);
        PutRecord(expected, b, newB);
        EXPECT_EQ(ReadAll(path), expected);
        // The buffers return what was written, first words included: scratch holds the record now
        // in b, swap the one now in a.
        EXPECT_EQ(buffers.scratch, newB);
        EXPECT_EQ(buffers.swap, newA);
        EXPECT_EQ(buffers.current, Buffers{}.current);
    }
}

// ---- formation ----

TEST_F(SaveDataFileTest, FormationIsElevenLittleEndianWordsBehindTheCharacterTable) {
    std::vector<std::uint8_t> original = SaveFixture({});
    // The extremes and -2 show that values are read as signed 32-bit numbers and passed on without
    // being limited to slot numbers.
    const std::int32_t values[FormationCount] = {0, 1, -1, 2, -1, 3, INT32_MIN, INT32_MAX, 255, -2, 0};
    for (int i = 0; i < FormationCount; ++i)
        StoreLE32(original.data() + FormationOffset + 4 * i, static_cast<std::uint32_t>(values[i]));
    const fs::path path = Save(original);

    FormationTable table{};
    ASSERT_EQ(ReadFormation(run_, path, table), FileError::None);
    EXPECT_EQ(table, (FormationTable{0, 1, -1, 2, -1, 3, INT32_MIN, INT32_MAX, 255, -2, 0}));
}

// The table expected on disk guards the write under the same lock: another table stops it,
// writes nothing and is handed back; the expected one lets it through.
TEST_F(SaveDataFileTest, AFormationWriteAgainstAnExpectedTableStopsWhenTheFileHoldsAnother) {
    std::vector<std::uint8_t> original = SaveFixture({});
    const FormationTable inFile = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < FormationCount; ++i)
        StoreLE32(original.data() + FormationOffset + 4 * i, static_cast<std::uint32_t>(inFile[i]));
    const fs::path path = Save(original);
    const FormationTable stale = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const FormationTable table = {5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5};

    // Starts as the stale table, so it can equal inFile only if the refused call filled it in.
    FormationTable onDisk = stale;
    EXPECT_EQ(WriteFormation(run_, path, table, &stale, &onDisk), FileError::ChangedOnDisk);
    EXPECT_EQ(onDisk, inFile);
    EXPECT_EQ(ReadAll(path), original);

    // The refused call wrote nothing, so the file still holds inFile and the check now passes.
    ASSERT_EQ(WriteFormation(run_, path, table, &inFile), FileError::None);
    FormationTable back{};
    ASSERT_EQ(ReadFormation(run_, path, back), FileError::None);
    EXPECT_EQ(back, table);
}

TEST_F(SaveDataFileTest, WritingTheFormationChangesOnlyIts44Bytes) {
    const std::vector<std::uint8_t> original = SaveFixture({});
    const fs::path path = Save(original);
    const FormationTable table = {-1, 0x01020304, 0, 7, 8, 9, 10, 11, 12, 13, -1};
    ASSERT_EQ(WriteFormation(run_, path, table), FileError::None);

    std::vector<std::uint8_t> expected = original;
    // Words 0, 1 and 10 are spelled out byte by byte, so the byte order does not rest on StoreLE32
    // alone: 0x01020304 is stored as 04 03 02 01.
    const std::uint8_t minusOne[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const std::uint8_t word1[4] = {0x04, 0x03, 0x02, 0x01};
    std::copy(minusOne, minusOne + 4, expected.begin() + FormationOffset);
    std::copy(word1, word1 + 4, expected.begin() + FormationOffset + 4);
    // Words 2 to 9 fill bytes 8 to 39 of the table, and word 10 then starts at byte 40.
    for (int i = 2; i < 10; ++i)
        StoreLE32(expected.data() + FormationOffset + 4 * i,
                  static_cast<std::uint32_t>(table[static_cast<std::size_t>(i)]));
    std::copy(minusOne, minusOne + 4, expected.begin() + FormationOffset + 40);
    EXPECT_EQ(ReadAll(path), expected);

    FormationTable back{};
    ASSERT_EQ(ReadFormation(run_, path, back), FileError::None);
    EXPECT_EQ(back, table);
}

// ---- both tables ----

TEST_F(SaveDataFileTest, ReadTablesYieldsEverySlotTheFormationAndTheFilesSize) {
    // Ten bytes behind the tables make the file 2156593 + 10 = 2156603 bytes long. fileSize must
    // count them, because a restore refuses a copy whose size differs from the save's.
    std::vector<std::uint8_t> bytes = SaveFixture({{0, "A"}, {255, "Z"}}, 10);
    PutRecord(bytes, 7, PatternRecord(7));
    const FormationTable formation = {1, -1, 2, 3, INT32_MIN, 5, 6, 7, 8, 9, INT32_MAX};
    PutFormation(bytes, formation);
    SaveTables tables;
    ASSERT_EQ(ReadTables(run_, Save(bytes), tables), FileError::None);
    // Checked before the loop, which uses the slot number as the index. Empty slots have their
    // record here too.
    ASSERT_EQ(tables.records.size(), static_cast<std::size_t>(SlotCount));
    for (int slot = 0; slot < SlotCount; ++slot)
        ASSERT_EQ(tables.records[static_cast<std::size_t>(slot)], RecordAt(bytes, slot)) << slot;
    EXPECT_EQ(tables.formation, formation);
    EXPECT_EQ(tables.fileSize, SaveDataMinSize + 10);
}

class RestoreTablesTest : public SaveDataFileTest {
protected:
    // The save now, and a copy whose slots 3 and 255, formation value 4 and bytes outside the
    // tables differ from it.
    RestoreTablesTest() : now_(SaveFixture({{3, "now"}, {255, "Z"}})), copy_(now_) {
        PutRecord(copy_, 3, PatternRecord(33));
        CharRecord last = RecordAt(copy_, 255);
        // One changed field is enough for the whole slot to count as different.
        char_field::Gold.SetNumber(last, 5000);
        PutRecord(copy_, 255, last);
        FormationTable formation{};
        formation[4] = 12;
        PutFormation(copy_, formation);
        // A restore must not carry these two bytes over to the save.
        copy_[10] ^= 0xFF;
        copy_.back() ^= 0xFF;
    }
    // The copy is saved under a name of its own, so the save being tested is not overwritten.
    // EXPECT is used because a failing ASSERT returns without a value, which does not compile in a
    // function that returns one.
    SaveTables TablesOf(const std::vector<std::uint8_t>& bytes) {
        SaveTables tables;
        EXPECT_EQ(ReadTables(run_, Save(bytes, "copy.lde"), tables), FileError::None);
        return tables;
    }
    // now_ has to be declared before copy_: members are initialised in this order, and copy_
    // starts out as a copy of now_.
    std::vector<std::uint8_t> now_, copy_;
};

TEST_F(RestoreTablesTest, WritesTheDifferingSlotsAndFormationOnlyAfterABackupOfTheSave) {
    const fs::path save = Save(now_);
    TablesDifference restored;
    ASSERT_EQ(RestoreTables(run_, save, TablesOf(copy_), restored), FileError::None);
    EXPECT_EQ(restored, (TablesDifference{{3, 255}, true}));

    // Taking the whole range from slot 0 to the end of the formation table gives the same bytes as
    // writing slots 3 and 255 and the formation, since the other slots are equal in both images.
    std::vector<std::uint8_t> expected = now_;
    std::copy(copy_.begin() + static_cast<std::ptrdiff_t>(CharTableOffset),
              copy_.begin() + static_cast<std::ptrdiff_t>(SaveDataMinSize),
              expected.begin() + static_cast<std::ptrdiff_t>(CharTableOffset));
    EXPECT_EQ(ReadAll(save), expected);
    ASSERT_EQ(BackupsOf(save).size(), 1u);
    EXPECT_EQ(ReadAll(BackupsOf(save)[0]), now_);
    EXPECT_FALSE(NeedsRecovery(save));
}

TEST_F(RestoreTablesTest, WritesNothingForTheSameTablesOrACopyOfAnotherSize) {
    const fs::path save = Save(now_);
    // Starts filled in, because the outcomes differ: equal tables must clear it, while a refusal
    // for size must leave it alone.
    TablesDifference restored = {{1}, true};
    // The bytes outside the tables are not compared.
    std::vector<std::uint8_t> sameTables = now_;
    sameTables[10] ^= 0xFF;
    ASSERT_EQ(RestoreTables(run_, save, TablesOf(sameTables), restored), FileError::None);
    EXPECT_EQ(restored, TablesDifference{});

    // The fixture needs at least one byte behind its tables, or the copy that is one byte shorter
    // would be too short for ReadTables in TablesOf.
    for (std::size_t size : {now_.size() - 1, now_.size() + 1}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> other = copy_;
        other.resize(size);
        restored = {{1}, true};
        EXPECT_EQ(RestoreTables(run_, save, TablesOf(other), restored), FileError::SizeDiffers);
        EXPECT_EQ(restored, (TablesDifference{{1}, true}));
    }
    EXPECT_EQ(ReadAll(save), now_);
    EXPECT_TRUE(BackupsOf(save).empty());
}

// ---- several slots at once ----

TEST_F(SaveDataFileTest, ReadOccupiedSlotsYieldsTheirRecordsTheFormationAndEveryFingerprint) {
    std::vector<std::uint8_t> bytes = SaveFixture({{0, "first"}, {7, "seven"}, {255, "last"}});
    const FormationTable formation = {0, 1, -1, 2, -1, 3, INT32_MIN, INT32_MAX, 255, -2, 0};
    PutFormation(bytes, formation);
    const fs::path path = Save(bytes);

    Buffers buffers;
    ASSERT_EQ(ReadOccupiedSlots(run_, path, buffers.records, buffers.formation, &buffers.prints), FileError::None);
    EXPECT_EQ(buffers.records,
              (std::vector<SlotRecord>{{0, RecordAt(bytes, 0)}, {7, RecordAt(bytes, 7)}, {255, RecordAt(bytes, 255)}}));
    EXPECT_EQ(buffers.formation, formation);
    SlotFingerprints scanned{};
    ASSERT_EQ(ScanSlots(run_, path, buffers.occupied, &scanned), FileError::None);
    // A slot's print must not depend on which call took it, as WriteSlots uses prints to tell
    // whether a slot has changed since.
    EXPECT_EQ(buffers.prints, scanned);
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(SaveDataFileTest, WriteSlotsWritesEveryRecordAndTheFormationWhenGivenAndNoOtherByte) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "A"}, {200, "B"}});
    // Given with 255 before 3: the caller does not have to sort the records.
    const SlotRecord records[] = {{255, PatternRecord(7)}, {3, PatternRecord(8)}};
    const FormationTable table = {-1, 0x01020304, 0, 7, 8, 9, 10, 11, 12, 13, -1};
    for (bool withFormation : {false, true}) {
        SCOPED_TRACE(withFormation);
        const fs::path path = Save(original);
        ASSERT_EQ(WriteSlots(run_, path, records, withFormation ? &table : nullptr), FileError::None);
        std::vector<std::uint8_t> expected = original;
        for (const SlotRecord& r : records) PutRecord(expected, r.slot, r.record);
        if (withFormation) PutFormation(expected, table);
        EXPECT_EQ(ReadAll(path), expected);
        EXPECT_FALSE(NeedsRecovery(path));
    }
}

TEST_F(SaveDataFileTest, WriteSlotsWritesNothingWhenAnyOfItsSlotsChangedOnDisk) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "A"}, {5, "C"}, {200, "B"}});
    const fs::path path = Save(original);
    Buffers buffers;
    ASSERT_EQ(ReadOccupiedSlots(run_, path, buffers.records, buffers.formation, &buffers.prints), FileError::None);
    const SlotRecord records[] = {{3, PatternRecord(8)}, {200, PatternRecord(9)}};
    const FormationTable table = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

    std::vector<std::uint8_t> changed = original;
    PutRecord(changed, 200, PatternRecord(10));
    WriteAll(path, changed);
    // Slot 200 no longer matches its print, though slot 3 still does. The comparison after this
    // shows that neither slot 3 nor the formation was written before the mismatch was found.
    EXPECT_EQ(WriteSlots(run_, path, records, &table, &buffers.prints), FileError::ChangedOnDisk);
    EXPECT_EQ(ReadAll(path), changed);

    // A change to a slot the update leaves alone stops nothing.
    changed = original;
    PutRecord(changed, 5, PatternRecord(11));
    WriteAll(path, changed);
    ASSERT_EQ(WriteSlots(run_, path, records, &table, &buffers.prints), FileError::None);
    EXPECT_EQ(RecordAt(ReadAll(path), 5), PatternRecord(11));
    EXPECT_EQ(RecordAt(ReadAll(path), 200), PatternRecord(9));
}

TEST_F(SaveDataFileTest, WriteSlotsRefusesASlotTwiceOrOutOfRangeBeforeOpeningTheFile) {
    const std::vector<std::uint8_t> original = SaveFixture({{3, "A"}});
    const fs::path path = Save(original);
    // The two entries for slot 3 are not next to each other, so comparing neighbours alone would
    // not find them.
    const SlotRecord twice[] = {{3, PatternRecord(8)}, {4, PatternRecord(9)}, {3, PatternRecord(10)}};
    // A wrong list is the caller's mistake and throws, whereas trouble with the file comes back as
    // a FileError.
    EXPECT_THROW(WriteSlots(run_, path, twice), std::invalid_argument);
    // 256 is one past the last slot. The valid entry in front of it must not be written either.
    const SlotRecord outside[] = {{3, PatternRecord(8)}, {256, PatternRecord(9)}};
    EXPECT_THROW(WriteSlots(run_, path, outside), std::out_of_range);
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_TRUE(run_.backedUp.empty());
}

}  // namespace
}  // namespace kova
