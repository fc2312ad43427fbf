/*
 * Carries values between a page control and its record field, choosing the way by the control's
 * actual type: text box, drop-down list or grid. Filling and gathering mirror each other, with the
 * same list offset and the same cell order, so a value that was shown and not touched goes back to
 * the same element. A list showing no entry gathers to the stored value, which keeps values the
 * list cannot show. A list of fixed names must be prepared before its first fill, since selection
 * is checked against the entries present.
 */
#include "main_window/field_controls.h"

#include "formats/value_tables.h"
#include "text/format_text.h"
#include "text/number_text.h"

namespace kova {
namespace {

std::string Decimal(std::int32_t value) { return FormatText("%d", {value}); }

// Selects the entry that stands for `value`; a value without an entry selects none.
void SelectValue(ui::ComboBox& list, std::int32_t value, int offset) {
    // The sum is taken in 64 bits because a stored value near the 32-bit limit would overflow.
    // With an offset of 1, value -1 selects entry 0 and value 4 selects entry 5.
    std::int64_t index = static_cast<std::int64_t>(value) + offset;
    list.SetItemIndex(index >= 0 && index < list.Count() ? static_cast<int>(index) : -1);
}

// The chosen entry's value; with no entry shown the stored value stays.
std::int32_t ChosenValue(const ui::ComboBox& list, int offset, std::int32_t stored) {
    // The reverse of SelectValue: with an offset of 1, entry 0 gives -1 and entry 5 gives 4.
    return list.itemIndex() < 0 ? stored : list.itemIndex() - offset;
}

}  // namespace

void PrepareFieldControl(const FieldControl& bound) {
    if (auto* edit = dynamic_cast<ui::Edit*>(bound.control); edit && bound.field->kind == CharFieldKind::Text)
        edit->maxLength = bound.field->size;
    if (auto* list = dynamic_cast<ui::ComboBox*>(bound.control)) {
        // A null result means the list has no fixed names; its entries are then left to whoever
        // owns the list.
        if (const NameTable* entries = FixedEntries(bound.field->list)) {
            list->BeginUpdate();
            list->Clear();
            for (const std::string& entry : *entries) list->Add(entry);
            list->EndUpdate();
        }
    }
}

void FillField(const FieldControl& bound, const CharRecord& r, const std::vector<int>& mateSlots) {
    const CharField& field = *bound.field;
    if (auto* edit = dynamic_cast<ui::Edit*>(bound.control)) {
        if (field.kind == CharFieldKind::Text)
            edit->SetText(field.Text(r));
        else
            edit->SetText(field.hex ? FormatText("$%x", {field.Number(r)}) : Decimal(field.Number(r, bound.index)));
    } else if (auto* list = dynamic_cast<ui::ComboBox*>(bound.control)) {
        std::int32_t value = field.Number(r, bound.index);
        if (field.list == ValueList::OccupiedSlots) {
            // Entry 0 stands for -1, and mateSlots[k] is behind entry k + 1. With slots 3, 7 and
            // 12, value 7 selects entry 2; value 5 selects nothing, and gathering then leaves it
            // stored.
            int entry = value == -1 ? 0 : -1;
            for (std::size_t k = 0; k < mateSlots.size(); ++k)
                if (mateSlots[k] == value) entry = static_cast<int>(k) + 1;
            // mateSlots may name more entries than the list holds at this moment, so the index is
            // checked against the list itself.
            list->SetItemIndex(entry < list->Count() ? entry : -1);
        } else {
            SelectValue(*list, value, field.listOffset);
        }
    } else if (auto* grid = dynamic_cast<ui::StringGrid*>(bound.control)) {
        // Column c, row r of the grid is element (c - 1) x rows + (r - 1) of the field.
        const int rows = field.count / field.columns;
        grid->BeginUpdate();
        for (int c = 1; c <= field.columns; ++c)
            for (int row = 1; row <= rows; ++row)
                grid->SetCell(c, row, Decimal(field.Number(r, (c - 1) * rows + row - 1)));
        grid->EndUpdate();
    }
}

void GatherField(const FieldControl& bound, CharRecord& r, const std::vector<int>& mateSlots) {
    const CharField& field = *bound.field;
    if (auto* edit = dynamic_cast<ui::Edit*>(bound.control)) {
        if (field.kind == CharFieldKind::Text)
            field.SetText(r, edit->text());
        else
            field.SetNumber(r, TextToInt(edit->text()), bound.index);
    } else if (auto* list = dynamic_cast<ui::ComboBox*>(bound.control)) {
        int entry = list->itemIndex();
        // An entry of -1, or one past mateSlots, meets neither branch and leaves the field
        // unchanged.
        if (field.list == ValueList::OccupiedSlots) {
            if (entry == 0)
                field.SetNumber(r, -1);
            else if (entry > 0 && entry <= static_cast<int>(mateSlots.size()))
                field.SetNumber(r, mateSlots[static_cast<std::size_t>(entry - 1)]);
        } else {
            field.SetNumber(r, ChosenValue(*list, field.listOffset, field.Number(r, bound.index)), bound.index);
        }
    } else if (auto* grid = dynamic_cast<ui::StringGrid*>(bound.control)) {
        // The division expects `count` to be a multiple of `columns`. With 12 elements in 2
        // columns there are 6 rows, and cell (2, 3) is element 1 x 6 + 3 - 1 = 8. Row 0 and column
        // 0 are not part of the field.
        const int rows = field.count / field.columns;
        for (int c = 1; c <= field.columns; ++c)
            for (int row = 1; row <= rows; ++row)
                field.SetNumber(r, TextToInt(grid->Cell(c, row)), (c - 1) * rows + row - 1);
    }
}

// Gathers into a copy, so `record` stays as it is and the result has the exact bytes a real gather
// would store.
FieldBytes ValueOf(const FieldControl& bound, const CharRecord& record, const std::vector<int>& mateSlots) {
    CharRecord gathered = record;
    GatherField(bound, gathered, mateSlots);
    const CharField& field = *bound.field;
    // A grid shows all elements at once, so its range spans the field; other controls give just
    // the element at `bound.index`.
    const bool whole = dynamic_cast<const ui::StringGrid*>(bound.control) != nullptr;
    const std::size_t begin = whole ? field.offset : field.ElementOffset(bound.index);
    const std::size_t end = whole ? field.End() : begin + field.size;
    std::span<const std::uint8_t> bytes = gathered.bytes();
    return {ByteRange{
        begin, {bytes.begin() + static_cast<std::ptrdiff_t>(begin), bytes.begin() + static_cast<std::ptrdiff_t>(end)}}};
}

}  // namespace kova
