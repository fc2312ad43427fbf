// The item table inside the game's executable: the listing, one record's read, the scan for
// a table's start, over files built here.
#include "formats/item_table_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "storage/little_endian.h"
#include "support/fixtures.h"
#include "support/table_cases.h"
#include "support/temp_dir.h"
#include "text/cp932.h"

namespace kova {
namespace {

using test::PatternBytes;
using test::PrintTo;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

const std::vector<std::uint8_t> kFirstName = {0x83, 0x5F, 0x83, 0x4B, 0x81, 0x5B};  // "ダガー"

// Starts from pattern bytes seeded by the number, so records differ in the words not set here,
// then writes number, name and effects over them. The effects vector must hold at least four
// values, one for each of EffectWords.
ItemRecord TableRecord(int n, const std::string& utf8Name, std::vector<std::int32_t> effects = {-1, -1, -1, -1}) {
    ItemRecord item;
    std::vector<std::uint8_t> bytes = PatternBytes(ItemRecord::Size, 500 + static_cast<std::uint32_t>(n));
    std::copy(bytes.begin(), bytes.end(), item.bytes().begin());
    item.SetItemNumber(n);
    item.SetItemName(Cp932(utf8Name));
    for (int i = 0; i < 4; ++i) item.SetWord(ItemRecord::EffectWords[i], effects[static_cast<std::size_t>(i)]);
    return item;
}

// Overwrites in place without growing the file, so the caller must have sized it to hold at + 216
// bytes.
void Put(std::vector<std::uint8_t>& file, std::size_t at, const ItemRecord& item) {
    std::copy(item.bytes().begin(), item.bytes().end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// Varied bytes in which nothing looks like a table start.
std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes = PatternBytes(size, seed);
    // 0x83 is the first byte of kFirstName. With it gone the name cannot occur by chance, and a
    // scan can match just what a test puts in.
    for (auto& b : bytes)
        if (b == 0x83) b = 0x84;
    return bytes;
}

class ItemTableFileTest : public ::testing::Test {
protected:
    // The path is the same for each call, so a test that needs two different files at once cannot
    // get them from here.
    std::filesystem::path Exe(const std::vector<std::uint8_t>& bytes) {
        std::filesystem::path path = dir / "lde.exe";
        WriteAll(path, bytes);
        return path;
    }
    TempDir dir;
};

constexpr std::size_t kAt = 1000;  // the table offset of the fixtures

// 301 records, each with its own number, except: 5 carries 6, 150 carries -1.
std::vector<std::uint8_t> FullTable(std::size_t tail = 100) {
    std::vector<std::uint8_t> file = Noise(kAt + 301 * ItemRecord::Size + tail, 1);
    for (int n = 0; n < 301; ++n) {
        std::vector<std::int32_t> effects = {-1, -1, -1, -1};
        if (n == 3) effects = {-1, 5, 7, -1};  // the first one that is not -1 counts
        if (n == 4) effects = {12, -1, -1, 3};
        if (n == 280) effects = {12, 0, 0, 0};  // the same code again: an entry of its own
        ItemRecord item = TableRecord(n, n == 0 ? "ダガー" : "品" + std::to_string(n), effects);
        // Changes the number after the name was set, so the record is still called "品5". An entry
        // "   6: 品6" therefore comes from record 6, not from this one.
        if (n == 5) item.SetItemNumber(6);
        if (n == 150) item.SetItemNumber(-1);
        Put(file, kAt + ItemRecord::Size * static_cast<std::size_t>(n), item);
    }
    return file;
}

TEST_F(ItemTableFileTest, ListsTheRecordsThatCarryTheirOwnNumber) {
    const auto exe = Exe(FullTable());
    ItemTableListing sealed, unsealed;
    ASSERT_EQ(ListItemTable(exe, kAt, SealedTableLength, sealed), FileError::None);
    ASSERT_EQ(ListItemTable(exe, kAt, UnsealedTableLength, unsealed), FileError::None);
    EXPECT_EQ(sealed.entries.size(), 270u);    // 0 ... 271 without 5 and 150
    EXPECT_EQ(unsealed.entries.size(), 299u);  // 0 ... 300 without 5 and 150
    // The number is right-aligned to four columns, followed by a colon and a space.
    EXPECT_EQ(unsealed.entries[0], Cp932("   0: ダガー"));
    EXPECT_EQ(unsealed.entries[4], Cp932("   4: 品4"));
    EXPECT_EQ(unsealed.entries[5], Cp932("   6: 品6"));  // 5 is left out
    EXPECT_EQ(unsealed.entries.back(), Cp932(" 300: 品300"));
    for (const std::string& entry : unsealed.entries) EXPECT_NE(ItemNumberOfEntry(entry), 150) << entry;
}

TEST_F(ItemTableFileTest, TheEffectListHoldsTheFirstEffectOfEachItemSortedThenNone) {
    const auto exe = Exe(FullTable());
    ItemTableListing sealed, unsealed;
    ASSERT_EQ(ListItemTable(exe, kAt, SealedTableLength, sealed), FileError::None);
    ASSERT_EQ(ListItemTable(exe, kAt, UnsealedTableLength, unsealed), FileError::None);
    // Record 3 holds {-1, 5, 7, -1} and counts as 5; record 4 holds {12, -1, -1, 3} and counts as
    // 12, its 3 ignored. Record 280 lies behind the 272 records of the sealed length, so its entry
    // appears in the unsealed list alone. There "012 品280" precedes "012 品4" because the entries
    // sort as text, '2' before '4'.
    EXPECT_EQ(sealed.effects, (std::vector<std::string>{Cp932("005 品3"), Cp932("012 品4"), "-01 ---"}));
    EXPECT_EQ(unsealed.effects,
              (std::vector<std::string>{Cp932("005 品3"), Cp932("012 品280"), Cp932("012 品4"), "-01 ---"}));

    // No effects at all: the list is "-01 ---" alone; a negative code keeps its sign ahead.
    std::vector<std::uint8_t> file = Noise(kAt + 3 * ItemRecord::Size, 2);
    Put(file, kAt, TableRecord(0, "ダガー"));
    Put(file, kAt + ItemRecord::Size, TableRecord(1, "杖", {-5, -1, -1, -1}));
    ItemTableListing listing;
    ASSERT_EQ(ListItemTable(Exe(file), kAt, SealedTableLength, listing), FileError::None);
    // A negative code gets its sign plus three digits, so -5 gives "-005", unlike the two digits
    // in the fixed closing entry "-01 ---".
    EXPECT_EQ(listing.effects, (std::vector<std::string>{Cp932("-005 杖"), "-01 ---"}));
}

TEST_F(ItemTableFileTest, AFileEndingInsideTheTableListsTheWholeRecordsBeforeTheEnd) {
    std::vector<std::uint8_t> file = FullTable();
    file.resize(kAt + 10 * ItemRecord::Size + 215);  // record 10 lacks its last byte
    ItemTableListing listing;
    ASSERT_EQ(ListItemTable(Exe(file), kAt, SealedTableLength, listing), FileError::None);
    ASSERT_EQ(listing.entries.size(), 9u);  // 0 ... 9 without 5
    EXPECT_EQ(listing.entries.back(), Cp932("   9: 品9"));
    EXPECT_EQ(listing.effects.back(), "-01 ---");

    // An offset behind the end or before the start lists nothing.
    for (std::int64_t offset : {std::int64_t{1} << 30, std::int64_t{-1}}) {
        // The listing still holds the nine entries from the call above, so an empty result shows
        // that a successful call replaces the old contents.
        ASSERT_EQ(ListItemTable(Exe(file), offset, SealedTableLength, listing), FileError::None);
        EXPECT_TRUE(listing.entries.empty());
        EXPECT_EQ(listing.effects, std::vector<std::string>{"-01 ---"});
    }
}

TEST_F(ItemTableFileTest, AnExecutableThatCannotBeOpenedLeavesTheListingAsItWas) {
    // Filled beforehand to tell a failed open from an unusable offset: the failure leaves both
    // lists alone, while the offset case above empties the entries. An empty path has an error of
    // its own, NoPath.
    ItemTableListing listing{{"kept"}, {"kept too"}};
    EXPECT_EQ(ListItemTable(dir / "missing.exe", kAt, SealedTableLength, listing), FileError::Missing);
    EXPECT_EQ(ListItemTable({}, kAt, SealedTableLength, listing), FileError::NoPath);
    EXPECT_EQ(listing.entries, std::vector<std::string>{"kept"});
    EXPECT_EQ(listing.effects, std::vector<std::string>{"kept too"});
}

TEST_F(ItemTableFileTest, ReadsTheRecordAtItsPlaceOrLeavesTheBufferAsItWas) {
    const std::vector<std::uint8_t> file = FullTable(100);
    const auto exe = Exe(file);
    ItemRecord buffer = TableRecord(77, "元");
    ASSERT_EQ(ReadTableItem(exe, kAt, 7, buffer), FileError::None);
    EXPECT_TRUE(std::equal(buffer.bytes().begin(), buffer.bytes().end(), file.begin() + kAt + 7 * 216));
    // Record 5 is read whatever number it carries: the caller names the record.
    ASSERT_EQ(ReadTableItem(exe, kAt, 5, buffer), FileError::None);
    EXPECT_EQ(buffer.ItemNumber(), 6);

    const ItemRecord before = buffer;
    // Record 301 starts 100 bytes before the end: a short read changes nothing.
    EXPECT_EQ(ReadTableItem(exe, kAt, 301, buffer), FileError::TooShort);
    // One record before the file's first byte: a negative position is reported as a short read and
    // leaves the buffer alone as well.
    EXPECT_EQ(ReadTableItem(exe, -216, 0, buffer), FileError::TooShort);
    EXPECT_EQ(ReadTableItem(dir / "gone.exe", kAt, 1, buffer), FileError::Missing);
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(ReadAll(exe), file);
}

struct ScanCase {
    const char* name;
    std::size_t size;
    std::vector<std::size_t> candidates;  // positions given a zero byte and "ダガー" four bytes on
    std::int64_t start;
    std::optional<std::int64_t> found;
};

std::vector<std::uint8_t> ScanFile(const ScanCase& c) {
    std::vector<std::uint8_t> file = Noise(c.size, 3);
    for (std::size_t p : c.candidates) {
        file[p] = 0;
        // The bound lets a candidate near the end receive a cut-off name. In a file of 5000 bytes,
        // position 4990 gets all six bytes (4994 to 4999), 4991 gets five and 4995 gets one. The
        // position itself must lie inside the file.
        for (std::size_t i = 0; i < kFirstName.size() && p + 4 + i < file.size(); ++i) file[p + 4 + i] = kFirstName[i];
    }
    return file;
}

class ScanTest : public ItemTableFileTest, public ::testing::WithParamInterface<ScanCase> {};

// A table start spans ten bytes: the zero, three free bytes and the six of the name. A chunk of
// 1024 positions therefore needs 9 bytes more, which is where the file size 1033 in the cases
// comes from. With the zero at 1020 the name lies at 1024 to 1029, across the border, and must
// still be found.
TEST_P(ScanTest, FindsTheFirstTableStartFromTheStart) {
    const ScanCase& c = GetParam();
    // A preset that no case expects, so a scan that leaves the result unset fails even where
    // nothing is to be found.
    std::optional<std::int64_t> found = -7;
    ASSERT_EQ(ScanItemTable(Exe(ScanFile(c)), c.start, found), FileError::None);
    EXPECT_EQ(found, c.found);
}

// Reads cover positions start + 1024k ... + 1023, so the chunk borders below lie at
// start + 1024k.
INSTANTIATE_TEST_SUITE_P(
    Files, ScanTest,
    ::testing::Values(
        ScanCase{"AtTheStart", 5000, {100}, 100, 100}, ScanCase{"BeforeTheStartIsNotSeen", 5000, {99, 2000}, 100, 2000},
        ScanCase{"TheFirstOfTwo", 5000, {3000, 1500}, 0, 1500}, ScanCase{"LastPositionOfAChunk", 5000, {1023}, 0, 1023},
        ScanCase{"NameAcrossTheChunkBorder", 5000, {1020}, 0, 1020},
        ScanCase{"FirstPositionOfTheNextChunk", 5000, {1024}, 0, 1024},
        ScanCase{"BordersFollowTheStart", 5000, {1024 + 7 + 1021}, 7, 1024 + 7 + 1021},
        ScanCase{"FarIntoTheFile", 100000, {77777}, 1, 77777}, ScanCase{"TheLastTenBytes", 5000, {4990}, 0, 4990},
        ScanCase{"TooCloseToTheEnd", 5000, {4991}, 0, std::nullopt},
        ScanCase{"InTheLastNineBytes", 5000, {4995}, 0, std::nullopt},
        ScanCase{"AFileThatIsExactlyOneChunk", 1033, {1023}, 0, 1023},
        ScanCase{"NothingThere", 5000, {}, 0, std::nullopt},
        ScanCase{"StartBehindTheEnd", 5000, {100}, 6000, std::nullopt},
        ScanCase{"ANegativeStartScansFromTheFirstByte", 5000, {0}, -20, 0}),
    test::CaseName{});

// The zero sits at 3 and the name at 7 to 12, while bytes 4 to 6 keep the filler 0x41 and must not
// matter. The third argument limits how many positions are tried: 3 allows 0 to 2 and misses this
// one.
TEST(FindTableStart, NeedsTheZeroAndTheWholeNameButNotTheThreeBytesBetween) {
    std::vector<std::uint8_t> bytes(20, 0x41);
    bytes[3] = 0;
    std::copy(kFirstName.begin(), kFirstName.end(), bytes.begin() + 7);
    EXPECT_EQ(FindTableStart(bytes.data(), bytes.size(), 1024), std::optional<std::size_t>(3));
    EXPECT_EQ(FindTableStart(bytes.data(), bytes.size(), 3), std::nullopt);  // 3 is not among the positions
    bytes[3] = 1;
    EXPECT_EQ(FindTableStart(bytes.data(), bytes.size(), 1024), std::nullopt);
    bytes[3] = 0;
    bytes[12] = 0x5C;  // the last byte of the name differs
    EXPECT_EQ(FindTableStart(bytes.data(), bytes.size(), 1024), std::nullopt);
    EXPECT_EQ(FindTableStart(bytes.data(), 9, 1024), std::nullopt);
}

TEST_F(ItemTableFileTest, AScanOfAFileThatCannotBeOpenedFindsNothing) {
    // Set beforehand to show that a failed scan clears the result, whereas a failed listing keeps
    // its old contents.
    std::optional<std::int64_t> found = 5;
    EXPECT_EQ(ScanItemTable(dir / "missing.exe", 0, found), FileError::Missing);
    EXPECT_EQ(found, std::nullopt);
}

TEST(ItemTableText, OffsetsAndEntryNumbersAsTheFieldsShowThem) {
    // The default offset is itself a text and goes through the same conversion as typed input; its
    // value, 1070664, is 0x105648.
    EXPECT_EQ(ItemTableOffset(DefaultItemTableOffset), 1070664);
    EXPECT_EQ(ItemTableOffset("12x"), 12);
    EXPECT_EQ(ItemTableOffsetText(0x105648 + 4), "$10564C");
    EXPECT_EQ(ItemTableOffsetText(0), "$0");
    EXPECT_EQ(ItemNumberOfEntry("   7: x"), 7);
    EXPECT_EQ(ItemNumberOfEntry(" 300: name"), 300);
    // An empty entry gives 0, which is also the number of a real item, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(ItemNumberOfEntry(""), 0);
}

}  // namespace
}  // namespace kova
