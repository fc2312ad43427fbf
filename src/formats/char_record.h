// The 6104-byte character record. Every field has its accessor at its offset; the ranges
// nobody interprets are never touched, so a record read and written back is byte-identical.
#pragma once

#include "formats/byte_block.h"
#include "formats/item_record.h"

namespace kova {

class CharRecord : public ByteBlock<6104> {
public:
    // Text fields: offset and size.
    static constexpr std::size_t NameOffset = 8, NameSize = 17;
    static constexpr std::size_t NickNameOffset = 25, NickNameSize = 15;
    static constexpr std::size_t FatherOffset = 108, FatherSize = 20;
    static constexpr std::size_t MotherOffset = 132, MotherSize = 20;

    static constexpr std::size_t StatsOffset = 156;  // block 0; block k is held item k
    static constexpr std::size_t HeldOffset = 372;
    static constexpr int HeldCount = 16;
    static constexpr std::size_t EquipOffset = 3828;
    static constexpr int EquipCount = 5;  // weapon, shield, helmet, armour, other
    static constexpr std::size_t LikeOffset = 3852;
    static constexpr std::size_t PartyOffset = 4876;
    static constexpr int SlotCount = 256;
    static constexpr std::uint8_t PartyNone = 255;
    static constexpr int FameCount = 17;
    static constexpr int AbilityColumns = 6, AbilityRows = 4;

    std::int32_t SlotNo() const { return Int32At(0); }
    void SetSlotNo(std::int32_t v) { SetInt32At(0, v); }
    std::int32_t Status() const { return Int32At(4); }
    void SetStatus(std::int32_t v) { SetInt32At(4, v); }
    bool IsOccupied() const { return Status() != 0; }

    std::string Name() const { return TextAt(NameOffset, NameSize); }
    void SetName(std::string_view t) { SetTextAt(NameOffset, NameSize, t); }
    std::string NickName() const { return TextAt(NickNameOffset, NickNameSize); }
    void SetNickName(std::string_view t) { SetTextAt(NickNameOffset, NickNameSize, t); }

    std::int32_t Sex() const { return Int32At(48); }
    void SetSex(std::int32_t v) { SetInt32At(48, v); }
    std::int32_t Age() const { return Int32At(52); }
    void SetAge(std::int32_t v) { SetInt32At(52, v); }
    std::int32_t Life() const { return Int32At(56); }
    void SetLife(std::int32_t v) { SetInt32At(56, v); }
    std::int32_t BirthMon() const { return Int32At(60); }
    void SetBirthMon(std::int32_t v) { SetInt32At(60, v); }
    std::int32_t BirthDay() const { return Int32At(64); }
    void SetBirthDay(std::int32_t v) { SetInt32At(64, v); }
    std::int32_t CosmosAtk() const { return Int32At(76); }
    void SetCosmosAtk(std::int32_t v) { SetInt32At(76, v); }
    std::int32_t CaosAtk() const { return Int32At(80); }
    void SetCaosAtk(std::int32_t v) { SetInt32At(80, v); }
    std::int32_t GoodAtk() const { return Int32At(84); }
    void SetGoodAtk(std::int32_t v) { SetInt32At(84, v); }
    std::int32_t EvilAtk() const { return Int32At(88); }
    void SetEvilAtk(std::int32_t v) { SetInt32At(88, v); }
    std::int32_t Country() const { return Int32At(92); }
    void SetCountry(std::int32_t v) { SetInt32At(92, v); }
    std::int32_t City() const { return Int32At(96); }
    void SetCity(std::int32_t v) { SetInt32At(96, v); }
    std::int32_t Mate() const { return Int32At(104); }
    void SetMate(std::int32_t v) { SetInt32At(104, v); }
    std::string Father() const { return TextAt(FatherOffset, FatherSize); }
    void SetFather(std::string_view t) { SetTextAt(FatherOffset, FatherSize, t); }
    std::int32_t FatherCode() const { return Int32At(128); }
    void SetFatherCode(std::int32_t v) { SetInt32At(128, v); }
    std::string Mother() const { return TextAt(MotherOffset, MotherSize); }
    void SetMother(std::string_view t) { SetTextAt(MotherOffset, MotherSize, t); }
    std::int32_t MotherCode() const { return Int32At(152); }
    void SetMotherCode(std::int32_t v) { SetInt32At(152, v); }

    // Stats: 54 words from offset 156.
    std::int32_t StatsWord(int word) const { return Int32At(StatsOffset + 4 * static_cast<std::size_t>(word)); }
    void SetStatsWord(int word, std::int32_t v) { SetInt32At(StatsOffset + 4 * static_cast<std::size_t>(word), v); }

    // Fame in each city, in the order of the city table (0 ... 16).
    std::int32_t Fame(int city) const { return StatsWord(CheckedIndex(city, FameCount)); }
    void SetFame(int city, std::int32_t v) { SetStatsWord(CheckedIndex(city, FameCount), v); }
    std::int32_t Gold() const { return StatsWord(17); }
    void SetGold(std::int32_t v) { SetStatsWord(17, v); }
    std::int32_t Mark() const { return StatsWord(18); }
    void SetMark(std::int32_t v) { SetStatsWord(18, v); }
    std::int32_t Symbol() const { return StatsWord(19); }
    void SetSymbol(std::int32_t v) { SetStatsWord(19, v); }
    std::int32_t Health() const { return StatsWord(20); }
    void SetHealth(std::int32_t v) { SetStatsWord(20, v); }
    std::int32_t Magic() const { return StatsWord(21); }
    void SetMagic(std::int32_t v) { SetStatsWord(21, v); }
    std::int32_t HealthMax() const { return StatsWord(22); }
    void SetHealthMax(std::int32_t v) { SetStatsWord(22, v); }
    std::int32_t MagicMax() const { return StatsWord(23); }
    void SetMagicMax(std::int32_t v) { SetStatsWord(23, v); }

    // The ability grid, 1-based as the window shows it: columns 1 "値" 2 "経験" 3 "余地"
    // 4 "素質" 5 "限界" 6 "修正"; rows 1 "筋力" 2 "知性" 3 "敏捷" 4 "魅力".
    // Stored column by column from Stats word 24.
    static int AbilityWord(int column, int row) {
        return 24 + 4 * (CheckedIndex(column - 1, AbilityColumns)) + CheckedIndex(row - 1, AbilityRows);
    }
    std::int32_t Ability(int column, int row) const { return StatsWord(AbilityWord(column, row)); }
    void SetAbility(int column, int row, std::int32_t v) { SetStatsWord(AbilityWord(column, row), v); }

    std::int32_t Attack() const { return StatsWord(48); }
    void SetAttack(std::int32_t v) { SetStatsWord(48, v); }
    std::int32_t Deffence() const { return StatsWord(49); }
    void SetDeffence(std::int32_t v) { SetStatsWord(49, v); }
    std::int32_t CosmosDef() const { return StatsWord(50); }
    void SetCosmosDef(std::int32_t v) { SetStatsWord(50, v); }
    std::int32_t CaosDef() const { return StatsWord(51); }
    void SetCaosDef(std::int32_t v) { SetStatsWord(51, v); }
    std::int32_t GoodDef() const { return StatsWord(52); }
    void SetGoodDef(std::int32_t v) { SetStatsWord(52, v); }
    std::int32_t EvilDef() const { return StatsWord(53); }
    void SetEvilDef(std::int32_t v) { SetStatsWord(53, v); }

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

    std::int32_t Stay() const { return Int32At(5148); }
    void SetStay(std::int32_t v) { SetInt32At(5148, v); }
    std::int32_t Home() const { return Int32At(5424); }
    void SetHome(std::int32_t v) { SetInt32At(5424, v); }
    std::int32_t HomeLevel() const { return Int32At(5436); }
    void SetHomeLevel(std::int32_t v) { SetInt32At(5436, v); }
    std::int32_t HomeItemCap() const { return Int32At(5440); }
    void SetHomeItemCap(std::int32_t v) { SetInt32At(5440, v); }
    std::int32_t HomeCharCap() const { return Int32At(5444); }
    void SetHomeCharCap(std::int32_t v) { SetInt32At(5444, v); }

private:
    static int CheckedIndex(int index, int count);
};

}  // namespace kova
