// The game's arithmetic on a character record: the derived values that follow from the
// abilities and the equipped items, the evasion value, and the alignment pairs that add up
// to 100. All of it in signed 32-bit words that wrap, as the game's words do.
#pragma once

#include <cstdint>

#include "formats/char_field_table.h"
#include "formats/char_record.h"

namespace kova {

// Recomputes the modifier column of the ability grid, Attack, Deffence, HealthMax and
// MagicMax. Equip words that name no held item, or an empty one, add nothing; an item
// equipped twice counts twice. Health and Magic are not limited by the maxima.
void RecomputeDerived(CharRecord& record);

// Agility value plus agility modifier; stored nowhere.
std::int32_t Evasion(const CharRecord& record);

// The alignment attack fields come in pairs that add up to 100: order with chaos, good with
// evil. The partner of such a field, or nothing for any other field.
const CharField* AlignmentPartner(const CharField& field);
// The value the partner takes when one side holds `value`: 100 - value.
std::int32_t AlignmentPartnerValue(std::int32_t value);

}  // namespace kova
