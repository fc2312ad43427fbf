#include "cli/cli.h"

#include "cli/cli_help.h"
#include "kova_version.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>

#include "formats/char_diff.h"
#include "formats/char_field_table.h"
#include "formats/char_rules.h"
#include "formats/character_file.h"
#include "formats/item_field_table.h"
#include "formats/item_table_file.h"
#include "formats/save_data_file.h"
#include "storage/save_backup.h"
#include "storage/save_siblings.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"
#include "text/path_text.h"

namespace kova {
namespace {

using Json = nlohmann::ordered_json;

struct UsageError {
    std::string message;
};

// A wrong call told in one line, without the usage.
struct CallError {
    std::string message;
};

// The wrong call in one line, then the usage of its command (of every command when it names none).
int Usage(std::ostream& err, const std::string& message, const std::vector<std::string>& args) {
    if (!message.empty()) err << "kova-cli: " << message << "\n";
    PrintCliUsage(err, args.empty() ? nullptr : FindCliCommand(args[0]));
    return 2;
}

int Failure(std::ostream& err, const std::string& command, const std::filesystem::path& path, FileError error,
            const std::string& detail = {}, bool saveData = true) {
    err << "kova-cli: " << command << ": " << PathToUtf8(path) << detail << ": " << FileErrorText(error);
    if (error == FileError::TooShort && saveData)
        err << " (a save-data file holds at least " << SaveDataMinSize << " bytes)";
    err << "\n";
    return 1;
}

// One to three decimal digits, as an index or a slot key is written.
std::optional<int> ShortDecimal(const std::string& text) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

int ParseSlot(const std::string& text) {
    std::optional<std::int32_t> slot = StrictTextToInt(text);
    if (!slot || !IsSlotNumber(*slot)) throw UsageError{"not a slot number (0 to 255): '" + text + "'"};
    return *slot;
}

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

Json FieldJson(const CharRecord& r, const CharField& field, int index) {
    switch (field.kind) {
        case CharFieldKind::Text: return Cp932ToUtf8(field.Text(r));
        case CharFieldKind::Item: return ItemJson(r.Held(index + 1));
        case CharFieldKind::Number:
        case CharFieldKind::ListValue:
        case CharFieldKind::Byte: break;
    }
    return field.Number(r, index);
}

// Every field in record order; an array as a list, a grid as a list of its columns.
Json CharJson(const CharRecord& r) {
    Json j = Json::object();
    for (const CharField* field : CharFieldTable()) {
        if (!field->IsArray()) {
            j[std::string(field->name)] = FieldJson(r, *field, 0);
            continue;
        }
        const int rows = field->count / field->columns;
        Json elements = Json::array();
        for (int column = 0; column < field->columns; ++column) {
            Json cells = Json::array();
            for (int row = 0; row < rows; ++row) cells.push_back(FieldJson(r, *field, column * rows + row));
            if (field->columns == 1)
                elements = std::move(cells);
            else
                elements.push_back(std::move(cells));
        }
        j[std::string(field->name)] = std::move(elements);
    }
    return j;
}

// One slot is one line: control characters are shown escaped, as JSON writes them.
std::string EscapedControls(const std::string& utf8) {
    std::string shown;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        switch (c) {
            case '\n': shown += "\\n"; break;
            case '\r': shown += "\\r"; break;
            case '\t': shown += "\\t"; break;
            default: shown += FormatText("\\u%0.4x", {static_cast<std::int32_t>(byte)}); break;
        }
    }
    return shown;
}

int List(SaveRun& run, const std::filesystem::path& save, std::ostream& out, std::ostream& err) {
    CharRecord buffer;
    std::vector<SlotName> occupied;
    if (FileError e = ScanSlots(run, save, buffer, occupied); e != FileError::None)
        return Failure(err, "list", save, e);
    for (const SlotName& entry : occupied)
        out << FormatText("%0.3d ", {entry.slot}) << EscapedControls(Cp932ToUtf8(entry.name)) << '\n';
    return 0;
}

int Show(SaveRun& run, const std::filesystem::path& save, int slot, std::ostream& out, std::ostream& err) {
    CharRecord record;
    if (FileError e = ReadSlot(run, save, slot, record); e != FileError::None)
        return Failure(err, "show", save, e, FormatText(", slot %d", {slot}));
    out << CharJson(record).dump(2) << '\n';
    return 0;
}

int Swap(SaveRun& run, const std::filesystem::path& save, int a, int b, std::ostream& err) {
    CharRecord scratch, swap;
    if (FileError e = SwapSlots(run, save, a, b, scratch, swap); e != FileError::None)
        return Failure(err, "swap", save, e, FormatText(", slots %d and %d", {a, b}));
    return 0;
}

int Formation(SaveRun& run, const std::filesystem::path& save, const std::vector<std::string>& values,
              std::ostream& out, std::ostream& err) {
    FormationTable table{};
    if (values.empty()) {
        if (FileError e = ReadFormation(run, save, table); e != FileError::None)
            return Failure(err, "formation", save, e);
        for (std::int32_t value : table) out << value << '\n';
        return 0;
    }
    // The command line takes strict numbers; the window keeps the lenient rule of typed text.
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::optional<std::int32_t> value = StrictTextToInt(values[i]);
        if (!value)
            throw CallError{FormatText("formation: value %d: '%s' is not a number (decimal within 32 bits, or $ and up "
                                       "to eight hexadecimal digits)",
                                       {static_cast<std::int32_t>(i), values[i]})};
        table[i] = *value;
    }
    if (FileError e = WriteFormation(run, save, table); e != FileError::None) return Failure(err, "formation", save, e);
    return 0;
}

// One FIELD=VALUE of set, checked against the field table before the file is opened.
struct Assignment {
    const CharField* field;
    int index = 0;
    std::int32_t number = 0;
    std::string text;  // CP932
};

// "Name", "Fame[3]", "Ability[2][1]": the field and its element.
std::pair<const CharField*, int> ParseDesignator(const std::string& designator) {
    std::size_t bracket = designator.find('[');
    const std::string name = designator.substr(0, bracket);
    const CharField* field = FindCharField(name);
    if (!field) throw CallError{"set: no field '" + name + "' (kova-cli show prints the names)"};
    if (field->kind == CharFieldKind::Item) throw CallError{"set: the held items in '" + name + "' are not set here"};
    std::vector<int> indices;
    while (bracket != std::string::npos) {
        std::size_t close = designator.find(']', bracket);
        std::string digits = close == std::string::npos ? "" : designator.substr(bracket + 1, close - bracket - 1);
        std::optional<int> index = ShortDecimal(digits);
        if (!index) throw CallError{"set: '" + designator + "' is not a field name with [index]"};
        indices.push_back(*index);
        bracket = close + 1 == designator.size() ? std::string::npos : close + 1;
        if (bracket != std::string::npos && designator[bracket] != '[')
            throw CallError{"set: '" + designator + "' is not a field name with [index]"};
    }
    const int rows = field->count / field->columns;
    const std::size_t wanted = !field->IsArray() ? 0 : field->columns > 1 ? 2 : 1;
    if (indices.size() != wanted) {
        std::string form = wanted == 0 ? name : wanted == 1 ? name + "[i]" : name + "[column][row]";
        throw CallError{"set: '" + designator + "' must be written " + form};
    }
    if (wanted == 0) return {field, 0};
    if (wanted == 1) {
        if (indices[0] >= field->count)
            throw CallError{FormatText("set: '%s': %s has elements 0 to %d", {designator, name, field->count - 1})};
        return {field, indices[0]};
    }
    if (indices[0] >= field->columns || indices[1] >= rows)
        throw CallError{FormatText(
            "set: '%s': %s has columns 0 to %d and rows 0 to %d", {designator, name, field->columns - 1, rows - 1})};
    return {field, indices[0] * rows + indices[1]};
}

Assignment ParseAssignment(const std::string& argument) {
    std::size_t equals = argument.find('=');
    if (equals == std::string::npos) throw CallError{"set: '" + argument + "' is not FIELD=VALUE"};
    auto [field, index] = ParseDesignator(argument.substr(0, equals));
    const std::string value = argument.substr(equals + 1);
    Assignment assignment{.field = field, .index = index, .number = 0, .text = {}};
    const std::string name(field->name);
    if (field->kind == CharFieldKind::Text) {
        std::optional<std::string> bytes = Utf8ToCp932(value);
        if (!bytes) throw CallError{"set: " + name + ": '" + value + "' has a character Shift-JIS cannot hold"};
        if (bytes->size() > field->size)
            throw CallError{FormatText("set: %s: '%s' takes %d bytes; the field holds %d",
                                       {name, value, static_cast<int>(bytes->size()), static_cast<int>(field->size)})};
        assignment.text = *bytes;
        return assignment;
    }
    std::optional<std::int32_t> number = StrictTextToInt(value);
    if (!number)
        throw CallError{"set: " + name + ": '" + value +
                        "' is not a number (decimal within 32 bits, or $ and up to eight hexadecimal digits)"};
    if (field->kind == CharFieldKind::Byte && (*number < 0 || *number > 255))
        throw CallError{"set: " + name + ": '" + value + "' is not a byte (0 to 255)"};
    assignment.number = *number;
    return assignment;
}

int Set(SaveRun& run, const std::filesystem::path& save, int slot, const std::vector<std::string>& arguments,
        std::ostream& err) {
    bool recompute = false;
    std::vector<Assignment> assignments;
    for (const std::string& argument : arguments) {
        if (argument == "--recompute")
            recompute = true;
        else
            assignments.push_back(ParseAssignment(argument));
    }
    if (assignments.empty()) throw UsageError{"set needs at least one FIELD=VALUE"};

    const std::string where = FormatText(", slot %d", {slot});
    CharRecord record;
    if (FileError e = ReadSlot(run, save, slot, record); e != FileError::None)
        return Failure(err, "set", save, e, where);
    // Between the read and the write the file is not locked: what another program writes
    // there meanwhile is not overwritten.
    const SlotFingerprint asRead = FingerprintOf(record);
    if (!record.IsOccupied()) {
        err << "kova-cli: set: " << PathToUtf8(save) << where << ": the slot is empty\n";
        return 1;
    }
    for (const Assignment& a : assignments) {
        if (a.field->kind == CharFieldKind::Text)
            a.field->SetText(record, a.text);
        else
            a.field->SetNumber(record, a.number, a.index);
    }
    if (recompute) RecomputeDerived(record);
    if (FileError e = WriteSlot(run, save, slot, record, asRead); e != FileError::None)
        return Failure(err, "set", save, e, where);
    return 0;
}

// Every occupied slot as show prints it, by slot number, and the formation, from one read.
int ShowAll(SaveRun& run, const std::filesystem::path& save, std::ostream& out, std::ostream& err) {
    std::vector<SlotRecord> occupied;
    FormationTable formation{};
    if (FileError e = ReadOccupiedSlots(run, save, occupied, formation); e != FileError::None)
        return Failure(err, "show", save, e);
    Json slots = Json::object();
    for (const SlotRecord& entry : occupied) slots[std::to_string(entry.slot)] = CharJson(entry.record);
    Json j = Json::object();
    j["slots"] = std::move(slots);
    j["formation"] = formation;
    out << j.dump(2) << '\n';
    return 0;
}

// One value of a patch, checked against the field tables before the save is opened.
struct PatchValue {
    const CharField* field = nullptr;
    int index = 0;
    const ItemField* itemField = nullptr;  // a field of held item `index`
    std::int32_t number = 0;
    std::string text;  // CP932
    // A text as given; one CP932 cannot hold is refused unless it is what show prints now.
    std::string utf8;
    bool holdable = true;
    // The most bytes the field lets a text be written with; a longer one is good only as it stands.
    std::size_t limit = 0;
    std::string where;
};

struct SlotPatch {
    int slot;
    std::vector<PatchValue> values;
};

struct Patch {
    std::vector<SlotPatch> slots;
    std::optional<FormationTable> formation;
};

// A text or key of the patch quoted in the one line of an error.
std::string Quoted(const std::string& utf8) { return "'" + EscapedControls(utf8) + "'"; }

[[noreturn]] void PatchError(const std::string& where, const std::string& what) {
    throw CallError{"apply: " + where + ": " + what};
}

// A wrong value as the one line of an error names it: a list or an object by its kind (it
// may nest deeper than a printout can follow), a long text cut short.
std::string ShownValue(const Json& value) {
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    constexpr std::size_t kLongest = 40;
    std::string shown = value.dump();
    if (shown.size() <= kLongest) return shown;
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return shown.substr(0, cut) + "...";
}

std::int32_t PatchNumber(const Json& value, const std::string& where, bool byte = false) {
    // show prints every number as a signed 32-bit value; a float or a bool is not one.
    const bool whole = value.is_number_integer();
    const std::int64_t number =
        !whole ? 0
        : value.is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), UINT32_MAX + 1ull))
            : value.get<std::int64_t>();
    if (byte && (!whole || number < 0 || number > 255))
        PatchError(where, ShownValue(value) + " is not a byte (0 to 255)");
    if (!whole || number < INT32_MIN || number > INT32_MAX)
        PatchError(where, ShownValue(value) + " is not a whole number within 32 bits");
    return static_cast<std::int32_t>(number);
}

std::string TooLongText(const std::string& utf8, std::size_t bytes, std::size_t limit) {
    return FormatText("%s takes %d bytes; the field holds %d",
                      {Quoted(utf8), static_cast<int>(bytes), static_cast<int>(limit)});
}

// `sizeAsIs`: the longest text that may stand in the field as read, when more than `size`.
void PatchText(const Json& value, const std::string& where, std::size_t size, PatchValue& v, std::size_t sizeAsIs = 0) {
    if (!value.is_string()) PatchError(where, ShownValue(value) + " is not a text");
    v.utf8 = value.get<std::string>();
    v.where = where;
    std::optional<std::string> bytes = Utf8ToCp932(v.utf8);
    // Bytes that are not CP932 are shown as U+FFFD: such a text can only be left as it is.
    v.holdable = bytes.has_value();
    if (!bytes) return;
    // A zero ends the text: what follows it would be lost.
    if (bytes->find('\0') != std::string::npos) PatchError(where, "a text holds no zero character");
    v.limit = size;
    if (bytes->size() > std::max(size, sizeAsIs)) PatchError(where, TooLongText(v.utf8, bytes->size(), size));
    v.text = *bytes;
}

const Json& PatchList(const Json& value, const std::string& where, std::size_t count, const std::string& of) {
    if (!value.is_array() || value.size() != count)
        PatchError(where, FormatText("must be a list of %d %s", {static_cast<int>(count), of}));
    return value;
}

// A held item: any of the fields show prints for it, by name.
void ParseItem(const Json& value, const std::string& where, int index, std::vector<PatchValue>& values) {
    if (!value.is_object()) PatchError(where, "must be an object of item fields");
    for (auto it = value.begin(); it != value.end(); ++it) {
        const auto& table = ItemFieldTable();
        auto field = std::find_if(table.begin(), table.end(), [&](const ItemField& f) { return f.name == it.key(); });
        if (field == table.end()) PatchError(where, "unknown item field " + Quoted(it.key()));
        const std::string at = where + "." + it.key();
        PatchValue v;
        v.field = &char_field::Held;
        v.index = index;
        v.itemField = &*field;
        // A name is written with its zero; one read without it, as show prints it, may stand.
        if (field->kind == ItemFieldKind::Text)
            PatchText(it.value(), at, ItemRecord::NameMaxText, v, ItemRecord::NameSize);
        else
            v.number = PatchNumber(it.value(), at);
        values.push_back(std::move(v));
    }
}

// One element of a field, `where` naming it as set would ("Fame[3]").
void ParseElement(const CharField& field, int index, const Json& value, const std::string& where,
                  std::vector<PatchValue>& values) {
    if (field.kind == CharFieldKind::Item) return ParseItem(value, where, index, values);
    PatchValue v;
    v.field = &field;
    v.index = index;
    if (field.kind == CharFieldKind::Text)
        PatchText(value, where, field.size, v);
    else
        v.number = PatchNumber(value, where, field.kind == CharFieldKind::Byte);
    values.push_back(std::move(v));
}

// A field as CharJson prints it: a list whole, the grid as its columns.
void ParseField(const CharField& field, const Json& value, const std::string& where, std::vector<PatchValue>& values) {
    const std::string name = where + std::string(field.name);
    if (!field.IsArray()) return ParseElement(field, 0, value, name, values);
    const int rows = field.count / field.columns;
    const std::string of = field.kind == CharFieldKind::Item ? "items" : "numbers";
    if (field.columns == 1) {
        PatchList(value, name, static_cast<std::size_t>(field.count), of);
        for (int i = 0; i < field.count; ++i)
            ParseElement(field, i, value[static_cast<std::size_t>(i)], FormatText("%s[%d]", {name, i}), values);
        return;
    }
    PatchList(value, name, static_cast<std::size_t>(field.columns), FormatText("columns of %d %s", {rows, of}));
    for (int column = 0; column < field.columns; ++column) {
        const std::string columnName = FormatText("%s[%d]", {name, column});
        const Json& cells =
            PatchList(value[static_cast<std::size_t>(column)], columnName, static_cast<std::size_t>(rows), of);
        for (int row = 0; row < rows; ++row)
            ParseElement(field, column * rows + row, cells[static_cast<std::size_t>(row)],
                         FormatText("%s[%d]", {columnName, row}), values);
    }
}

// A slot's key as show --all prints it: its number in decimal.
int PatchSlot(const std::string& key) {
    std::optional<int> slot = ShortDecimal(key);
    if (!slot || !IsSlotNumber(*slot)) throw CallError{"apply: " + Quoted(key) + " is not a slot number (0 to 255)"};
    return *slot;
}

Patch ParsePatch(const std::string& text) {
    // What Windows PowerShell's ">" writes; the parser would only name a byte it cannot read.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        throw CallError{"apply: the patch is UTF-16 text; save it as UTF-8"};
    // Of a key given twice the parser keeps one silently; a patch says each thing once.
    std::vector<std::set<std::string>> keys;
    auto once = [&keys](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) keys.emplace_back();
        if (event == Json::parse_event_t::object_end) keys.pop_back();
        if (event == Json::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second)
            throw CallError{"apply: the key " + Quoted(parsed.get<std::string>()) + " is given twice in one object"};
        return true;
    };
    Json j;
    try {
        j = Json::parse(text, once);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        throw CallError{"apply: not JSON: " + what.substr(what.find(']') + 2)};
    }
    if (!j.is_object()) throw CallError{"apply: the patch must be an object of \"slots\" and \"formation\""};
    Patch patch;
    std::set<int> seen;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "formation") {
            const Json& list = PatchList(it.value(), "formation", FormationCount, "numbers");
            FormationTable table{};
            for (int i = 0; i < FormationCount; ++i)
                table[static_cast<std::size_t>(i)] =
                    PatchNumber(list[static_cast<std::size_t>(i)], FormatText("formation[%d]", {i}));
            patch.formation = table;
        } else if (it.key() == "slots") {
            if (!it.value().is_object()) PatchError("slots", "must be an object of slots by number");
            for (auto s = it.value().begin(); s != it.value().end(); ++s) {
                const int slot = PatchSlot(s.key());
                const std::string where = FormatText("slot %d", {slot});
                if (!seen.insert(slot).second) PatchError(where, "given twice");
                if (!s.value().is_object()) PatchError(where, "must be an object of fields");
                SlotPatch slotPatch{slot, {}};
                for (auto f = s.value().begin(); f != s.value().end(); ++f) {
                    const CharField* field = FindCharField(f.key());
                    if (!field) PatchError(where, "unknown field " + Quoted(f.key()));
                    ParseField(*field, f.value(), where + ": ", slotPatch.values);
                }
                patch.slots.push_back(std::move(slotPatch));
            }
        } else {
            throw CallError{"apply: unknown key " + Quoted(it.key()) + " (a patch holds \"slots\" and \"formation\")"};
        }
    }
    return patch;
}

// A text is stored only when it differs from what show prints now, so a patch made from show
// keeps the bytes of the texts it leaves alone, CP932 or not; a changed text CP932 cannot
// hold is refused here, before anything is written.
bool LeftAsIs(const PatchValue& v, const std::string& now) {
    if (Cp932ToUtf8(now) == v.utf8) return true;
    if (!v.holdable) PatchError(v.where, Quoted(v.utf8) + " has a character Shift-JIS cannot hold");
    if (v.text.size() > v.limit) PatchError(v.where, TooLongText(v.utf8, v.text.size(), v.limit));
    return false;
}

void Store(CharRecord& record, const PatchValue& v) {
    if (v.itemField) {
        ItemRecord item = record.Held(v.index + 1);
        if (v.itemField->kind != ItemFieldKind::Text)
            item.SetWord(v.itemField->word, v.number);
        else if (!LeftAsIs(v, item.ItemName()))
            item.SetItemName(v.text);
        record.SetHeld(v.index + 1, item);
    } else if (v.field->kind == CharFieldKind::Text) {
        if (!LeftAsIs(v, v.field->Text(record))) v.field->SetText(record, v.text);
    } else {
        v.field->SetNumber(record, v.number, v.index);
    }
}

int Apply(SaveRun& run, const std::vector<std::string>& args, std::ostream& err) {
    bool recompute = false;
    std::vector<std::string> operands;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--recompute")
            recompute = true;
        else if (args[i].starts_with("--"))
            throw UsageError{"'" + args[i] + "' is not an option of apply"};
        else
            operands.push_back(args[i]);
    }
    if (operands.size() != 2) throw UsageError{"apply takes the save and the patch"};
    const std::filesystem::path save = PathFromUtf8(operands[0]), patchPath = PathFromUtf8(operands[1]);

    std::string text;
    {
        LockedFile file;
        FileError e = file.Open(patchPath, OpenMode::Read);
        if (e == FileError::None) {
            text.resize(static_cast<std::size_t>(file.Size()));
            e = file.ReadExact(0, {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
        }
        if (e != FileError::None) return Failure(err, "apply", patchPath, e, {}, false);
    }
    const Patch patch = ParsePatch(text);

    std::vector<SlotRecord> occupied;
    FormationTable formation{};
    SlotFingerprints asRead{};
    if (FileError e = ReadOccupiedSlots(run, save, occupied, formation, &asRead); e != FileError::None)
        return Failure(err, "apply", save, e);
    std::vector<SlotRecord> records;
    for (const SlotPatch& slotPatch : patch.slots) {
        auto found = std::find_if(occupied.begin(), occupied.end(), [&](const SlotRecord& r) {
            return r.slot == slotPatch.slot;
        });
        if (found == occupied.end()) PatchError(FormatText("slot %d", {slotPatch.slot}), "the slot is empty");
        CharRecord record = found->record;
        for (const PatchValue& v : slotPatch.values) Store(record, v);
        if (recompute) RecomputeDerived(record);
        records.push_back({slotPatch.slot, record});
    }
    if (records.empty() && !patch.formation) return 0;
    // Between the read and the write the file is not locked: a slot another program wrote
    // meanwhile stops the whole patch.
    if (FileError e = WriteSlots(run, save, records, patch.formation ? &*patch.formation : nullptr, &asRead);
        e != FileError::None)
        return Failure(err, "apply", save, e);
    return 0;
}

// The options of the item table commands, after EXE and its operands.
struct TableOptions {
    std::string offset = DefaultItemTableOffset;
    bool unsealed = false;
};

TableOptions ParseTableOptions(const std::string& command, const std::vector<std::string>& args, std::size_t from,
                               bool sealOption) {
    TableOptions options;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (args[i] == "--offset" && i + 1 < args.size())
            options.offset = args[++i];
        else if (args[i] == "--unsealed" && sealOption)
            options.unsealed = true;
        else
            throw UsageError{"'" + args[i] + "' is not an option of " + command};
    }
    return options;
}

int Items(const std::filesystem::path& exe, const TableOptions& options, bool effects, std::ostream& out,
          std::ostream& err) {
    ItemTableListing listing;
    int length = options.unsealed ? UnsealedTableLength : SealedTableLength;
    if (FileError e = ListItemTable(exe, ItemTableOffset(options.offset), length, listing); e != FileError::None)
        return Failure(err, effects ? "effects" : "items", exe, e, {}, false);
    for (const std::string& entry : effects ? listing.effects : listing.entries) out << Cp932ToUtf8(entry) << '\n';
    return 0;
}

int Item(const std::filesystem::path& exe, const std::string& numberText, const TableOptions& options,
         std::ostream& out, std::ostream& err) {
    std::optional<std::int32_t> number = StrictTextToInt(numberText);
    if (!number || *number < 0) throw UsageError{"not a record number: '" + numberText + "'"};
    ItemRecord record;
    if (FileError e = ReadTableItem(exe, ItemTableOffset(options.offset), *number, record); e != FileError::None)
        return Failure(err, "item", exe, e, FormatText(", record %d at %s", {*number, options.offset}), false);
    out << ItemJson(record).dump(2) << '\n';
    return 0;
}

int Scan(const std::filesystem::path& exe, const TableOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<std::int64_t> found;
    if (FileError e = ScanItemTable(exe, ItemTableOffset(options.offset) + 1, found); e != FileError::None)
        return Failure(err, "scan", exe, e, {}, false);
    if (!found) {
        err << "kova-cli: scan: " << PathToUtf8(exe) << ": not found after " << options.offset << "\n";
        return 1;
    }
    out << ItemTableOffsetText(*found) << '\n';
    return 0;
}

// A text for a profile field: UTF-8 in, CP932 out.
std::string ProfileText(const std::string& option, const std::string& utf8) {
    std::optional<std::string> bytes = Utf8ToCp932(utf8);
    if (!bytes) throw CallError{"export: " + option + ": '" + utf8 + "' has a character Shift-JIS cannot hold"};
    return *bytes;
}

int Export(SaveRun& run, const std::vector<std::string>& args, std::ostream& err) {
    const std::filesystem::path save = PathFromUtf8(args[1]), out = PathFromUtf8(args[3]);
    const int slot = ParseSlot(args[2]);
    ProfileBlock profile;
    bool dope = true;
    for (std::size_t i = 4; i < args.size(); ++i) {
        if (args[i] == "--author" && i + 1 < args.size())
            profile.SetAuthor(ProfileText("--author", args[++i]));  // cut at a whole character, as the dialog stores it
        else if (args[i] == "--comment" && i + 1 < args.size())
            profile.SetComment(ProfileText("--comment", args[++i]));
        else if (args[i] == "--no-dope")
            dope = false;
        else
            throw UsageError{"'" + args[i] + "' is not an option of export"};
    }
    const std::string where = FormatText(", slot %d", {slot});
    CharRecord record;
    if (FileError e = ReadSlot(run, save, slot, record); e != FileError::None)
        return Failure(err, "export", save, e, where);
    std::error_code same;
    if (std::filesystem::equivalent(out, save, same) && !same) {
        err << "kova-cli: export: " << PathToUtf8(out) << ": is the save-data file itself\n";
        return 1;
    }
    PrepareProfile(record, DateTimeText(LibraryNow()), profile);
    profile.SetDope(dope);
    if (FileError e = WriteCharacterFile(out, record, profile); e != FileError::None)
        return Failure(err, "export", out, e, {}, false);
    return 0;
}

int Import(SaveRun& run, const std::vector<std::string>& args, std::ostream& err) {
    const std::filesystem::path save = PathFromUtf8(args[1]), in = PathFromUtf8(args[3]);
    const int slot = ParseSlot(args[2]);
    CharRecord record;
    ProfileBlock profile;
    if (FileError e = ReadCharacterFile(in, record, profile); e != FileError::None)
        return Failure(err, "import", in, e, {}, false);
    record.SetSlotNo(slot);
    if (FileError e = WriteSlot(run, save, slot, record); e != FileError::None)
        return Failure(err, "import", save, e, FormatText(", slot %d", {slot}));
    return 0;
}

int Profile(const std::filesystem::path& in, std::ostream& out, std::ostream& err) {
    CharRecord record;
    ProfileBlock profile;
    if (FileError e = ReadCharacterFile(in, record, profile); e != FileError::None)
        return Failure(err, "profile", in, e, {}, false);
    Json j = Json::object();
    j["CharName"] = Cp932ToUtf8(profile.CharName());
    j["Author"] = Cp932ToUtf8(profile.Author());
    j["Comment"] = Cp932ToUtf8(profile.Comment());
    j["Date"] = Cp932ToUtf8(profile.Date());
    j["Dope"] = profile.Dope();
    j["Name"] = Cp932ToUtf8(record.Name());
    out << j.dump(2) << '\n';
    return 0;
}

// One line, with a blank behind every ':' and ',' between items.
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

// The name set takes for the element: "Gold", "Like[7]", "Ability[2][1]"; a held item's field
// as "Held[3].ItemAttack".
std::string ChangeName(const CharChange& change) {
    const CharField& field = *change.field;
    std::string name(field.name);
    if (field.kind == CharFieldKind::Item)
        return FormatText("%s[%d].", {name, change.index}) +
               std::string(ItemFieldTable()[static_cast<std::size_t>(change.itemRow)].name);
    if (!field.IsArray()) return name;
    if (field.columns == 1) return FormatText("%s[%d]", {name, change.index});
    const int rows = field.count / field.columns;
    return FormatText("%s[%d][%d]", {name, change.index / rows, change.index % rows});
}

Json ValueJson(const FieldValue& value) {
    if (const std::string* text = std::get_if<std::string>(&value)) return Cp932ToUtf8(*text);
    return std::get<std::int32_t>(value);
}

// The one failure line of diff, whose trouble is exit 2 (1 means the saves differ).
int DiffTrouble(std::ostream& err, const std::filesystem::path& path, FileError error) {
    Failure(err, "diff", path, error);
    return 2;
}

int Diff(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::optional<int> only;
    bool json = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json")
            json = true;
        else if (args[i] == "--slot" && only)
            throw UsageError{"diff takes --slot once"};
        else if (args[i] == "--slot" && i + 1 == args.size())
            throw UsageError{"--slot takes a slot number"};
        else if (args[i] == "--slot")
            only = ParseSlot(args[++i]);
        else if (args[i].starts_with("--"))
            throw UsageError{"'" + args[i] + "' is not an option of diff"};
        else
            files.push_back(args[i]);
    }
    if (files.size() != 2) throw UsageError{"diff takes two save-data files"};
    const std::filesystem::path pathA = PathFromUtf8(files[0]), pathB = PathFromUtf8(files[1]);
    SaveTables a, b;
    if (FileError e = ReadTables(run, pathA, a); e != FileError::None) return DiffTrouble(err, pathA, e);
    if (FileError e = ReadTables(run, pathB, b); e != FileError::None) return DiffTrouble(err, pathB, e);

    Json slots = Json::array();
    std::string lines;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (only && slot != *only) continue;
        const CharDiff diff =
            DiffChars(a.records[static_cast<std::size_t>(slot)], b.records[static_cast<std::size_t>(slot)]);
        if (diff.Empty()) continue;
        Json fields = Json::array();
        for (const CharChange& change : diff.changes) {
            const std::string name = ChangeName(change);
            Json entry = {{"field", name}, {"a", ValueJson(change.a)}, {"b", ValueJson(change.b)}};
            lines +=
                FormatText("slot %d ", {slot}) + name + ": " + entry["a"].dump() + " -> " + entry["b"].dump() + "\n";
            fields.push_back(std::move(entry));
        }
        if (diff.otherBytes > 0) lines += FormatText("slot %d other bytes: %d\n", {slot, diff.otherBytes});
        slots.push_back({{"slot", slot}, {"fields", std::move(fields)}, {"other_bytes", diff.otherBytes}});
    }
    Json formation = Json::array();
    if (!only) {
        for (int index : DiffFormation(a.formation, b.formation)) {
            const std::int32_t va = a.formation[static_cast<std::size_t>(index)],
                               vb = b.formation[static_cast<std::size_t>(index)];
            lines += FormatText("formation[%d]: %d -> %d\n", {index, va, vb});
            formation.push_back({{"index", index}, {"a", va}, {"b", vb}});
        }
    }
    if (slots.empty() && formation.empty()) return 0;
    if (json)
        out << OneLine(Json{{"slots", std::move(slots)}, {"formation", std::move(formation)}}) << '\n';
    else
        out << lines;  // texts as JSON writes them: quoted, control characters escaped
    return 1;
}

// "slots 3, 9 and the formation"
std::string DifferenceText(const TablesDifference& difference) {
    const std::vector<int>& slots = difference.slotNumbers;
    std::string text;
    for (std::size_t i = 0; i < slots.size(); ++i)
        text += (i == 0 ? slots.size() == 1 ? "slot " : "slots " : ", ") + std::to_string(slots[i]);
    if (difference.formation) text += text.empty() ? "the formation" : " and the formation";
    return text;
}

// "20261217-023000" as "2026-12-17T02:30:00".
std::string StampTime(const std::string& stamp) {
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + "T" + stamp.substr(9, 2) + ":" +
           stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

// Puts into a copy's `entry` how its tables differ from the save's `now`, or why they cannot be
// compared; returns that as a line's text.
std::string CompareCopy(SaveRun& run, const SaveTables& now, const std::filesystem::path& copy, Json& entry) {
    SaveTables tables;
    FileError e = ReadTables(run, copy, tables);
    if (e == FileError::None && tables.fileSize != now.fileSize) e = FileError::SizeDiffers;
    if (e != FileError::None) {
        entry["error"] = FileErrorText(e);
        return FileErrorText(e);
    }
    const TablesDifference difference = DifferingTables(now, tables);
    entry["slots"] = difference.slotNumbers;
    entry["formation"] = difference.formation;
    const std::string said = DifferenceText(difference);
    return said.empty() ? "the same tables" : said;
}

int Backups(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json")
            json = true;
        else if (args[i].starts_with("--"))
            throw UsageError{"'" + args[i] + "' is not an option of backups"};
        else
            files.push_back(args[i]);
    }
    if (files.size() != 1) throw UsageError{"backups takes the save-data file"};
    const std::filesystem::path save = PathFromUtf8(files[0]);
    SaveTables now;
    // A save that is gone or damaged is when its copies are wanted most: they are listed all the
    // same, compared with nothing.
    const FileError saveError = ReadTables(run, save, now);
    Json backups = Json::array();
    // The copies stand beside the file itself, through a link.
    for (const BackupCopy& copy : BackupCopiesOf(FileLocation(save))) {
        const std::string time = StampTime(copy.order.stamp);
        Json entry = {{"file", PathToUtf8(copy.path)}, {"time", time}};
        std::string said = "not compared: the save cannot be read";
        if (saveError == FileError::None)
            said = CompareCopy(run, now, copy.path, entry);
        else
            entry["error"] = said;
        if (!json) out << time << ' ' << PathToUtf8(copy.path) << ": " << said << '\n';
        backups.push_back(std::move(entry));
    }
    if (json) out << OneLine(Json{{"backups", std::move(backups)}}) << '\n';
    if (saveError != FileError::None) return Failure(err, "backups", save, saveError);
    return 0;
}

int Restore(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::filesystem::path save = PathFromUtf8(args[1]), backup = PathFromUtf8(args[2]);
    SaveTables copy;
    if (FileError e = ReadTables(run, backup, copy); e != FileError::None) return Failure(err, "restore", backup, e);
    TablesDifference restored;
    run.sparedCopies.push_back(backup);
    if (FileError e = RestoreTables(run, save, copy, restored); e != FileError::None) {
        const std::string detail = e == FileError::SizeDiffers ? " and " + PathToUtf8(backup) : "";
        return Failure(err, "restore", save, e, detail);
    }
    const std::string what = DifferenceText(restored);
    out << (what.empty() ? "nothing to restore: the tables are the same" : "restored " + what) << '\n';
    return 0;
}

// Writing commands make a copy of the save before they change it unless told not to.
bool IsWritingCommand(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    const std::string& command = args[0];
    return command == "swap" || command == "set" || command == "import" || command == "restore" || command == "apply" ||
           (command == "formation" && args.size() > 2);
}

int RunCommand(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) return Usage(err, "", args);
        if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
            PrintCliHelp(out);
            return 0;
        }
        if (args[0] == "--version" && args.size() == 1) {
            out << "kova-cli " << KovaVersion << "\n";
            return 0;
        }
        if (args[0] == "help") {
            const CliCommand* command = args.size() == 2 ? FindCliCommand(args[1]) : nullptr;
            if (!command)
                throw UsageError{args.size() == 2 ? "no command '" + args[1] + "'" : "help takes one command"};
            PrintCliCommandHelp(out, *command);
            return 0;
        }
        if (const CliCommand* command = FindCliCommand(args[0]); command && args.size() >= 2 && args[1] == "--help") {
            PrintCliCommandHelp(out, *command);
            return 0;
        }
        SaveRun run;
        run.onJournal = [&err](const JournalNotice& notice) {
            err << "kova-cli: " << JournalNoticeText(notice) << "\n";
        };
        if (auto option = std::find(args.begin() + 1, args.end(), "--no-backup"); option != args.end()) {
            args.erase(option);
            if (!IsWritingCommand(args)) throw UsageError{"--no-backup is an option of the writing commands"};
            run.makeBackups = false;
        }
        const std::string& command = args[0];
        auto expect = [&](std::size_t count) {
            if (args.size() != count) throw UsageError{"wrong number of arguments for '" + command + "'"};
        };
        if (command == "list") {
            expect(2);
            return List(run, PathFromUtf8(args[1]), out, err);
        }
        if (command == "show") {
            if (args.size() == 3 && args[2] == "--all") return ShowAll(run, PathFromUtf8(args[1]), out, err);
            expect(3);
            return Show(run, PathFromUtf8(args[1]), ParseSlot(args[2]), out, err);
        }
        if (command == "swap") {
            expect(4);
            return Swap(run, PathFromUtf8(args[1]), ParseSlot(args[2]), ParseSlot(args[3]), err);
        }
        if (command == "formation") {
            if (args.size() != 2 && args.size() != 2 + FormationCount)
                throw UsageError{"formation takes the file alone, or the file and 11 values"};
            return Formation(run, PathFromUtf8(args[1]), std::vector<std::string>(args.begin() + 2, args.end()), out,
                             err);
        }
        if (command == "set") {
            if (args.size() < 4) throw UsageError{"set takes the file, the slot and at least one FIELD=VALUE"};
            return Set(run, PathFromUtf8(args[1]), ParseSlot(args[2]),
                       std::vector<std::string>(args.begin() + 3, args.end()), err);
        }
        if (command == "apply") return Apply(run, args, err);
        if (command == "items" || command == "effects" || command == "scan") {
            if (args.size() < 2) throw UsageError{command + " takes the executable"};
            TableOptions options = ParseTableOptions(command, args, 2, command != "scan");
            if (command == "scan") return Scan(PathFromUtf8(args[1]), options, out, err);
            return Items(PathFromUtf8(args[1]), options, command == "effects", out, err);
        }
        if (command == "item") {
            if (args.size() < 3) throw UsageError{"item takes the executable and a record number"};
            return Item(PathFromUtf8(args[1]), args[2], ParseTableOptions(command, args, 3, false), out, err);
        }
        if (command == "export") {
            if (args.size() < 4) throw UsageError{"export takes the save, the slot and the file to write"};
            return Export(run, args, err);
        }
        if (command == "import") {
            expect(4);
            return Import(run, args, err);
        }
        if (command == "profile") {
            expect(2);
            return Profile(PathFromUtf8(args[1]), out, err);
        }
        if (command == "diff") return Diff(run, args, out, err);
        if (command == "backups") return Backups(run, args, out, err);
        if (command == "restore") {
            expect(3);
            return Restore(run, args, out, err);
        }
        throw UsageError{"unknown command '" + command + "'"};
    } catch (const UsageError& e) {
        return Usage(err, e.message, args);
    } catch (const CallError& e) {
        err << "kova-cli: " << e.message << "\n";
        return 2;
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int code = RunCommand(args, out, err);
    // Output that never arrived (a full disk, a closed pipe) is no success.
    if (!out.flush()) {
        err << "kova-cli: " << (args.empty() ? std::string("kova-cli") : args[0])
            << ": the output could not be written\n";
        return code == 0 ? 1 : code;
    }
    return code;
}

}  // namespace kova
