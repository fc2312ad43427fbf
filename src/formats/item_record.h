// The 216-byte item: 54 little-endian int32 words, the name a 24-byte CP932 field.
#pragma once

#include "formats/byte_block.h"

namespace kova {

class ItemRecord : public ByteBlock<216> {
public:
    static constexpr int WordCount = 54;
    static constexpr std::size_t NameOffset = 4;
    static constexpr std::size_t NameSize = 24;  // the text, then its terminating zero
    static constexpr std::size_t NameMaxText = NameSize - 1;

    std::int32_t Word(int word) const { return Int32At(4 * static_cast<std::size_t>(word)); }
    void SetWord(int word, std::int32_t value) { SetInt32At(4 * static_cast<std::size_t>(word), value); }

    std::int32_t ItemNumber() const { return Word(0); }
    void SetItemNumber(std::int32_t v) { SetWord(0, v); }
    bool IsEmpty() const { return ItemNumber() == -1; }

    // The bytes up to the first zero; a field without one reads as all 24 bytes.
    std::string ItemName() const { return TextAt(NameOffset, NameSize); }
    // At most 23 bytes (cut before a split character), always followed by a zero byte.
    void SetItemName(std::string_view text);

    // The words the derived values read.
    std::int32_t ItemAttack() const { return Word(22); }
    std::int32_t ItemDefence() const { return Word(23); }
    std::int32_t ItemStrengthMod() const { return Word(34); }
    std::int32_t ItemIntellectMod() const { return Word(35); }
    std::int32_t ItemAgilityMod() const { return Word(36); }
    std::int32_t ItemCharmMod() const { return Word(37); }

    // Words of the effect fields, in the order the item table listing looks at them.
    static constexpr int EffectWords[4] = {44, 45, 46, 47};
};

}  // namespace kova
