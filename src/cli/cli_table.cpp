#include "cli/cli_table.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/cli_field_names.h"
#include "cli/cli_options.h"
#include "formats/char_field_table.h"
#include "formats/save_data_file.h"
#include "text/cp932.h"
#include "text/csv_field.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

// "Name,Gold,Ability[0][0]", each as set takes it.
std::vector<FieldElement> ParseFieldList(const std::string& list) {
    std::vector<FieldElement> columns;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        columns.push_back(ParseFieldElement(
            "table", list.substr(start, comma - start), "no column (--holding picks characters by their names)"));
        if (comma == std::string::npos) return columns;
        start = comma + 1;
    }
}

// As the character list's search compares: CP932 bytes from a character start.
bool Holds(const CharRecord& record, std::string_view text) {
    return std::ranges::any_of(record.HeldItemNames(), [&](const std::string& name) {
        return Cp932Find(name, text) != std::string::npos;
    });
}

// The value as show prints it: a text in UTF-8, a number in decimal.
std::string Cell(const CharRecord& record, const FieldElement& column) {
    if (column.field->kind == CharFieldKind::Text) return Cp932ToUtf8(column.field->Text(record));
    return std::to_string(column.field->Number(record, column.index));
}

class TableWriter {
public:
    explicit TableWriter(bool csv) : csv_(csv) {}

    void Add(const std::string& value) {
        if (!first_) text_ += csv_ ? ',' : '\t';
        first_ = false;
        // A tab or a line break in a text would split the plain line: escaped as list shows it.
        text_ += csv_ ? CsvField(value) : EscapedControls(value);
    }
    void EndLine() {
        // CRLF, as spreadsheets expect and RFC 4180 writes, from both builds alike.
        text_ += csv_ ? "\r\n" : "\n";
        first_ = true;
    }
    const std::string& Text() const { return text_; }

private:
    bool csv_;
    bool first_ = true;
    std::string text_;
};

}  // namespace

int RunTable(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::vector<FieldElement>> fields;
    std::optional<std::string> holding;  // CP932
    const AcceptedOption fieldsOption{
        .name = "--fields",
        .takesValue = true,
        .missingValue = "--fields takes FIELD,...",
        .givenTwice = "table takes --fields once",
        .check = [&fields](const std::string& value) { fields = ParseFieldList(value); }};
    const AcceptedOption holdingOption{
        .name = "--holding",
        .takesValue = true,
        .missingValue = "--holding takes a text",
        .givenTwice = "table takes --holding once",
        .check = [&holding](const std::string& value) {
            // An empty text is found nowhere, which would print the heading alone for any save.
            if (value.empty()) throw CallError{"table: --holding takes a text of at least one character"};
            holding = Utf8ToCp932(value);
            if (!holding) throw CallError{"table: --holding: '" + value + "'" + kNotShiftJis};
        }};
    const ParsedArgs parsed =
        ParseArgs("table", args, 1, {fieldsOption, holdingOption, {.name = "--csv"}}, Operands::Plain);
    ExpectOperands("table", parsed.operands, 1);
    if (!fields) fields = std::vector<FieldElement>{{.field = &char_field::Name, .index = 0}};

    const std::filesystem::path save = PathFromUtf8(parsed.operands[0]);
    std::vector<SlotRecord> occupied;
    FormationTable formation{};
    if (FileError e = ReadOccupiedSlots(run, save, occupied, formation); e != FileError::None)
        return Failure(err, "table", save, e);

    TableWriter table(parsed.Has("--csv"));
    table.Add("Slot");
    for (const FieldElement& column : *fields) table.Add(FieldElementName(*column.field, column.index));
    table.EndLine();
    for (const SlotRecord& entry : occupied) {
        if (holding && !Holds(entry.record, *holding)) continue;
        table.Add(std::to_string(entry.slot));
        for (const FieldElement& column : *fields) table.Add(Cell(entry.record, column));
        table.EndLine();
    }
    out << table.Text();
    return 0;
}

}  // namespace kova::cli
