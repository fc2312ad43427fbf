// Captions the pages show and the write-back's details repeat, UTF-8 here: the ability grid's
// headings and the equipment places' labels.
#pragma once

#include <array>

namespace kova {

inline constexpr std::array<const char*, 6> kAbilityColumns = {"値", "経験", "余地", "素質", "限界", "修正"};
inline constexpr std::array<const char*, 4> kAbilityRows = {"筋力", "知性", "敏捷", "魅力"};
inline constexpr std::array<const char*, 5> kEquipPlaces = {"武", "盾", "兜", "鎧", "他"};

}  // namespace kova
