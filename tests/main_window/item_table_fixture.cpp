#include "item_table_fixture.h"

#include <algorithm>

#include "support/fixtures.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova::test {
namespace {

// Varied bytes without the first byte of "ダガー", so that no table start turns up by chance.
std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes = PatternBytes(size, seed);
    std::replace(bytes.begin(), bytes.end(), std::uint8_t{0x83}, std::uint8_t{0x84});
    return bytes;
}

std::string NameOf(int n) {
    switch (n) {
        case 0: return "ダガー";
        case 1: return "アックス";
        case 2: return "ロングソード";
        case 3: return "Axe";
        case 4: return "Axe+1";
        default: return "品" + std::to_string(n);
    }
}

std::vector<std::int32_t> EffectsOf(int n) {
    switch (n) {
        case 1: return {-1, 5, 7, -1};  // the first that is not -1 counts
        case 2: return {12, -1, -1, 3};
        case 4: return {0, -1, -1, -1};
        case 5: return {50, -1, -1, -1};  // left out: no entry
        case 10: return {-3, -1, -1, -1};
        case 270: return {12, 0, 0, 0};     // the same code again: an entry of its own
        case 290: return {-1, -1, -1, 99};  // past the sealed length
        default: return {-1, -1, -1, -1};
    }
}

void Put(std::vector<std::uint8_t>& file, std::size_t at, const ItemRecord& item) {
    std::copy(item.bytes().begin(), item.bytes().end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

ItemRecord TableItem(int n) {
    ItemRecord item;
    std::vector<std::uint8_t> bytes = Noise(ItemRecord::Size, 900 + static_cast<std::uint32_t>(n));
    std::copy(bytes.begin(), bytes.end(), item.bytes().begin());
    // Number, name and effects overwrite parts of the varied bytes, so they must come after them.
    item.SetItemNumber(n);
    item.SetItemName(Cp932(NameOf(n)));
    std::vector<std::int32_t> effects = EffectsOf(n);
    for (int i = 0; i < 4; ++i) item.SetWord(ItemRecord::EffectWords[i], effects[static_cast<std::size_t>(i)]);
    return item;
}

std::vector<std::uint8_t> TableExe(const TableExeOptions& options) {
    const std::size_t tableEnd = options.tableAt + ItemRecord::Size * kTableRecords;
    // A table placed at $105648 ends past $1246A; the second start then moves to 100 bytes behind
    // that end.
    const std::size_t second = std::max(kSecondTableAt, tableEnd + 100);
    std::vector<std::uint8_t> file = Noise(second + ItemRecord::Size + 333, 77);
    for (int n = 0; n < kTableRecords; ++n) {
        ItemRecord item = TableItem(n);
        // Record 5 now claims 6 and gets no entry, while the real record 6 keeps its own.
        if (options.gaps && n == kRenumbered) item.SetItemNumber(6);
        if (options.gaps && n == kEmptied) item.SetItemNumber(-1);
        Put(file, options.tableAt + ItemRecord::Size * static_cast<std::size_t>(n), item);
    }
    Put(file, second, TableItem(0));
    return file;
}

std::string TableEntry(int n) { return FormatText("%4d: %s", {n, Cp932(NameOf(n))}); }

void ItemsTest::ChooseExe(const std::filesystem::path& exe, std::size_t at) {
    // The offset goes in first because choosing the file lists at once.
    Find<ui::Edit>("EAddr").userFocus();
    Find<ui::Edit>("EAddr").userType(std::to_string(at));
    desktop.ChooseFile(exe);
    Find<ui::Button>("BBItemFile").userClick();
    std::vector<ui::Question> asked = Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ui::Question::Kind::OpenDialog);
}

void ItemsTest::Command(ui::ListBox& list, const std::string& item) {
    desktop.ChooseMenuItem(item);
    list.userMouseUp(ui::MouseButton::Right, {10, 5});
    std::vector<ui::Question> asked = Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "PMItem");
}

}  // namespace kova::test
