/*
 * Describes the item fields by table row and converts their values to and from text. A row ties a
 * name and a label to a position in the item, counted in 4-byte words; the text functions look the
 * row up, which throws when it is out of range, and then go by its kind. Numbers and codes pass
 * through the record's words, the name through the record's own accessors. A code is read from the
 * first three characters of a list entry. The map of known bytes and the two type lists are built
 * on first use and kept.
 */
#include "formats/item_field_table.h"

#include <stdexcept>

#include "text/cp932.h"
#include "text/number_text.h"

namespace kova {
namespace {

using K = ItemFieldKind;
using C = ItemChoiceList;

// The two numbers of a row are its first word and how many words it covers: ItemName takes words 1
// to 6, bytes 4 to 27. Words that no row covers, such as 11 and 14, count as unknown in
// KnownItemBytes. Callers name a row by its position here, so inserting one shifts the numbers of
// those after it.
constexpr std::array<ItemField, ItemFieldCount> kFields = {{
    {"ItemNumber", "番号", K::Integer, 0, 1, C::None},
    {"ItemName", "名前", K::Text, 1, 6, C::None},
    {"ItemWeight", "重量", K::Integer, 10, 1, C::None},
    {"ItemType1", "種別１", K::Coded, 12, 1, C::TypeTable1},
    {"ItemType2", "種別２", K::Coded, 13, 1, C::TypeTable2},
    {"ItemPrice", "価格", K::Integer, 15, 1, C::None},
    {"ItemRange", "射程", K::Integer, 18, 1, C::None},
    {"ItemHitRate", "攻撃成功率", K::Integer, 19, 1, C::None},
    {"ItemAttackTime", "攻撃準備時間", K::Integer, 20, 1, C::None},
    {"ItemCritical", "決定打率", K::Integer, 21, 1, C::None},
    {"ItemAttack", "攻撃力", K::Integer, 22, 1, C::None},
    {"ItemDefence", "防御力", K::Integer, 23, 1, C::None},
    {"ItemEnhance", "強化回数", K::Integer, 24, 1, C::None},
    {"ItemEnhanceMax", "最大強化回数", K::Integer, 25, 1, C::None},
    {"ItemCosmosEnhance", "秩序強化回数", K::Integer, 26, 1, C::None},
    {"ItemCaosEnhance", "混沌強化回数", K::Integer, 27, 1, C::None},
    {"ItemGoodEnhance", "善強化回数", K::Integer, 28, 1, C::None},
    {"ItemEvilEnhance", "悪強化回数", K::Integer, 29, 1, C::None},
    {"ItemCosmosEnhanceMax", "秩序最大強化回数", K::Integer, 30, 1, C::None},
    {"ItemCaosEnhanceMax", "混沌最大強化回数", K::Integer, 31, 1, C::None},
    {"ItemGoodEnhanceMax", "善最大強化回数", K::Integer, 32, 1, C::None},
    {"ItemEvilEnhanceMax", "悪最大強化回数", K::Integer, 33, 1, C::None},
    {"ItemStrengthMod", "筋力修正値", K::Integer, 34, 1, C::None},
    {"ItemIntellectMod", "知性修正値", K::Integer, 35, 1, C::None},
    {"ItemAgilityMod", "敏捷修正値", K::Integer, 36, 1, C::None},
    {"ItemCharmMod", "魅力修正値", K::Integer, 37, 1, C::None},
    {"ItemMagicNeeded", "必要魔力", K::Integer, 40, 1, C::None},
    {"ItemBattleEffect", "戦闘効果", K::Coded, 44, 1, C::EffectList},
    {"ItemDungeonEffect", "ﾀﾞﾝｼﾞｮﾝ効果", K::Coded, 45, 1, C::EffectList},
    {"ItemNormalEffect", "通常時効果", K::Coded, 46, 1, C::EffectList},
    {"ItemEffect4", "????効果", K::Coded, 47, 1, C::EffectList},
    {"ItemUseRate", "消費率", K::Integer, 48, 1, C::None},
    {"ItemNotForSale", "非売品", K::Integer, 53, 1, C::None},
}};

const ItemField& FieldAt(int row) {
    // A negative row has to be refused before the cast, which would turn -1 into a huge index.
    if (row < 0 || row >= ItemFieldCount) throw std::out_of_range("item field row out of range");
    return kFields[static_cast<std::size_t>(row)];
}

}  // namespace

const std::array<ItemField, ItemFieldCount>& ItemFieldTable() { return kFields; }

std::string ItemFieldLabel(int row) { return Cp932(FieldAt(row).label); }

std::string ItemFieldText(const ItemRecord& item, int row) {
    const ItemField& field = FieldAt(row);
    if (field.kind == ItemFieldKind::Text) return item.ItemName();
    // A coded field gives its bare number as well: 10 becomes "10", without the leading zero or
    // the name of its list entry.
    return std::to_string(item.Word(field.word));
}

std::size_t ItemFieldMaxBytes(int row) {
    return FieldAt(row).kind == ItemFieldKind::Text ? ItemRecord::NameSize - 1 : 0;
}

void ItemFieldFromText(ItemRecord& item, int row, std::string_view text) {
    const ItemField& field = FieldAt(row);
    switch (field.kind) {
        case ItemFieldKind::Integer: item.SetWord(field.word, TextToInt(text)); break;
        case ItemFieldKind::Text: item.SetItemName(text); break;
        case ItemFieldKind::Coded: {
            // Only a whole number beyond what three characters hold is taken whole, so that
            // such a stored word survives its text form; "0040" or "+100" keep the code rule.
            std::optional<std::int32_t> whole = StrictTextToInt(text);
            // -99 and 999 are the extremes that three characters can spell. "1234" is stored as
            // 1234, where the code rule would keep only "123". An entry such as "010 盾" is no
            // whole number and goes to CodeOfEntry.
            bool beyondCode = whole && (*whole < -99 || *whole > 999);
            item.SetWord(field.word, beyondCode ? *whole : CodeOfEntry(text));
            break;
        }
    }
}

const std::vector<bool>& KnownItemBytes() {
    static const std::vector<bool> known = [] {
        std::vector<bool> bytes(ItemRecord::Size, false);
        // A word w covers bytes 4w to 4w + 3, so the row for word 10 marks bytes 40 to 43. Bytes
        // outside the rows stay false.
        for (const ItemField& field : kFields)
            for (int word = field.word; word < field.word + field.words; ++word)
                for (int i = 4 * word; i < 4 * word + 4; ++i) bytes[static_cast<std::size_t>(i)] = true;
        return bytes;
    }();
    return known;
}

// On text shorter than three characters substr takes what there is and does not throw, even when
// it is empty.
std::int32_t CodeOfEntry(std::string_view entry) { return TextToInt(entry.substr(0, 3)); }

const std::vector<std::string>& TypeTable1() {
    // An entry has to begin with a code of exactly three characters, or CodeOfEntry cuts it in the
    // wrong place. The codes have gaps, so a position in the list is not the code: "010 盾" is the
    // fifth entry.
    static const std::vector<std::string> table = Cp932Table(
        {"000 小型武器",   "001 大型武器",   "002 長柄武器",   "003 射撃武器", "010 盾",         "020 兜",
         "030 鎧",         "040 指輪",       "041 護符",       "042 靴",       "043 首飾り",     "044 篭手",
         "045 衣類",       "046 ベルト",     "050 魔法媒体",   "060 特殊な品", "070 特別な品",   "080 状態回復薬",
         "090 体力回復薬", "100 魔力回復薬", "110 完全回復薬", "120 復活の薬", "130 敵探しの品", "140 罠探しの品",
         "150 宝探しの品", "160 鍵",         "170 ランプ",     "200 魔法予備"});
    return table;
}

const std::vector<std::string>& TypeTable2() {
    // The sign counts as one of the three characters, so "-01 －" is cut to "-01".
    static const std::vector<std::string> table =
        Cp932Table({"001 片手武器", "002 両手武器", "010 盾", "020 兜", "030 鎧", "040 特殊", "-01 －"});
    return table;
}

}  // namespace kova
