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

enum class DetailsForm {
    EveryField,
    // For a whole character put in (an import): a field or held place with several changes
    // takes one line that counts them.
    Summary,
};

// CP932 lines joined by CR LF; empty when the records are the same. A held place empty before
// and after is no item the player changed: its bytes count among "その他" only.
std::string WriteBackDetails(const CharRecord& before, const CharRecord& after, const SlotNameOf& nameOf,
                             DetailsForm form = DetailsForm::EveryField);

}  // namespace kova
