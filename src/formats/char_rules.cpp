/*
 * Derives a character's combat values and maxima from the ability grid and the equipped items, and
 * stores them in the same record. Equip words lead to held items, whose bonuses are summed; the
 * sums fill the modifier column, and the strength sum also enters attack and defence. Evasion
 * reads the stored column, so after a change of equipment it is current only once RecomputeDerived
 * has run. The alignment helpers touch no record.
 */
#include "formats/char_rules.h"

namespace kova {
namespace {

std::int32_t Add32(std::int32_t a, std::int32_t b) {
    // Signed overflow is undefined in C++, so the sum is made unsigned, where it wraps: 2147483647
    // + 1 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Times32(std::int32_t a, std::uint32_t factor) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * factor);
}

// Ability rows.
constexpr int Strength = 1, Intellect = 2, Agility = 3, Charm = 4;
constexpr int ValueColumn = 1, ModifierColumn = 6;

}  // namespace

void RecomputeDerived(CharRecord& r) {
    std::int32_t attack = 0, defence = 0, strength = 0, intellect = 0, agility = 0, charm = 0;
    for (int place = 0; place < CharRecord::EquipCount; ++place) {
        std::int32_t equipped = char_field::Equip.Number(r, place);
        if (equipped < 0 || equipped >= CharRecord::HeldCount) continue;
        // Equip words count from 0 and Held from 1, so word 0 reads place 1.
        ItemRecord item = r.Held(equipped + 1);
        if (item.IsEmpty()) continue;
        attack = Add32(attack, item.ItemAttack());
        defence = Add32(defence, item.ItemDefence());
        strength = Add32(strength, item.ItemStrengthMod());
        intellect = Add32(intellect, item.ItemIntellectMod());
        agility = Add32(agility, item.ItemAgilityMod());
        charm = Add32(charm, item.ItemCharmMod());
    }
    r.SetAbility(ModifierColumn, Strength, strength);
    r.SetAbility(ModifierColumn, Intellect, intellect);
    r.SetAbility(ModifierColumn, Agility, agility);
    r.SetAbility(ModifierColumn, Charm, charm);
    std::int32_t strengthValue = r.Ability(ValueColumn, Strength);
    std::int32_t modifiedStrength = Add32(strengthValue, strength);
    // Integer division truncates toward zero, as the game's does.
    char_field::Attack.SetNumber(r, Add32(modifiedStrength / 2, attack));
    char_field::Deffence.SetNumber(r, Add32(modifiedStrength / 4, defence));
    // Uses strength without the item modifiers. The sum wraps before it is halved: strength 11 and
    // agility 8 give (33 + 8) / 2 = 20.
    char_field::HealthMax.SetNumber(r, Add32(Times32(strengthValue, 3), r.Ability(ValueColumn, Agility)) / 2);
    char_field::MagicMax.SetNumber(r, Times32(r.Ability(ValueColumn, Intellect), 2));
}

std::int32_t Evasion(const CharRecord& r) {
    return Add32(r.Ability(ValueColumn, Agility), r.Ability(ModifierColumn, Agility));
}

const CharField* AlignmentPartner(const CharField& field) {
    using namespace char_field;
    // Entries are matched by address, so a copy of CosmosAtk finds no partner.
    if (&field == &CosmosAtk) return &CaosAtk;
    if (&field == &CaosAtk) return &CosmosAtk;
    if (&field == &GoodAtk) return &EvilAtk;
    if (&field == &EvilAtk) return &GoodAtk;
    return nullptr;
}

std::int32_t AlignmentPartnerValue(std::int32_t value) {
    return static_cast<std::int32_t>(100u - static_cast<std::uint32_t>(value));
}

}  // namespace kova
