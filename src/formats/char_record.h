// The 6104-byte character record. Its fields are named once, in the field table
// (char_field_table.h): a plain field is read and written there, `char_field::Gold.Number(r)`.
// The record adds only what the table cannot say by itself: the slot and occupied test, the
// name, whole held items, the by-slot likes and party bytes, fame by city and the ability grid
// in the window's 1-based terms, and the counts the windows loop over. The ranges nobody
// interprets are never touched, so a record read and written back is byte-identical.
#pragma once

#include <string>
#include <vector>

#include "formats/byte_block.h"
#include "formats/char_field_table.h"
#include "formats/item_record.h"

namespace kova {

// The character table's slots; a record's likes and party bytes are indexed by slot number.
inline constexpr int SlotCount = 256;
constexpr bool IsSlotNumber(int slot) { return slot >= 0 && slot < SlotCount; }

class CharRecord : public ByteBlock<6104> {
public:
    static constexpr int HeldCount = char_field::Held.count;
    static constexpr int EquipCount = char_field::Equip.count;  // weapon, shield, helmet, armour, other
    static constexpr std::uint8_t PartyNone = 255;
    static constexpr int FameCount = char_field::Fame.count;
    static constexpr int AbilityColumns = char_field::Ability.columns;
    static constexpr int AbilityRows = char_field::Ability.count / char_field::Ability.columns;
    static_assert(char_field::Like.count == SlotCount && char_field::Party.count == SlotCount);

    std::int32_t SlotNo() const { return char_field::SlotNo.Number(*this); }
    void SetSlotNo(std::int32_t v) { char_field::SlotNo.SetNumber(*this, v); }
    bool IsOccupied() const { return char_field::Status.Number(*this) != 0; }

    std::string Name() const { return char_field::Name.Text(*this); }
    void SetName(std::string_view t) { char_field::Name.SetText(*this, t); }

    // Fame in each city, in the order of the city table (0 ... 16).
    std::int32_t Fame(int city) const { return char_field::Fame.Number(*this, city); }
    void SetFame(int city, std::int32_t v) { char_field::Fame.SetNumber(*this, v, city); }

    // The ability grid, 1-based as the window shows it: columns 1 "値" 2 "経験" 3 "余地"
    // 4 "素質" 5 "限界" 6 "修正"; rows 1 "筋力" 2 "知性" 3 "敏捷" 4 "魅力". Each is checked
    // on its own: row 5 of a column is refused, not read as the next column's row 1.
    static int AbilityIndex(int column, int row) {
        return AbilityRows * CheckedIndex(column - 1, AbilityColumns) + CheckedIndex(row - 1, AbilityRows);
    }
    std::int32_t Ability(int column, int row) const {
        return char_field::Ability.Number(*this, AbilityIndex(column, row));
    }
    void SetAbility(int column, int row, std::int32_t v) {
        char_field::Ability.SetNumber(*this, v, AbilityIndex(column, row));
    }

    // Held item k, k = 1 ... 16, as the held-item list numbers them; copied whole in both
    // directions.
    static std::size_t HeldItemOffset(int k) { return char_field::Held.ElementOffset(k - 1); }
    ItemRecord Held(int k) const;
    void SetHeld(int k, const ItemRecord& item);
    // The names of the places that hold an item, in place order: an empty place's bytes name
    // nothing, whatever they still carry.
    std::vector<std::string> HeldItemNames() const;

    // Indexed by slot number; -1 / PartyNone mean none.
    std::int32_t Like(int slot) const { return char_field::Like.Number(*this, slot); }
    void SetLike(int slot, std::int32_t v) { char_field::Like.SetNumber(*this, v, slot); }
    std::uint8_t Party(int slot) const { return static_cast<std::uint8_t>(char_field::Party.Number(*this, slot)); }
    void SetParty(int slot, std::uint8_t v) { char_field::Party.SetNumber(*this, v, slot); }

private:
    static int CheckedIndex(int index, int count);
};

}  // namespace kova
