/*
 * Compares two records in two passes: the first walks the field table, lists the values that
 * differ and marks their bytes as shown; the second counts the differing bytes left unmarked. Held
 * items are split further by the item field table. Bytes are compared before values, so equal
 * fields are skipped without being decoded.
 */
#include "formats/char_diff.h"

#include <algorithm>
#include <array>

#include "formats/item_field_table.h"

namespace kova {
namespace {

FieldValue ValueOf(const CharRecord& r, const CharField& field, int index) {
    if (field.kind == CharFieldKind::Text) return field.Text(r);
    return field.Number(r, index);
}

// A text row reads the item's name whatever its word says; the word then serves only to mark
// bytes.
FieldValue ItemValueOf(const ItemRecord& item, const ItemField& field) {
    if (field.kind == ItemFieldKind::Text) return item.ItemName();
    return item.Word(field.word);
}

bool SameBytes(const CharRecord& a, const CharRecord& b, std::size_t from, std::size_t size) {
    return std::equal(a.bytes().begin() + from, a.bytes().begin() + from + size, b.bytes().begin() + from);
}

void MarkShown(std::array<bool, CharRecord::Size>& shown, std::size_t from, std::size_t size) {
    for (std::size_t i = from; i < from + size; ++i) shown[i] = true;
}

void DiffHeld(const CharRecord& a, const CharRecord& b, int index, CharDiff& diff,
              std::array<bool, CharRecord::Size>& shown) {
    const std::size_t base = char_field::Held.ElementOffset(index);
    if (SameBytes(a, b, base, ItemRecord::Size)) return;
    // `index` counts from 0 but Held from 1, so index 0 reads place 1.
    const ItemRecord itemA = a.Held(index + 1), itemB = b.Held(index + 1);
    const auto& table = ItemFieldTable();
    for (std::size_t row = 0; row < table.size(); ++row) {
        const ItemField& field = table[row];
        FieldValue va = ItemValueOf(itemA, field), vb = ItemValueOf(itemB, field);
        if (va == vb) continue;
        // Item fields are placed in words of four bytes: word 3 with a length of 2 marks bytes 12
        // to 19 of the item.
        MarkShown(shown, base + 4 * static_cast<std::size_t>(field.word), 4 * static_cast<std::size_t>(field.words));
        diff.changes.push_back({&char_field::Held, index, static_cast<int>(row), std::move(va), std::move(vb)});
    }
}

}  // namespace

CharDiff DiffChars(const CharRecord& a, const CharRecord& b) {
    CharDiff diff;
    if (a == b) return diff;
    std::array<bool, CharRecord::Size> shown{};
    for (const CharField* field : CharFieldTable()) {
        for (int index = 0; index < field->count; ++index) {
            if (field->kind == CharFieldKind::Item) {
                DiffHeld(a, b, index, diff, shown);
                continue;
            }
            if (SameBytes(a, b, field->ElementOffset(index), field->size)) continue;
            FieldValue va = ValueOf(a, *field, index), vb = ValueOf(b, *field, index);
            // Two texts can differ only behind their zero. They give no change and stay unmarked,
            // so the count below picks those bytes up.
            if (va == vb) continue;
            // The whole element is marked, not just its differing bytes, so a changed text's tail
            // is not counted again as other bytes.
            MarkShown(shown, field->ElementOffset(index), field->size);
            diff.changes.push_back({field, index, -1, std::move(va), std::move(vb)});
        }
    }
    for (std::size_t i = 0; i < CharRecord::Size; ++i)
        if (a.bytes()[i] != b.bytes()[i] && !shown[i]) ++diff.otherBytes;
    return diff;
}

std::vector<int> DiffFormation(const FormationTable& a, const FormationTable& b) {
    std::vector<int> differ;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) differ.push_back(static_cast<int>(i));
    return differ;
}

}  // namespace kova
