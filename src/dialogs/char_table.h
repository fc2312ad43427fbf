// The table of a save's characters behind the window "一覧表": one row per occupied slot, the
// slot number first, then one column per chosen field, each cell as the pages show the value;
// the order of a heading clicked, the rows a text finds, and the table as CSV. No controls:
// the window shows what this holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/char_field_table.h"
#include "formats/save_data_file.h"

namespace kova {

// The fields a column may show, in record order: every field kova-cli's show prints as one value.
const std::vector<const CharField*>& TableFieldChoices();
// 名前, 称号, 性別, 年齢, お金, 体力 最大, 魔力 最大, 出身国, 滞在地, 家.
const std::vector<const CharField*>& DefaultTableFields();

// What a cell shows (CP932) and, for a number, the value it sorts by.
struct TableCell {
    std::string text;
    std::optional<std::int64_t> number;
};

// The cell of `field` for `record`; `records` are the save's occupied slots, whose names a mate
// shows as the family page's list does.
TableCell FieldCell(const CharField& field, const CharRecord& record, const std::vector<SlotRecord>& records);

class CharTable {
public:
    explicit CharTable(std::vector<const CharField*> fields = DefaultTableFields());

    // The save's occupied slots as read, in slot order; the columns, the order and the text
    // found stay.
    void SetRecords(std::vector<SlotRecord> records);
    const std::vector<SlotRecord>& Records() const { return records_; }

    // Column 0 is the slot number, column k the field Fields()[k - 1].
    int ColumnCount() const { return static_cast<int>(fields_.size()) + 1; }
    const std::vector<const CharField*>& Fields() const { return fields_; }
    // The field of a column, nullptr for the slot number.
    const CharField* FieldOf(int column) const;
    bool Shows(const CharField& field) const;
    // A field not shown is added as the last column; one shown is taken away (its order too).
    void ToggleField(const CharField& field);
    void SetFields(std::vector<const CharField*> fields);

    // The heading as the window shows it: the field's words, and ▲ or ▼ on the column the rows
    // are ordered by.
    std::string Heading(int column) const;
    // The words alone, as the CSV heads its columns.
    std::string Words(int column) const;

    // The rows shown, top first: indices into Records().
    const std::vector<int>& Rows() const { return rows_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TableCell& Cell(int row, int column) const;
    int SlotOfRow(int row) const;
    // The row shown for `slot`, or -1.
    int RowOfSlot(int slot) const;

    // A heading clicked: the rows by that column, the first time ascending, again reversed.
    // Numbers compare as numbers, texts by their bytes; equal cells stay in slot order.
    void ClickHeading(int column);
    int SortColumn() const;
    bool Descending() const { return descending_; }

    // The rows whose name, nickname or a held item's name holds `text` (CP932, compared by
    // bytes from a character's start, as the list's search does); empty, every row.
    void SetFind(std::string text);
    const std::string& Find() const { return find_; }

    // The rows and columns shown, in their order, with the words as headings: UTF-8 with a BOM,
    // CRLF line ends, a cell quoted where it holds a comma, a quote or a line break.
    std::string Csv() const;

private:
    void Recompute();  // the cells of every record
    void Arrange();    // the rows, found and ordered

    std::vector<const CharField*> fields_;
    std::vector<SlotRecord> records_;
    // By record: the name, the nickname and the held items' names the find looks at.
    std::vector<std::vector<std::string>> findable_;
    // By record, by column.
    std::vector<std::vector<TableCell>> cells_;
    std::vector<int> rows_;
    const CharField* sortField_ = nullptr;  // nullptr: the slot number
    bool descending_ = false;
    std::string find_;
};

}  // namespace kova
