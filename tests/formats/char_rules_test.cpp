// The game's arithmetic on a record: derived values, evasion and the alignment pairs.
#include "formats/char_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "support/fixtures.h"
#include "support/table_cases.h"

namespace kova {
namespace {

using test::PrintTo;

// An item with the words the derived values read; everything else varied.
ItemRecord Item(std::int32_t number, std::int32_t attack, std::int32_t defence, std::array<std::int32_t, 4> mods) {
    ItemRecord item;
    // The pattern goes in first so that the setters below overwrite it. Words the rules should not
    // read thus hold noise instead of zeros, and a sum that picked up a wrong word would miss its
    // expected value.
    const CharRecord pattern = test::PatternRecord(static_cast<std::uint32_t>(number) + 300);
    std::copy(pattern.bytes().begin(), pattern.bytes().begin() + ItemRecord::Size, item.bytes().begin());
    item.SetItemNumber(number);
    item.SetWord(22, attack);
    item.SetWord(23, defence);
    // Words 34 to 37 modify ability rows 1 to 4 in that order.
    for (int i = 0; i < 4; ++i) item.SetWord(34 + i, mods[static_cast<std::size_t>(i)]);
    return item;
}

// The counting differs between two members: `held` names places from 1, while `equip` holds
// indexes from 0, so equip index 0 means held item 1 and -1 means none. `modifiers` are the
// expected sums for ability rows 1 to 4.
struct DerivedCase {
    std::string name;
    std::array<std::int32_t, 3> values;            // strength, intelligence, agility
    std::vector<std::pair<int, ItemRecord>> held;  // held item k and what it holds
    std::array<std::int32_t, 5> equip;
    std::array<std::int32_t, 4> modifiers;
    std::int32_t attack, defence, healthMax, magicMax;
};

class RecomputeDerivedTest : public ::testing::TestWithParam<DerivedCase> {};

// Modifiers are summed over the equipped items first, because attack and defence use the modified
// strength. In OneItemTwiceCountsTwice the modifier is 3 + 3 = 6, so attack is (10 + 6) / 2 + 2 *
// 12 = 32 and defence (10 + 6) / 4 + 2 * 4 = 12. The maxima leave the modifiers out: (3 * 10 + 7)
// / 2 = 18 for health and 2 * 5 = 10 for magic.
TEST_P(RecomputeDerivedTest, FollowsTheAbilitiesAndTheEquippedItems) {
    const DerivedCase& c = GetParam();
    CharRecord r = test::PatternRecord(11);
    // All places are emptied before the case's own items go in, since the pattern's item numbers
    // could otherwise pass for held items.
    for (int k = 1; k <= CharRecord::HeldCount; ++k) {
        ItemRecord empty = r.Held(k);
        empty.SetItemNumber(-1);  // an empty place, whatever else its words hold
        r.SetHeld(k, empty);
    }
    for (const auto& [k, item] : c.held) r.SetHeld(k, item);
    for (int place = 0; place < 5; ++place)
        char_field::Equip.SetNumber(r, c.equip[static_cast<std::size_t>(place)], place);
    // Column 1 holds the ability values and column 6 their modifiers. Row 4 of column 1 keeps its
    // pattern value, as no case sets it.
    for (int row = 1; row <= 3; ++row) r.SetAbility(1, row, c.values[static_cast<std::size_t>(row - 1)]);
    // Taken after the whole setup, so that a later difference can only come from the call under
    // test.
    const CharRecord before = r;

    RecomputeDerived(r);

    for (int row = 1; row <= 4; ++row) EXPECT_EQ(r.Ability(6, row), c.modifiers[static_cast<std::size_t>(row - 1)]);
    EXPECT_EQ(char_field::Attack.Number(r), c.attack);
    EXPECT_EQ(char_field::Deffence.Number(r), c.defence);
    EXPECT_EQ(char_field::HealthMax.Number(r), c.healthMax);
    EXPECT_EQ(char_field::MagicMax.Number(r), c.magicMax);
    // Nothing but the derived words changes; Health and Magic are not held to the maxima.
    CharRecord derivedOnly = before;
    // The derived words are copied from the result itself. They were checked above, so a mismatch
    // in the last comparison points to some other part of the record.
    for (int row = 1; row <= 4; ++row) derivedOnly.SetAbility(6, row, r.Ability(6, row));
    char_field::Attack.SetNumber(derivedOnly, char_field::Attack.Number(r));
    char_field::Deffence.SetNumber(derivedOnly, char_field::Deffence.Number(r));
    char_field::HealthMax.SetNumber(derivedOnly, char_field::HealthMax.Number(r));
    char_field::MagicMax.SetNumber(derivedOnly, char_field::MagicMax.Number(r));
    EXPECT_EQ(r, derivedOnly);
}

// -1 in each of the five equip places, which equips nothing.
const std::array<std::int32_t, 5> kNothing = {-1, -1, -1, -1, -1};

// Division truncates toward zero: a strength of -3 gives -3 / 2 = -1, -3 / 4 = 0 and -9 / 2 = -4.
// Equip index 15 reaches held item 16, and index 16 is already outside. In SumsWrapAround, INT_MAX
// + 2 wraps to -2147483647, whose half is -1073741823, and the attack of INT_MAX counted twice
// wraps to -2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecomputeDerivedTest,
    ::testing::Values(
        DerivedCase{"WeaponWithAttackAndStrength",
                    {10, 5, 7},
                    {{1, Item(7, 12, 0, {3, 0, 0, 0})}},
                    {0, -1, -1, -1, -1},
                    {3, 0, 0, 0},
                    18,
                    3,
                    18,
                    10},
        DerivedCase{"NegativeStrengthTruncatesTowardZero", {-3, 0, 0}, {}, kNothing, {0, 0, 0, 0}, -1, 0, -4, 0},
        DerivedCase{"NothingEquippedHalvesTheStrength",
                    {21, 4, 1},
                    {{2, Item(3, 40, 40, {5, 5, 5, 5})}},
                    kNothing,
                    {0, 0, 0, 0},
                    10,
                    5,
                    32,
                    8},
        DerivedCase{"AnEquippedPlaceHoldingNothingCountsNothing",
                    {10, 5, 7},
                    {},
                    {1, 2, -1, -1, -1},
                    {0, 0, 0, 0},
                    5,
                    2,
                    18,
                    10},
        DerivedCase{"OneItemTwiceCountsTwice",
                    {10, 5, 7},
                    {{3, Item(9, 12, 4, {3, 1, 0, 0})}},
                    {2, 2, -1, -1, -1},
                    {6, 2, 0, 0},
                    32,
                    12,
                    18,
                    10},
        DerivedCase{"EveryPlaceAndEveryModifier",
                    {20, 8, 6},
                    {{1, Item(1, 10, 1, {1, 0, 0, 0})},
                     {2, Item(2, 0, 5, {0, 2, 0, 0})},
                     {4, Item(4, 1, 3, {0, 0, 3, 0})},
                     {5, Item(5, 2, 6, {0, 0, 0, 4})},
                     {16, Item(16, 3, 2, {2, -1, -2, 5})}},
                    {0, 1, 3, 4, 15},
                    {3, 1, 1, 9},
                    (20 + 3) / 2 + 16,
                    (20 + 3) / 4 + 17,
                    33,
                    16},
        DerivedCase{"EquipWordsOutsideTheHeldPlaces",
                    {10, 5, 7},
                    {{1, Item(7, 50, 50, {9, 9, 9, 9})}},
                    {16, -2, 1000, INT_MIN, -1},
                    {0, 0, 0, 0},
                    5,
                    2,
                    18,
                    10},
        DerivedCase{"SumsWrapAround",
                    {INT_MAX, 0x40000000, 1},
                    {{1, Item(7, INT_MAX, 0, {1, 0, 0, 0})}},
                    {0, 0, -1, -1, -1},
                    {2, 0, 0, 0},
                    -1073741823 - 2,
                    -536870911,
                    1073741823,
                    INT_MIN}),
    test::CaseName{});

TEST(Evasion, IsAgilityValuePlusAgilityModifierAndWraps) {
    struct Case {
        std::int32_t value, modifier, evasion;
    };
    // The last two cases cross the 32-bit limits in both directions, so the sum has to wrap there
    // instead of being clamped.
    const Case cases[] = {{7, 3, 10}, {-5, 2, -3}, {0, 0, 0}, {INT_MAX, 1, INT_MIN}, {INT_MIN, -1, INT_MAX}};
    for (const Case& c : cases) {
        CharRecord r = test::PatternRecord(3);
        r.SetAbility(1, 3, c.value);
        r.SetAbility(6, 3, c.modifier);
        EXPECT_EQ(Evasion(r), c.evasion) << c.value << " + " << c.modifier;
    }
}

TEST(AlignmentPairs, OrderWithChaosAndGoodWithEvilAddUpToOneHundred) {
    using namespace char_field;
    // Each pair is listed both ways round, since the lookup must work from either side. Partners
    // are compared by address, so the result has to be the very field object in `char_field`.
    const std::pair<const CharField*, const CharField*> pairs[] = {
        {&CosmosAtk, &CaosAtk}, {&CaosAtk, &CosmosAtk}, {&GoodAtk, &EvilAtk}, {&EvilAtk, &GoodAtk}};
    for (auto [field, partner] : pairs) EXPECT_EQ(AlignmentPartner(*field), partner) << field->name;
    // The defence side and every other field have no partner.
    for (const CharField* other : {&CosmosDef, &CaosDef, &GoodDef, &EvilDef, &Age, &Name})
        EXPECT_EQ(AlignmentPartner(*other), nullptr) << other->name;

    // The partner is 100 minus the value, with no clamping to 0..100: 250 gives -150. For INT_MIN
    // the subtraction wraps, which leaves INT_MIN + 100.
    const std::pair<std::int32_t, std::int32_t> values[] = {
        {30, 70}, {-20, 120}, {100, 0}, {0, 100}, {250, -150}, {INT_MIN, INT_MIN + 100}};
    for (auto [value, partnerValue] : values) EXPECT_EQ(AlignmentPartnerValue(value), partnerValue) << value;
}

}  // namespace
}  // namespace kova
