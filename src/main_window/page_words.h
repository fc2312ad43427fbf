// Words the pages show and the write-back's details repeat, UTF-8 here: the ability grid's
// headings, the equipment places' labels, and the entries that stand for nothing.
#pragma once

#include <array>
#include <string>

#include "formats/item_record.h"
#include "text/cp932.h"

namespace kova {

inline constexpr std::array<const char*, 6> kAbilityColumns = {"値", "経験", "余地", "素質", "限界", "修正"};
inline constexpr std::array<const char*, 4> kAbilityRows = {"筋力", "知性", "敏捷", "魅力"};
inline constexpr std::array<const char*, 5> kEquipPlaces = {"武", "盾", "兜", "鎧", "他"};

inline constexpr const char* kNoMate = "[配偶者なし]";
inline constexpr const char* kNotEquipped = "装備しない";
inline constexpr const char* kNothingHeld = "[なし]";

// A held item's name as the held list and the equipment lists show it, CP932.
inline std::string ShownItemName(const ItemRecord& item) {
    return item.IsEmpty() ? Cp932(kNothingHeld) : item.ItemName();
}

}  // namespace kova
