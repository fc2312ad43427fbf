// swap and formation: two records exchanged, the formation table read and written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "formats/save_data_file.h"
#include "storage/little_endian.h"
#include "storage/save_siblings.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::Cli;
using test::CliTest;
using test::PutRecord;
using test::ReadAll;
using test::RecordAt;
using test::SaveFixture;
using Result = test::CliResult;

// Runs swap and formation on a save in a temporary folder and compares the whole file with an
// expected image built in memory, so a stray write anywhere in it fails the test. Results are also
// read back through list and formation, which ties what is written to what the commands print.
// Besides the normal cases, a write that fails halfway and numbers that are refused must both
// leave the file as it was.
TEST_F(CliTest, SwapExchangesTwoRecordsAndNothingElse) {
    std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {200, "two hundred"}});
    const std::string save = Save(original);
    Result r = Cli({"swap", save, "3", "200"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    CharRecord at3 = RecordAt(original, 200), at200 = RecordAt(original, 3);
    at3.SetSlotNo(3);
    at200.SetSlotNo(200);
    std::vector<std::uint8_t> expected = original;
    PutRecord(expected, 3, at3);
    PutRecord(expected, 200, at200);
    EXPECT_EQ(ReadAll(save), expected);
    EXPECT_EQ(Cli({"list", save}).out, "003 two hundred\n200 three\n");
}

// A full disk lets the first record of a swap through and stops the second: the command fails,
// and no record is lost or written twice, now or after the next open.
TEST_F(CliTest, ASwapWhoseSecondWriteFailsLosesNoRecord) {
    KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    const std::vector<std::uint8_t> original = SaveFixture({{3, "three"}, {200, "two hundred"}});
    const std::string save = Save(original);
    Result r;
    {
        test::FileSizeLimit limit(static_cast<rlim_t>(SlotOffset(100)));  // slot 3 fits, slot 200 does not
        // No backup is made, since a copy of the whole save would already run past the limit and
        // the swap itself would not be reached.
        r = Cli({"swap", "--no-backup", save, "200", "3"});
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the file could not be written"), std::string::npos) << r.err;
    // Listing opens the save again, so this comes before the bytes are compared: they have to be
    // the old ones after that open as well, with no journal left.
    Result list = Cli({"list", save});
    EXPECT_EQ(list.out, "003 three\n200 two hundred\n");
    EXPECT_EQ(ReadAll(save), original);
    EXPECT_FALSE(fs::exists(JournalPath(save)));
}

// The values are printed as signed decimals, with both ends of the 32-bit range among them.
// Reading must leave the file as it is.
TEST_F(CliTest, FormationPrintsTheElevenValuesOnePerLine) {
    std::vector<std::uint8_t> bytes = SaveFixture({});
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

// Accepts a plus sign, leading blanks and hexadecimal after a dollar sign. Hexadecimal gives the
// 32 bits themselves, so $1F is stored as 31 and $FFFFFFFF as -1.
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
    // Spells out the bytes of the first value, -1, so that this check does not lean on StoreLE32,
    // which built the expected image.
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + FormationOffset, after.begin() + FormationOffset + 4),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Cli({"formation", save}).out, "-1\n12\n5\n0\n31\n7\n8\n-1\n-2147483648\n2147483647\n-2\n");
}

// The window reads typed numbers leniently; the command line stores only what was meant.
TEST_F(CliTest, FormationRefusesValuesThatAreNotWholeNumbersAndWritesNothing) {
    const std::vector<std::uint8_t> original = SaveFixture({});
    const std::string save = Save(original);
    // The decimals 2147483648 and -2147483649 lie one past either end of the range, and $123456789
    // needs more than 32 bits. A trailing blank is refused, though leading ones are accepted
    // above.
    for (const char* bad :
         {"12x", "-5x", "", "abc", "1e3", "0x10", "2147483648", "-2147483649", "$123456789", "-$1", "8 "}) {
        SCOPED_TRACE(bad);
        std::vector<std::string> args = {"formation", save};
        // Ten good values, 0 to 9, come first, so the bad one is the eleventh. The message counts
        // from zero and calls it value 10. The good ones before it must not be written either.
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

}  // namespace
}  // namespace kova
