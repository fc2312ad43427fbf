/*
 * Builds the lists that turn a stored character value into its CP932 name. Each list is a
 * function-local static, made on the first call and handed out by reference afterwards. Two are
 * derived from others: SymbolTable spells its entries through SymbolName, and HomeTable puts one
 * entry in front of CityTable's. Position is the meaning, so an entry inserted or moved renames
 * the stored values behind it.
 */
#include "formats/value_tables.h"

#include "text/cp932.h"

namespace kova {

const NameTable& SexTable() {
    static const NameTable table = Cp932Table({"男", "女"});
    return table;
}

const NameTable& CountryTable() {
    static const NameTable table = Cp932Table({"ロマール", "シャラバ", "中津", "日出"});
    return table;
}

const NameTable& CityTable() {
    static const NameTable table = Cp932Table(
        {"水裂都市", "河の村", "湖畔の町", "峡谷の町", "断崖都市", "孤島の町", "砂丘の港町", "砂の村", "湾岸都市",
         "草原の町", "頂きの町", "深緑の町", "鉱山都市", "海風の町", "岬の町", "滝音の村", "ロシュフォーン"});
    return table;
}

// Index 13 gives region 13 / 8 = 1, sex (13 / 4) % 2 = 1 and class 13 % 4 = 1: "シ", "女" and "盗".
// The remainders wrap an index past 31, so 32 reads like 0; a negative one must not come in.
std::string SymbolName(int index) {
    static const NameTable regions = Cp932Table({"ロ", "シ", "中", "日"});
    static const NameTable classes = Cp932Table({"戦", "盗", "魔", "僧"});
    const std::string dot = "\xA5";  // half-width middle dot
    int region = (index / 8) % 4, sex = (index / 4) % 2, klass = index % 4;
    return regions[region] + dot + SexTable()[sex] + dot + classes[klass];
}

const NameTable& SymbolTable() {
    static const NameTable table = [] {
        NameTable names;
        for (int i = 0; i < 32; ++i) names.push_back(SymbolName(i));
        return names;
    }();
    return table;
}

const NameTable& FeatureTable() {
    static const NameTable table = Cp932Table(
        {"なし",     "背が高い", "背が低い", "ねこ背",   "撫で肩",   "痩せ",     "肥満",   "色白",   "色黒",
         "もち肌",   "細い目",   "円らな瞳", "鋭い目",   "一重目蓋", "二重目蓋", "片目",   "高い鼻", "低い鼻",
         "うすい唇", "あつい唇", "八重歯",   "福耳",     "美声",     "高い声",   "低い声", "長い指", "がに股",
         "うち股",   "長い足",   "短い足",   "細い足",   "太い足",   "ほくろ",   "傷跡",   "眼鏡",   "えくぼ",
         "潔癖性",   "菜食主義", "料理好き", "奇麗好き", "グルメ",   "味覚音痴", "酒好き", "酒乱",   "早口",
         "音痴",     "派手",     "几帳面",   "ずぼら",   "長髪",     "巻き毛",   "固い髪"});
    return table;
}

// The extra first entry moves the cities up by one: city 0 stands at index 1.
const NameTable& HomeTable() {
    static const NameTable table = [] {
        NameTable homes{Cp932("[家なし]")};
        homes.insert(homes.end(), CityTable().begin(), CityTable().end());
        return homes;
    }();
    return table;
}

const NameTable& HomeGradeTable() {
    static const NameTable table = Cp932Table({"[なし]", "貧租", "一般", "豪華"});
    return table;
}

}  // namespace kova
