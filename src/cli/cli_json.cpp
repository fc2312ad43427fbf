/*
 * Prints the characters of a save, as a list of names or as JSON, and builds the JSON forms of
 * characters and items that other commands can share. RunList and RunShow read the arguments and
 * load the records first; nothing reaches out before the read has succeeded. CharJson walks the
 * field table and turns each element into a value through FieldJson, which calls ItemJson for a
 * held item. OneLine is a separate printer for a value that should stay on one line.
 */
#include "cli/cli_json.h"

#include <ostream>

#include "cli/cli_json_form.h"
#include "cli/cli_options.h"
#include "formats/char_field_table.h"
#include "formats/item_field_table.h"
#include "formats/save_data_file.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

Json FieldJson(const CharRecord& r, const CharField& field, int index) {
    switch (field.kind) {
        // Texts are converted first because the JSON library's dump throws on a string that is not
        // valid UTF-8.
        case CharFieldKind::Text: return Cp932ToUtf8(field.Text(r));
        // Elements are counted from 0 in the field table but held items from 1, so element 0 is
        // Held(1).
        case CharFieldKind::Item: return ItemJson(r.Held(index + 1));
        case CharFieldKind::Number:
        case CharFieldKind::ListValue:
        case CharFieldKind::Byte: break;
    }
    return field.Number(r, index);
}

int Show(SaveRun& run, const std::filesystem::path& save, int slot, std::ostream& out, std::ostream& err) {
    CharRecord record;
    if (FileError e = ReadSlot(run, save, slot, record); e != FileError::None)
        return Failure(err, "show", save, e, FormatText(", slot %d", {slot}));
    out << CharJson(record).dump(2) << '\n';
    return 0;
}

// Every occupied slot as show prints it, by slot number, and the formation, from one read.
int ShowAll(SaveRun& run, const std::filesystem::path& save, std::ostream& out, std::ostream& err) {
    std::vector<SlotRecord> occupied;
    FormationTable formation{};
    if (FileError e = ReadOccupiedSlots(run, save, occupied, formation); e != FileError::None)
        return Failure(err, "show", save, e);
    Json slots = Json::object();
    // The ordered JSON type keeps the order of insertion, so slots stay as they were read; a type
    // that sorts its keys would put "10" before "3".
    for (const SlotRecord& entry : occupied) slots[std::to_string(entry.slot)] = CharJson(entry.record);
    Json j = Json::object();
    j["slots"] = std::move(slots);
    j["formation"] = formation;
    out << j.dump(2) << '\n';
    return 0;
}

}  // namespace

Json ItemJson(const ItemRecord& item) {
    Json object = Json::object();
    for (const ItemField& field : ItemFieldTable()) {
        if (field.kind == ItemFieldKind::Text)
            object[std::string(field.name)] = Cp932ToUtf8(item.ItemName());
        else
            object[std::string(field.name)] = item.Word(field.word);
    }
    return object;
}

Json CharJson(const CharRecord& r) {
    Json j = Json::object();
    for (const CharField* field : CharFieldTable()) {
        if (!field->IsArray()) {
            j[std::string(field->name)] = FieldJson(r, *field, 0);
            continue;
        }
        // Assumes that columns is not zero and divides count evenly.
        const int rows = field->count / field->columns;
        Json elements = Json::array();
        for (int column = 0; column < field->columns; ++column) {
            Json cells = Json::array();
            // The elements lie column after column. With 6 elements in 2 columns there are 3 rows,
            // and column 1, row 2 is element 1 * 3 + 2 = 5. The output nests the same way, as
            // [column][row].
            for (int row = 0; row < rows; ++row) cells.push_back(FieldJson(r, *field, column * rows + row));
            // A plain array becomes a flat list, not a list holding one list.
            if (field->columns == 1)
                elements = std::move(cells);
            else
                elements.push_back(std::move(cells));
        }
        j[std::string(field->name)] = std::move(elements);
    }
    return j;
}

int RunList(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedArgs parsed = ParseArgs("list", args, 1, {}, Operands::Any);
    ExpectOperands("list", parsed.operands, 1);
    const std::filesystem::path save = PathFromUtf8(parsed.operands[0]);
    std::vector<SlotName> occupied;
    if (FileError e = ScanSlots(run, save, occupied); e != FileError::None) return Failure(err, "list", save, e);
    // Slot 7 is printed as "007". Control characters in a name are escaped so that each slot keeps
    // to one line.
    for (const SlotName& entry : occupied)
        out << FormatText("%0.3d ", {entry.slot}) << EscapedControls(Cp932ToUtf8(entry.name)) << '\n';
    return 0;
}

int RunShow(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // --all stands alone in the slot's place.
    const ParsedArgs parsed = ParseArgs("show", args, 2, {{.name = "--all"}}, Operands::Any);
    // Exactly one argument may follow the save. If it is not --all it must have become an operand,
    // so operands[0] exists below.
    if (args.size() != 3) throw WrongArgumentCount("show");
    if (parsed.Has("--all")) return ShowAll(run, PathFromUtf8(args[1]), out, err);
    return Show(run, PathFromUtf8(args[1]), ParseSlot(parsed.operands[0]), out, err);
}

// Recurses because dump offers either no blanks or many lines. {"a":1,"b":[2,3]} comes out as
// {"a": 1, "b": [2, 3]}; keys pass through dump too, for their quotes and escapes.
std::string OneLine(const Json& value) {
    if (value.is_object()) {
        std::string line = "{";
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin()) line += ", ";
            line += Json(it.key()).dump() + ": " + OneLine(it.value());
        }
        return line + "}";
    }
    if (value.is_array()) {
        std::string line = "[";
        for (std::size_t i = 0; i < value.size(); ++i) line += (i ? ", " : "") + OneLine(value[i]);
        return line + "]";
    }
    return value.dump();
}

}  // namespace kova::cli
