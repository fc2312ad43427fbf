/*
 * Keeps a save's characters as ready-made cells and derives the visible rows from them in two
 * stages. Recompute builds the cells by record and column, then Arrange picks the records the find
 * text matches and sorts them. New records or columns need both stages; a clicked heading or a new
 * find text needs only the second. Records, find texts and cells share one index and never move:
 * sorting reorders only the indices in `rows_`, through which a shown row reaches its record.
 */
#include "dialogs/char_table.h"

#include <algorithm>

#include "text/cp932.h"
#include "text/csv_field.h"
#include "text/format_text.h"

namespace kova {
namespace {

std::string Decimal(std::int64_t value) { return FormatText("%d", {static_cast<std::int32_t>(value)}); }

// A value for which the page's list has no entry shows as itself, in brackets, so that it is
// not mistaken for an empty text.
TableCell Unlisted(std::int32_t value) { return {"(" + Decimal(value) + ")", std::nullopt}; }

}  // namespace

const std::vector<const CharField*>& TableFieldChoices() {
    // Built on the first call and kept. Array fields are left out because a column names a field
    // without an element index.
    static const std::vector<const CharField*> choices = [] {
        std::vector<const CharField*> fields;
        for (const CharField* field : CharFieldTable())
            if (!field->IsArray()) fields.push_back(field);
        return fields;
    }();
    return choices;
}

const std::vector<const CharField*>& DefaultTableFields() {
    using namespace char_field;
    static const std::vector<const CharField*> fields = {
        &Name, &NickName, &Sex, &Age, &Gold, &HealthMax, &MagicMax, &Country, &Stay, &Home};
    return fields;
}

// Only plain numbers and bytes fill `number`. A list value leaves it empty, so its column sorts by
// the words shown and not by the stored value.
TableCell FieldCell(const CharField& field, const CharRecord& record, const std::vector<SlotRecord>& records) {
    switch (field.kind) {
        case CharFieldKind::Text: return {field.Text(record), std::nullopt};
        case CharFieldKind::Item: return {};
        case CharFieldKind::Number:
        case CharFieldKind::Byte: break;
        case CharFieldKind::ListValue: {
            const std::int32_t value = field.Number(record);
            if (field.list == ValueList::OccupiedSlots) {
                if (value == -1) return {Cp932("[配偶者なし]"), std::nullopt};
                for (const SlotRecord& other : records)
                    if (other.slot == value) return {other.record.Name(), std::nullopt};
                return Unlisted(value);
            }
            const NameTable* entries = FixedEntries(field.list);
            // Added in 64 bits so that an extreme value cannot overflow before the range check.
            // With an offset of 1, a stored -1 gives index 0, the first entry.
            const std::int64_t index = static_cast<std::int64_t>(value) + field.listOffset;
            if (!entries || index < 0 || index >= static_cast<std::int64_t>(entries->size())) return Unlisted(value);
            return {(*entries)[static_cast<std::size_t>(index)], std::nullopt};
        }
    }
    const std::int32_t value = field.Number(record);
    // A hex field still sorts by its value: 16 shows as "$10" and sorts as 16.
    return {field.hex ? FormatText("$%x", {value}) : Decimal(value), value};
}

CharTable::CharTable(std::vector<const CharField*> fields) : fields_(std::move(fields)) {}

void CharTable::SetRecords(std::vector<SlotRecord> records) {
    records_ = std::move(records);
    // The find texts depend on the records alone, so they are gathered here and not at each column
    // change. They must be complete before Recompute, whose Arrange reads one entry per record.
    findable_.clear();
    findable_.reserve(records_.size());
    for (const SlotRecord& entry : records_) {
        std::vector<std::string> texts{entry.record.Name(), char_field::NickName.Text(entry.record)};
        const std::vector<std::string> held = entry.record.HeldItemNames();
        texts.insert(texts.end(), held.begin(), held.end());
        findable_.push_back(std::move(texts));
    }
    Recompute();
}

const CharField* CharTable::FieldOf(int column) const {
    return column <= 0 ? nullptr : fields_.at(static_cast<std::size_t>(column - 1));
}

bool CharTable::Shows(const CharField& field) const {
    // Fields are told apart by address, so callers must pass the field object itself, not a copy
    // of it.
    return std::find(fields_.begin(), fields_.end(), &field) != fields_.end();
}

void CharTable::ToggleField(const CharField& field) {
    std::vector<const CharField*> fields = fields_;
    if (auto it = std::find(fields.begin(), fields.end(), &field); it != fields.end())
        fields.erase(it);
    else
        fields.push_back(&field);
    SetFields(std::move(fields));
}

void CharTable::SetFields(std::vector<const CharField*> fields) {
    fields_ = std::move(fields);
    // The order is remembered as a field, not as a column number, so it follows its column when
    // another one to the left is taken away.
    if (sortField_ && !Shows(*sortField_)) {
        sortField_ = nullptr;  // its column went: back to slot order
        descending_ = false;
    }
    Recompute();
}

std::string CharTable::Words(int column) const {
    const CharField* field = FieldOf(column);
    return Cp932(field ? field->words : "番号");
}

std::string CharTable::Heading(int column) const {
    std::string heading = Words(column);
    // Without a sort field both sides are nullptr for column 0, which puts the arrow on the slot
    // number.
    if (FieldOf(column) == sortField_) heading += Cp932(descending_ ? " ▼" : " ▲");
    return heading;
}

const TableCell& CharTable::Cell(int row, int column) const {
    return cells_.at(static_cast<std::size_t>(rows_.at(static_cast<std::size_t>(row))))
        .at(static_cast<std::size_t>(column));
}

int CharTable::SlotOfRow(int row) const { return records_.at(static_cast<std::size_t>(rows_.at(row))).slot; }

int CharTable::RowOfSlot(int slot) const {
    for (int row = 0; row < RowCount(); ++row)
        if (SlotOfRow(row) == slot) return row;
    // Also the answer for a slot that is occupied but hidden by the find text.
    return -1;
}

int CharTable::SortColumn() const {
    if (!sortField_) return 0;
    // The search succeeds because SetFields drops a sort field that is no longer shown. The 1
    // added makes room for the slot number: the first field is column 1.
    auto it = std::find(fields_.begin(), fields_.end(), sortField_);
    return static_cast<int>(it - fields_.begin()) + 1;
}

void CharTable::ClickHeading(int column) {
    // Checked first because FieldOf takes a negative column for the slot number and throws for one
    // past the end.
    if (column < 0 || column >= ColumnCount()) return;
    const CharField* field = FieldOf(column);
    if (field == sortField_) {
        descending_ = !descending_;
    } else {
        sortField_ = field;
        descending_ = false;
    }
    Arrange();
}

void CharTable::SetFind(std::string text) {
    find_ = std::move(text);
    Arrange();
}

void CharTable::Recompute() {
    cells_.clear();
    cells_.reserve(records_.size());
    for (const SlotRecord& entry : records_) {
        std::vector<TableCell> row;
        row.reserve(fields_.size() + 1);
        // The slot number goes first, so that a cell's place in its row equals its column number.
        row.push_back({Decimal(entry.slot), entry.slot});
        for (const CharField* field : fields_) row.push_back(FieldCell(*field, entry.record, records_));
        cells_.push_back(std::move(row));
    }
    Arrange();
}

void CharTable::Arrange() {
    rows_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const std::vector<std::string>& texts = findable_[i];
        if (find_.empty() || std::any_of(texts.begin(), texts.end(), [this](const std::string& text) {
                return Cp932Find(text, find_) != std::string::npos;
            }))
            rows_.push_back(static_cast<int>(i));
    }
    const std::size_t column = static_cast<std::size_t>(SortColumn());
    // The records are in slot order: a stable sort keeps equal cells so, reversed or not.
    std::stable_sort(rows_.begin(), rows_.end(), [this, column](int a, int b) {
        // `a` and `b` are record indices, not row positions. A column's cells either all have a
        // number or all lack one, since the field's kind decides it, so the two kinds of
        // comparison do not mix. By number 9 comes before 10; as text "10" would come first.
        const TableCell& x = cells_[static_cast<std::size_t>(a)][column];
        const TableCell& y = cells_[static_cast<std::size_t>(b)][column];
        if (descending_) {
            // Descending swaps the operands instead of negating the result: a negated "less" would
            // be true for equal cells, which std::stable_sort does not allow.
            if (x.number && y.number) return *y.number < *x.number;
            return y.text < x.text;
        }
        if (x.number && y.number) return *x.number < *y.number;
        return x.text < y.text;
    });
}

std::string CharTable::Csv() const {
    std::string csv = "\xEF\xBB\xBF";
    auto line = [&csv](auto cellOf, int count) {
        for (int column = 0; column < count; ++column)
            csv += (column ? "," : "") + CsvField(Cp932ToUtf8(cellOf(column)));
        csv += "\r\n";
    };
    // Words and not Heading, which would put the sort arrow into the file.
    line([this](int column) { return Words(column); }, ColumnCount());
    for (int row = 0; row < RowCount(); ++row) line([&](int column) { return Cell(row, column).text; }, ColumnCount());
    return csv;
}

}  // namespace kova
