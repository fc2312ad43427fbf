/*
 * Checks the generated demo files three ways: build against build, field by field, and as they
 * read back after being written to disk. The builders return plain byte vectors, so most checks
 * look at the bytes directly, while the slot and profile checks write them to a temporary folder
 * and go through ScanSlots and ReadCharacterFile. The full save is judged against the ordinary
 * one, and the game executable is searched with a small scanner that finds a table by its first
 * record. The last test compares the written files with the builders' output, so the checks on the
 * vectors hold for the files too.
 */
#include "demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "formats/character_file.h"
#include "formats/item_record.h"
#include "formats/save_data_file.h"
#include "storage/little_endian.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/cp932.h"

namespace kova {
namespace {

using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::TempDir;
using test::WriteAll;

// The start of an item table: a zero byte, and "ダガー" four bytes further on.
std::uint64_t FindTableStart(const std::vector<std::uint8_t>& file, std::uint64_t from) {
    // Compared as raw bytes, so the scan does not depend on the text conversion.
    const std::uint8_t name[6] = {0x83, 0x5F, 0x83, 0x4B, 0x81, 0x5B};
    // Ten bytes are the four before the name plus its six, so the comparison stays inside the
    // file. A file shorter than ten bytes is not searched at all.
    for (std::uint64_t p = from; p + 10 <= file.size(); ++p)
        if (file[p] == 0 && std::equal(name, name + 6, file.begin() + static_cast<std::ptrdiff_t>(p + 4))) return p;
    // The file size stands for "not found"; no match can start there.
    return file.size();
}

// Each builder runs twice in one process, so a clock value or a random number that differs between
// the calls would show up here.
TEST(DemoDataTest, EveryBuildWritesTheSameBytes) {
    EXPECT_EQ(demo::BuildSave(), demo::BuildSave());
    EXPECT_EQ(demo::BuildFullSave(), demo::BuildFullSave());
    EXPECT_EQ(demo::BuildGameExe(), demo::BuildGameExe());
    EXPECT_EQ(demo::BuildCharacterFile(), demo::BuildCharacterFile());
}

TEST(DemoDataTest, TheSaveHoldsTwelveCharactersInTheListedSlots) {
    const std::vector<int> slots = {0, 1, 2, 3, 5, 7, 10, 42, 100, 128, 200, 255};
    EXPECT_EQ(demo::OccupiedSlots, slots);

    TempDir dir;
    const std::vector<std::uint8_t> save = demo::BuildSave();
    // An assertion, not an expectation: the scan and the RecordAt calls below need a save of full
    // size.
    ASSERT_GE(save.size(), SaveDataMinSize);
    WriteAll(dir / "demo.lde", save);
    SaveRun run;
    std::vector<SlotName> occupied;
    ASSERT_EQ(ScanSlots(run, dir / "demo.lde", occupied), FileError::None);
    std::vector<int> listed;
    for (const SlotName& entry : occupied) listed.push_back(entry.slot);
    // Compares order as well as content, so the scan has to report the slots ascending.
    EXPECT_EQ(listed, slots);

    bool fullName = false;
    for (const SlotName& entry : occupied) {
        // These three bytes are U+FFFD in UTF-8, the mark for text that could not be decoded.
        // Finding one would mean that a demo name is not proper CP932.
        EXPECT_EQ(Cp932ToUtf8(entry.name).find("\xEF\xBF\xBD"), std::string::npos) << entry.slot;
        // One name as long as its field is enough. It covers the case where the text takes up the
        // whole field.
        fullName = fullName || entry.name.size() == char_field::Name.size;
    }
    EXPECT_TRUE(fullName) << "no name fills its 17 bytes";
    // Free slots are checked as well: a record carries its own slot number whether or not it is
    // occupied.
    for (int slot = 0; slot < SlotCount; ++slot) EXPECT_EQ(RecordAt(save, slot).SlotNo(), slot);
}

TEST(DemoDataTest, TheFullSaveOccupiesEverySlotWithDistinctNamesAndIsTheDemoSaveElsewhere) {
    TempDir dir;
    const std::vector<std::uint8_t> full = demo::BuildFullSave();
    const std::vector<std::uint8_t> save = demo::BuildSave();
    ASSERT_EQ(full.size(), save.size());
    WriteAll(dir / "full.lde", full);
    SaveRun run;
    std::vector<SlotName> occupied;
    ASSERT_EQ(ScanSlots(run, dir / "full.lde", occupied), FileError::None);
    // The loop below indexes occupied by slot number, so a shorter list has to stop the test here.
    ASSERT_EQ(occupied.size(), static_cast<std::size_t>(SlotCount));

    std::set<std::string> names;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const SlotName& entry = occupied[static_cast<std::size_t>(slot)];
        EXPECT_EQ(entry.slot, slot);
        EXPECT_EQ(RecordAt(full, slot).SlotNo(), slot);
        EXPECT_FALSE(entry.name.empty()) << slot;
        EXPECT_EQ(Cp932ToUtf8(entry.name).find("\xEF\xBF\xBD"), std::string::npos) << slot;
        // A set drops duplicates, so its size equals SlotCount only if no two names are the same.
        names.insert(entry.name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(SlotCount)) << "two slots share a name";

    // Put the demo's free slots back: nothing else may differ, the demo characters included.
    std::vector<std::uint8_t> restored = full;
    // Only slots that are free in the demo save are overwritten. A difference in an occupied slot,
    // or outside the records, stays in the copy and fails the comparison below.
    for (int slot = 0; slot < SlotCount; ++slot)
        if (!RecordAt(save, slot).IsOccupied()) PutRecord(restored, slot, RecordAt(save, slot));
    EXPECT_EQ(restored, save);
}

TEST(DemoDataTest, TheGameExecutableHoldsTheItemTableAndASecondTableStart) {
    const std::vector<std::uint8_t> exe = demo::BuildGameExe();
    ASSERT_EQ(demo::ItemTableOffset, 0x105648u);
    ASSERT_EQ(demo::ItemTableRecords, 301);
    // One past the last record, since the records lie back to back from the table's offset.
    const std::uint64_t tableEnd = demo::ItemTableOffset + 301 * ItemRecord::Size;
    ASSERT_GE(exe.size(), demo::SecondTableOffset + ItemRecord::Size);
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');

    // Reads a signed little-endian number at an absolute file offset. It checks no bounds itself.
    auto word = [&](std::uint64_t at) { return static_cast<std::int32_t>(LoadLE32(exe.data() + at)); };
    for (int n = 0; n < 301; ++n) {
        std::int32_t number = word(demo::ItemTableOffset + static_cast<std::uint64_t>(n) * ItemRecord::Size);
        // One record deliberately does not carry its own index, so code that takes the index for
        // the number can be caught out.
        if (n == demo::MissingItemNumber) {
            EXPECT_NE(number, n);
        } else {
            EXPECT_EQ(number, n) << "record " << n;
        }
    }
    EXPECT_EQ(demo::MissingItemNumber, 150);
    const std::string dagger = Cp932("ダガー");
    // The name follows the four bytes of the record's number.
    auto name = exe.begin() + static_cast<std::ptrdiff_t>(demo::ItemTableOffset + 4);
    EXPECT_EQ(std::string(name, name + static_cast<std::ptrdiff_t>(dagger.size())), dagger);
    EXPECT_EQ(exe[demo::ItemTableOffset + 4 + dagger.size()], 0);

    // a scan finds the table first, and the second start next
    EXPECT_EQ(FindTableStart(exe, 0), demo::ItemTableOffset);
    EXPECT_GT(demo::SecondTableOffset, tableEnd);
    // Starting one byte later keeps the first table from being found again. The result also shows
    // that nothing between the two starts looks like a table.
    EXPECT_EQ(FindTableStart(exe, demo::ItemTableOffset + 1), demo::SecondTableOffset);
}

TEST(DemoDataTest, TheCharacterFileIsARecordWithAPreparedProfile) {
    TempDir dir;
    const std::vector<std::uint8_t> bytes = demo::BuildCharacterFile();
    ASSERT_EQ(bytes.size(), CharacterFileSize);
    EXPECT_EQ(bytes[6104], 0);
    EXPECT_EQ(bytes[6105], 0);
    WriteAll(dir / "demo.chr", bytes);
    CharRecord record;
    ProfileBlock profile;
    ASSERT_EQ(ReadCharacterFile(dir / "demo.chr", record, profile), FileError::None);
    EXPECT_TRUE(record.IsOccupied());
    // The name is held twice, in the record and in the profile, and the two have to agree.
    EXPECT_EQ(profile.CharName(), record.Name());
    EXPECT_TRUE(profile.Dope());
    EXPECT_FALSE(profile.Author().empty());
    EXPECT_FALSE(profile.Date().empty());
}

TEST(DemoDataTest, WriteFilesPutsTheThreeFilesIntoANewFolder) {
    TempDir dir;
    // Neither "sub" nor "demo" exists yet, so both levels have to be created.
    const demo::Files files = demo::WriteFiles(dir / "sub" / "demo");
    EXPECT_EQ(files.save, dir / "sub" / "demo" / "demo.lde");
    EXPECT_EQ(files.gameExe, dir / "sub" / "demo" / "lde.exe");
    EXPECT_EQ(files.character, dir / "sub" / "demo" / "demo.chr");
    EXPECT_EQ(ReadAll(files.save), demo::BuildSave());
    EXPECT_EQ(ReadAll(files.gameExe), demo::BuildGameExe());
    EXPECT_EQ(ReadAll(files.character), demo::BuildCharacterFile());
    EXPECT_EQ(ReadAll(demo::WriteFiles(dir / "full", demo::Occupancy::EverySlot).save), demo::BuildFullSave());
}

}  // namespace
}  // namespace kova
