// The game's names for the coded values of a character, as CP932 bytes; index = stored value.
#pragma once

#include <string>
#include <vector>

namespace kova {

using NameTable = std::vector<std::string>;

const NameTable& SexTable();        // 0 "男", 1 "女"
const NameTable& CountryTable();    // 4 countries
const NameTable& CityTable();       // 17 cities, also the order of Fame
const NameTable& SymbolTable();     // 32 names: index = 8 x region + 4 x sex + class
const NameTable& FeatureTable();    // 52 features (Mark)
const NameTable& HomeTable();       // Home + 1: "[家なし]", then the cities
const NameTable& HomeGradeTable();  // HomeLevel + 1: "[なし]", "貧租", "一般", "豪華"

// The name the symbol rule gives an index 0 ... 31 (region･sex･class, half-width dots).
std::string SymbolName(int index);

}  // namespace kova
