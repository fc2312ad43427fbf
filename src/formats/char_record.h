// The 6104-byte character record. Every field has its accessor at its offset; the ranges
// nobody interprets are never touched, so a record read and written back is byte-identical.
#pragma once

#include "formats/byte_block.h"
#include "formats/char_field_table.h"
#include "formats/item_record.h"

namespace kova {

// The character table's slots; a record's likes and party bytes are indexed by slot number.
inline constexpr int SlotCount = 256;
constexpr bool IsSlotNumber(int slot) { return slot >= 0 && slot < SlotCount; }

// The offsets and sizes are the field table's (char_field_table.h); these are their names
// in the record's own terms.
class CharRecord : public ByteBlock<6104> {
public:
    static constexpr std::size_t NameOffset = char_field::Name.offset, NameSize = char_field::Name.size;
    static constexpr std::size_t NickNameOffset = char_field::NickName.offset, NickNameSize = char_field::NickName.size;
    static constexpr std::size_t FatherOffset = char_field::Father.offset, FatherSize = char_field::Father.size;
    static constexpr std::size_t MotherOffset = char_field::Mother.offset, MotherSize = char_field::Mother.size;

    static constexpr std::size_t StatsOffset = 156;  // block 0; block k is held item k
    static constexpr std::size_t HeldOffset = char_field::Held.offset;
    static constexpr int HeldCount = char_field::Held.count;
    static constexpr std::size_t EquipOffset = char_field::Equip.offset;
    static constexpr int EquipCount = char_field::Equip.count;  // weapon, shield, helmet, armour, other
    static constexpr std::size_t LikeOffset = char_field::Like.offset;
    static constexpr std::size_t PartyOffset = char_field::Party.offset;
    static constexpr std::uint8_t PartyNone = 255;
    static constexpr int FameCount = char_field::Fame.count;
    static constexpr int AbilityColumns = char_field::Ability.columns;
    static constexpr int AbilityRows = char_field::Ability.count / char_field::Ability.columns;

    std::int32_t SlotNo() const { return Int32At(char_field::SlotNo.offset); }
    void SetSlotNo(std::int32_t v) { SetInt32At(char_field::SlotNo.offset, v); }
    std::int32_t Status() const { return Int32At(char_field::Status.offset); }
    void SetStatus(std::int32_t v) { SetInt32At(char_field::Status.offset, v); }
    bool IsOccupied() const { return Status() != 0; }

    std::string Name() const { return TextAt(NameOffset, NameSize); }
    void SetName(std::string_view t) { SetTextAt(NameOffset, NameSize, t); }
    std::string NickName() const { return TextAt(NickNameOffset, NickNameSize); }
    void SetNickName(std::string_view t) { SetTextAt(NickNameOffset, NickNameSize, t); }

    std::int32_t Sex() const { return Int32At(char_field::Sex.offset); }
    void SetSex(std::int32_t v) { SetInt32At(char_field::Sex.offset, v); }
    std::int32_t Age() const { return Int32At(char_field::Age.offset); }
    void SetAge(std::int32_t v) { SetInt32At(char_field::Age.offset, v); }
    std::int32_t Life() const { return Int32At(char_field::Life.offset); }
    void SetLife(std::int32_t v) { SetInt32At(char_field::Life.offset, v); }
    std::int32_t BirthMon() const { return Int32At(char_field::BirthMon.offset); }
    void SetBirthMon(std::int32_t v) { SetInt32At(char_field::BirthMon.offset, v); }
    std::int32_t BirthDay() const { return Int32At(char_field::BirthDay.offset); }
    void SetBirthDay(std::int32_t v) { SetInt32At(char_field::BirthDay.offset, v); }
    std::int32_t CosmosAtk() const { return Int32At(char_field::CosmosAtk.offset); }
    void SetCosmosAtk(std::int32_t v) { SetInt32At(char_field::CosmosAtk.offset, v); }
    std::int32_t CaosAtk() const { return Int32At(char_field::CaosAtk.offset); }
    void SetCaosAtk(std::int32_t v) { SetInt32At(char_field::CaosAtk.offset, v); }
    std::int32_t GoodAtk() const { return Int32At(char_field::GoodAtk.offset); }
    void SetGoodAtk(std::int32_t v) { SetInt32At(char_field::GoodAtk.offset, v); }
    std::int32_t EvilAtk() const { return Int32At(char_field::EvilAtk.offset); }
    void SetEvilAtk(std::int32_t v) { SetInt32At(char_field::EvilAtk.offset, v); }
    std::int32_t Country() const { return Int32At(char_field::Country.offset); }
    void SetCountry(std::int32_t v) { SetInt32At(char_field::Country.offset, v); }
    std::int32_t City() const { return Int32At(char_field::City.offset); }
    void SetCity(std::int32_t v) { SetInt32At(char_field::City.offset, v); }
    std::int32_t Mate() const { return Int32At(char_field::Mate.offset); }
    void SetMate(std::int32_t v) { SetInt32At(char_field::Mate.offset, v); }
    std::string Father() const { return TextAt(FatherOffset, FatherSize); }
    void SetFather(std::string_view t) { SetTextAt(FatherOffset, FatherSize, t); }
    std::int32_t FatherCode() const { return Int32At(char_field::FatherCode.offset); }
    void SetFatherCode(std::int32_t v) { SetInt32At(char_field::FatherCode.offset, v); }
    std::string Mother() const { return TextAt(MotherOffset, MotherSize); }
    void SetMother(std::string_view t) { SetTextAt(MotherOffset, MotherSize, t); }
    std::int32_t MotherCode() const { return Int32At(char_field::MotherCode.offset); }
    void SetMotherCode(std::int32_t v) { SetInt32At(char_field::MotherCode.offset, v); }

    // Stats: 54 words from offset 156.
    std::int32_t StatsWord(int word) const { return Int32At(StatsOffset + 4 * static_cast<std::size_t>(word)); }
    void SetStatsWord(int word, std::int32_t v) { SetInt32At(StatsOffset + 4 * static_cast<std::size_t>(word), v); }

    // Fame in each city, in the order of the city table (0 ... 16).
    std::int32_t Fame(int city) const { return StatsWord(CheckedIndex(city, FameCount)); }
    void SetFame(int city, std::int32_t v) { SetStatsWord(CheckedIndex(city, FameCount), v); }
    std::int32_t Gold() const { return Int32At(char_field::Gold.offset); }
    void SetGold(std::int32_t v) { SetInt32At(char_field::Gold.offset, v); }
    std::int32_t Mark() const { return Int32At(char_field::Mark.offset); }
    void SetMark(std::int32_t v) { SetInt32At(char_field::Mark.offset, v); }
    std::int32_t Symbol() const { return Int32At(char_field::Symbol.offset); }
    void SetSymbol(std::int32_t v) { SetInt32At(char_field::Symbol.offset, v); }
    std::int32_t Health() const { return Int32At(char_field::Health.offset); }
    void SetHealth(std::int32_t v) { SetInt32At(char_field::Health.offset, v); }
    std::int32_t Magic() const { return Int32At(char_field::Magic.offset); }
    void SetMagic(std::int32_t v) { SetInt32At(char_field::Magic.offset, v); }
    std::int32_t HealthMax() const { return Int32At(char_field::HealthMax.offset); }
    void SetHealthMax(std::int32_t v) { SetInt32At(char_field::HealthMax.offset, v); }
    std::int32_t MagicMax() const { return Int32At(char_field::MagicMax.offset); }
    void SetMagicMax(std::int32_t v) { SetInt32At(char_field::MagicMax.offset, v); }

    // The ability grid, 1-based as the window shows it: columns 1 "値" 2 "経験" 3 "余地"
    // 4 "素質" 5 "限界" 6 "修正"; rows 1 "筋力" 2 "知性" 3 "敏捷" 4 "魅力".
    // Stored column by column from Stats word 24.
    static int AbilityWord(int column, int row) {
        return 24 + 4 * (CheckedIndex(column - 1, AbilityColumns)) + CheckedIndex(row - 1, AbilityRows);
    }
    std::int32_t Ability(int column, int row) const { return StatsWord(AbilityWord(column, row)); }
    void SetAbility(int column, int row, std::int32_t v) { SetStatsWord(AbilityWord(column, row), v); }

    std::int32_t Attack() const { return Int32At(char_field::Attack.offset); }
    void SetAttack(std::int32_t v) { SetInt32At(char_field::Attack.offset, v); }
    std::int32_t Deffence() const { return Int32At(char_field::Deffence.offset); }
    void SetDeffence(std::int32_t v) { SetInt32At(char_field::Deffence.offset, v); }
    std::int32_t CosmosDef() const { return Int32At(char_field::CosmosDef.offset); }
    void SetCosmosDef(std::int32_t v) { SetInt32At(char_field::CosmosDef.offset, v); }
    std::int32_t CaosDef() const { return Int32At(char_field::CaosDef.offset); }
    void SetCaosDef(std::int32_t v) { SetInt32At(char_field::CaosDef.offset, v); }
    std::int32_t GoodDef() const { return Int32At(char_field::GoodDef.offset); }
    void SetGoodDef(std::int32_t v) { SetInt32At(char_field::GoodDef.offset, v); }
    std::int32_t EvilDef() const { return Int32At(char_field::EvilDef.offset); }
    void SetEvilDef(std::int32_t v) { SetInt32At(char_field::EvilDef.offset, v); }

    // Held item k, k = 1 ... 16, at offset 156 + 216k; copied whole in both directions.
    static std::size_t HeldItemOffset(int k) {
        return StatsOffset + ItemRecord::Size * static_cast<std::size_t>(CheckedIndex(k - 1, HeldCount) + 1);
    }
    ItemRecord Held(int k) const;
    void SetHeld(int k, const ItemRecord& item);

    // Equip word per place (0 weapon ... 4 other): a held-item index 0 ... 15, or -1.
    std::int32_t Equip(int place) const { return Int32At(EquipOffset + 4 * static_cast<std::size_t>(CheckedIndex(place, EquipCount))); }
    void SetEquip(int place, std::int32_t v) { SetInt32At(EquipOffset + 4 * static_cast<std::size_t>(CheckedIndex(place, EquipCount)), v); }

    // Indexed by slot number; -1 / 255 mean none.
    std::int32_t Like(int slot) const { return Int32At(LikeOffset + 4 * static_cast<std::size_t>(CheckedIndex(slot, SlotCount))); }
    void SetLike(int slot, std::int32_t v) { SetInt32At(LikeOffset + 4 * static_cast<std::size_t>(CheckedIndex(slot, SlotCount)), v); }
    std::uint8_t Party(int slot) const { return bytes().at(PartyOffset + static_cast<std::size_t>(CheckedIndex(slot, SlotCount))); }
    void SetParty(int slot, std::uint8_t v) { bytes().at(PartyOffset + static_cast<std::size_t>(CheckedIndex(slot, SlotCount))) = v; }

    std::int32_t Stay() const { return Int32At(char_field::Stay.offset); }
    void SetStay(std::int32_t v) { SetInt32At(char_field::Stay.offset, v); }
    std::int32_t Home() const { return Int32At(char_field::Home.offset); }
    void SetHome(std::int32_t v) { SetInt32At(char_field::Home.offset, v); }
    std::int32_t HomeLevel() const { return Int32At(char_field::HomeLevel.offset); }
    void SetHomeLevel(std::int32_t v) { SetInt32At(char_field::HomeLevel.offset, v); }
    std::int32_t HomeItemCap() const { return Int32At(char_field::HomeItemCap.offset); }
    void SetHomeItemCap(std::int32_t v) { SetInt32At(char_field::HomeItemCap.offset, v); }
    std::int32_t HomeCharCap() const { return Int32At(char_field::HomeCharCap.offset); }
    void SetHomeCharCap(std::int32_t v) { SetInt32At(char_field::HomeCharCap.offset, v); }

private:
    static int CheckedIndex(int index, int count);
};

}  // namespace kova
