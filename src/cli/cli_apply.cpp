#include "cli/cli_apply.h"

#include <algorithm>
#include <optional>
#include <set>

#include "cli/cli_json_form.h"
#include "cli/cli_options.h"
#include "formats/char_field_table.h"
#include "formats/char_rules.h"
#include "formats/item_field_table.h"
#include "formats/save_data_file.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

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
    if (!v.holdable) PatchError(v.where, Quoted(v.utf8) + kNotShiftJis);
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

}  // namespace

int RunApply(SaveRun& run, const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const ParsedArgs parsed = ParseArgs("apply", args, 1, {{.name = "--recompute"}}, Operands::Plain);
    const std::vector<std::string>& operands = parsed.operands;
    if (operands.size() != 2) throw UsageError{"apply takes the save and the patch"};
    const bool recompute = parsed.Has("--recompute");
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

}  // namespace kova::cli
