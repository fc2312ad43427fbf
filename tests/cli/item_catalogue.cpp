/*
 * Builds a synthetic executable image with an item table in it, and the listing text that belongs
 * to it. CatalogueItem determines each record, and CatalogueExe lays 301 of them over filler
 * bytes, while CatalogueLines writes the same names separately in UTF-8. The naming rule therefore
 * stands twice and must be changed in both places. A test has to pass the same gap value to the
 * image and to the lines.
 */
#include "item_catalogue.h"

#include <algorithm>

#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {

// Tests compare this list with the keys of the printed object in order, so an entry moved here
// fails them just as a missing one does.
const std::vector<std::string> kItemKeys = {
    "ItemNumber",
    "ItemName",
    "ItemWeight",
    "ItemType1",
    "ItemType2",
    "ItemPrice",
    "ItemRange",
    "ItemHitRate",
    "ItemAttackTime",
    "ItemCritical",
    "ItemAttack",
    "ItemDefence",
    "ItemEnhance",
    "ItemEnhanceMax",
    "ItemCosmosEnhance",
    "ItemCaosEnhance",
    "ItemGoodEnhance",
    "ItemEvilEnhance",
    "ItemCosmosEnhanceMax",
    "ItemCaosEnhanceMax",
    "ItemGoodEnhanceMax",
    "ItemEvilEnhanceMax",
    "ItemStrengthMod",
    "ItemIntellectMod",
    "ItemAgilityMod",
    "ItemCharmMod",
    "ItemMagicNeeded",
    "ItemBattleEffect",
    "ItemDungeonEffect",
    "ItemNormalEffect",
    "ItemEffect4",
    "ItemUseRate",
    "ItemNotForSale"};

ItemRecord CatalogueItem(int n) {
    ItemRecord item;
    // Each record has its own seed, so the words not set below differ between records and a read
    // at the wrong position shows.
    std::vector<std::uint8_t> bytes = PatternBytes(ItemRecord::Size, 300 + static_cast<std::uint32_t>(n));
    std::copy(bytes.begin(), bytes.end(), item.bytes().begin());
    item.SetItemNumber(n);
    item.SetItemName(n == 0 ? Cp932("ダガー") : n == 1 ? Cp932("ｱｲﾃﾑ") : Cp932("品" + std::to_string(n)));
    // -1 stands for no effect. Record 1 has two codes, record 9 has code 0 in the last place, and
    // record 280 lies beyond the 272 records that are listed without --unsealed.
    std::vector<std::int32_t> effects = {-1, -1, -1, -1};
    if (n == 1) effects = {-1, 5, 9, -1};
    if (n == 3) effects = {12, -1, -1, -1};
    if (n == 9) effects = {-1, -1, -1, 0};
    if (n == 280) effects = {7, -1, -1, -1};
    for (int i = 0; i < 4; ++i) item.SetWord(ItemRecord::EffectWords[i], effects[static_cast<std::size_t>(i)]);
    return item;
}

std::vector<std::uint8_t> CatalogueExe(bool gap, std::size_t table) {
    // Takes whichever ends later, the table or the single record at kNextTable, so that both
    // copies below stay inside the buffer.
    const std::size_t end = std::max(table + 301 * ItemRecord::Size, kNextTable + ItemRecord::Size) + 50;
    std::vector<std::uint8_t> file = PatternBytes(end, 5);
    // The CP932 bytes of "ダガー" begin with 0x83. The replacement has to come before the records are
    // put in, or it would damage their names.
    std::replace(file.begin(), file.end(), std::uint8_t{0x83}, std::uint8_t{0x84});  // no chance table start
    auto put = [&](std::size_t at, const ItemRecord& item) {
        std::copy(item.bytes().begin(), item.bytes().end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    };
    for (int n = 0; n < 301; ++n) {
        ItemRecord item = CatalogueItem(n);
        if (gap && n == 7) item.SetItemNumber(8);
        put(table + ItemRecord::Size * static_cast<std::size_t>(n), item);
    }
    // With a table placed behind kNextTable no second start is written.
    if (table < kNextTable) put(kNextTable, CatalogueItem(0));
    return file;
}

std::string CatalogueLines(int length, bool gap) {
    std::string lines;
    for (int n = 0; n < length; ++n) {
        if (gap && n == 7) continue;
        std::string number = std::to_string(n);
        // Right-aligns the number in four columns, 7 as "   7" and 280 as " 280". More than four
        // digits would make the subtraction wrap.
        lines += std::string(4 - number.size(), ' ') + number + ": " +
                 (n == 0   ? "ダガー"
                  : n == 1 ? "ｱｲﾃﾑ"
                           : "品" + number) +
                 "\n";
    }
    return lines;
}

}  // namespace kova::test
