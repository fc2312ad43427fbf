// What a write-back will change, in the pages' own words and values, one line per field:
// "お金: 300 → 5000", "名前: アリス → ミナ", "持ち物 3: [なし] → ロングソード",
// "好感度 007 ボブ: -1 → 50", and "その他 N バイト" for bytes no field shows. The question
// offers it as its details.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "formats/char_record.h"

namespace kova {

// The name of the character in a slot, CP932, when the list has one.
using SlotNameOf = std::function<std::optional<std::string>(int slot)>;

// CP932 lines joined by CR LF; empty when the records are the same.
std::string WriteBackDetails(const CharRecord& before, const CharRecord& after, const SlotNameOf& nameOf);

}  // namespace kova
