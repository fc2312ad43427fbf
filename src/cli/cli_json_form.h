// The JSON that kova-cli prints: the type, the one-line form, and the JSON form of a character
// and of an item. Only the units that print or read JSON include it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "formats/char_record.h"
#include "formats/item_record.h"

namespace kova::cli {

using Json = nlohmann::ordered_json;

// One line, with a blank behind every ':' and ',' between items.
std::string OneLine(const Json& value);

Json ItemJson(const ItemRecord& item);
// Every field in record order; an array as a list, a grid as a list of its columns.
Json CharJson(const CharRecord& r);

}  // namespace kova::cli
