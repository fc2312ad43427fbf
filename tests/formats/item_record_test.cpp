/*
 * Pins the byte layout of an item record: 216 bytes seen as 54 little-endian words, with the name
 * in bytes 4 to 27. The tests plant raw bytes and read them through the accessors, or store
 * through the setters and inspect the bytes. Records start out filled with pattern bytes, so a
 * write beyond the intended field shows up in a comparison with a copy taken before.
 */
#include "formats/item_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"

namespace kova {
namespace {

using test::PatternItem;

// The range from ... to is half-open and exempt: changes inside it are not reported, so callers
// check the field itself separately.
std::vector<std::size_t> ChangedOutside(const ItemRecord& a, const ItemRecord& b, std::size_t from, std::size_t to) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < ItemRecord::Size; ++i)
        if ((i < from || i >= to) && a.bytes()[i] != b.bytes()[i]) changed.push_back(i);
    return changed;
}

TEST(ItemRecordTest, AnItemNumberOfMinusOneMarksAnEmptyPlaceWhateverTheRest) {
    ItemRecord item = PatternItem(1);
    item.SetItemNumber(-1);
    EXPECT_TRUE(item.IsEmpty());
    item.bytes().fill(0);
    EXPECT_FALSE(item.IsEmpty());  // item number 0 is a real item
    item.SetItemNumber(-1);
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_EQ(item.bytes()[0], 0xFF);
    EXPECT_EQ(item.bytes()[3], 0xFF);
}

TEST(ItemRecordTest, WordsAreLittleEndianAtFourTimesTheirIndex) {
    struct Named {
        int word;
        std::int32_t (ItemRecord::*get)() const;
    };
    const Named named[] = {
        {0, &ItemRecord::ItemNumber},       {22, &ItemRecord::ItemAttack},       {23, &ItemRecord::ItemDefence},
        {34, &ItemRecord::ItemStrengthMod}, {35, &ItemRecord::ItemIntellectMod}, {36, &ItemRecord::ItemAgilityMod},
        {37, &ItemRecord::ItemCharmMod},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.word);
        ItemRecord item = PatternItem(2);
        const std::size_t at = 4 * static_cast<std::size_t>(n.word);
        // Four different bytes reveal a wrong order, and the high bit of 0x92 in the top byte
        // makes the expected value negative.
        item.bytes()[at] = 0x78;
        item.bytes()[at + 1] = 0x56;
        item.bytes()[at + 2] = 0x34;
        item.bytes()[at + 3] = 0x92;
        EXPECT_EQ((item.*n.get)(), static_cast<std::int32_t>(0x92345678u));
        EXPECT_EQ(item.Word(n.word), static_cast<std::int32_t>(0x92345678u));
    }
    const ItemRecord before = PatternItem(3);
    ItemRecord item = before;
    // Word 53 is the last one, bytes 212 to 215, and -2 is stored as FE FF FF FF.
    item.SetWord(53, -2);
    EXPECT_EQ(ChangedOutside(before, item, 212, 216), std::vector<std::size_t>{});
    EXPECT_EQ(item.bytes()[212], 0xFE);
    EXPECT_EQ(item.bytes()[215], 0xFF);
}

TEST(ItemRecordTest, NameOfTwentyThreeBytesEndsWithItsZeroInByte27) {
    const ItemRecord before = PatternItem(4);
    ItemRecord item = before;
    const std::string name = std::string(21, 'n') + "\x83\x41";  // 23 bytes, a double-byte character last
    item.SetItemName(name);
    EXPECT_EQ(item.bytes()[27], 0);
    EXPECT_EQ(item.bytes()[4], 'n');
    EXPECT_EQ(item.bytes()[26], 0x41);
    EXPECT_EQ(item.ItemName(), name);
    EXPECT_EQ(ChangedOutside(before, item, 4, 28), std::vector<std::size_t>{});
}

TEST(ItemRecordTest, LongerNamesStayWithinBytes4To27) {
    std::string wide;
    for (int i = 0; i < 12; ++i) wide += "\x83\x41";  // 24 bytes of double-byte characters
    // The cut keeps at most 23 bytes but whole characters. The 24-byte wide name would split its
    // twelfth character, so 22 bytes stay; with "A" ahead, 1 + 22 fills 23 exactly; with "AB"
    // ahead, 2 + 20 gives 22.
    for (const std::string& name : {std::string(24, 'x'), std::string(100, 'x'), wide, "A" + wide, "AB" + wide}) {
        SCOPED_TRACE(name.size());
        const ItemRecord before = PatternItem(5);
        ItemRecord item = before;
        item.SetItemName(name);
        EXPECT_EQ(ChangedOutside(before, item, 4, 28), std::vector<std::size_t>{});
        std::string stored = item.ItemName();
        EXPECT_LE(stored.size(), 23u);
        EXPECT_GE(stored.size(), 22u);
        EXPECT_EQ(stored, name.substr(0, stored.size()));
        EXPECT_EQ(item.bytes()[4 + stored.size()], 0);
        // never ends in half a character
        if (name[0] != 'x') {
            EXPECT_NE(static_cast<unsigned char>(stored.back()), 0x83);
        }
    }
}

TEST(ItemRecordTest, ShorterNameLeavesTheOldTailAndANameWithoutZeroReadsWhole) {
    ItemRecord item = PatternItem(6);
    item.SetItemName("LONGSWORD");
    item.SetItemName("AX");
    EXPECT_EQ(item.ItemName(), "AX");
    EXPECT_EQ(item.bytes()[6], 0);
    // Left over from "LONGSWORD": the shorter store writes 'A', 'X' and a zero into bytes 4 to 6.
    EXPECT_EQ(item.bytes()[7], 'G');

    // All 24 bytes are letters, 'a' to 'x', with no zero, so reading has to stop at the field's
    // end and not take the 'Z' in byte 28.
    for (std::size_t i = 4; i < 28; ++i) item.bytes()[i] = static_cast<std::uint8_t>('a' + (i - 4));
    item.bytes()[28] = 'Z';
    EXPECT_EQ(item.ItemName(), "abcdefghijklmnopqrstuvwx");
}

}  // namespace
}  // namespace kova
