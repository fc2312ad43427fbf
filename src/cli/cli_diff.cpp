/*
 * Compares two saves slot by slot and then their formations, and reports each difference as a text
 * line or a JSON entry. Both forms are built in the same pass, and --json picks the one to print
 * at the end. Field names come from the shared field tables, and values go through JSON in both
 * forms, so that texts are quoted and escaped alike. The exit code carries the result, which is
 * why a failed read has to leave with a code other than 1.
 */
#include "cli/cli_diff.h"

#include <optional>
#include <ostream>

#include "cli/cli_field_names.h"
#include "cli/cli_json_form.h"
#include "cli/cli_options.h"
#include "formats/char_diff.h"
#include "formats/char_field_table.h"
#include "formats/item_field_table.h"
#include "formats/save_data_file.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

// The name set takes for the element: "Gold", "Like[7]", "Ability[2][1]"; a held item's field
// as "Held[3].ItemAttack".
std::string ChangeName(const CharChange& change) {
    const CharField& field = *change.field;
    std::string name(field.name);
    // For a held item, index picks the item and itemRow the field within it, so the name needs
    // both.
    if (field.kind == CharFieldKind::Item)
        return FormatText("%s[%d].", {name, change.index}) +
               std::string(ItemFieldTable()[static_cast<std::size_t>(change.itemRow)].name);
    return FieldElementName(field, change.index);
}

Json ValueJson(const FieldValue& value) {
    if (const std::string* text = std::get_if<std::string>(&value)) return Cp932ToUtf8(*text);
    return std::get<std::int32_t>(value);
}

// The one failure line of diff, whose trouble is exit 2 (1 means the saves differ).
int DiffTrouble(std::ostream& err, const std::filesystem::path& path, FileError error) {
    // Failure's own return value, 1, is dropped on purpose: here it would read as "the saves
    // differ".
    Failure(err, "diff", path, error);
    return 2;
}

}  // namespace

int RunDiff(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Filled by the option's check while ParseArgs runs, so it may be tested only after that call.
    // Empty means every slot.
    std::optional<int> only;
    const AcceptedOption slotOption{
        .name = "--slot",
        .takesValue = true,
        .missingValue = "--slot takes a slot number",
        .givenTwice = "diff takes --slot once",
        .check = [&only](const std::string& value) { only = ParseSlot(value); }};
    const ParsedArgs parsed = ParseArgs("diff", args, 1, {{.name = "--json"}, slotOption}, Operands::Plain);
    const std::vector<std::string>& files = parsed.operands;
    const bool json = parsed.Has("--json");
    if (files.size() != 2) throw UsageError{"diff takes two save-data files"};
    const std::filesystem::path pathA = PathFromUtf8(files[0]), pathB = PathFromUtf8(files[1]);
    SaveTables a, b;
    // With two unreadable files, the first is the one reported.
    if (FileError e = ReadTables(run, pathA, a); e != FileError::None) return DiffTrouble(err, pathA, e);
    if (FileError e = ReadTables(run, pathB, b); e != FileError::None) return DiffTrouble(err, pathB, e);

    Json slots = Json::array();
    std::string lines;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (only && slot != *only) continue;
        const CharDiff diff =
            DiffChars(a.records[static_cast<std::size_t>(slot)], b.records[static_cast<std::size_t>(slot)]);
        // A slot without differences leaves no trace in either form.
        if (diff.Empty()) continue;
        Json fields = Json::array();
        for (const CharChange& change : diff.changes) {
            const std::string name = ChangeName(change);
            // The entry is built for text output too, since the line below takes its values from
            // it; it may be moved away only after that.
            Json entry = {{"field", name}, {"a", ValueJson(change.a)}, {"b", ValueJson(change.b)}};
            lines +=
                FormatText("slot %d ", {slot}) + name + ": " + entry["a"].dump() + " -> " + entry["b"].dump() + "\n";
            fields.push_back(std::move(entry));
        }
        // The text mentions other bytes only when there are some, while the JSON entry of a
        // differing slot has the count even at 0.
        if (diff.otherBytes > 0) lines += FormatText("slot %d other bytes: %d\n", {slot, diff.otherBytes});
        slots.push_back({{"slot", slot}, {"fields", std::move(fields)}, {"other_bytes", diff.otherBytes}});
    }
    Json formation = Json::array();
    // With --slot the formation is left out of the comparison: saves that differ there alone then
    // give exit 0, and in JSON "formation" is an empty array.
    if (!only) {
        for (int index : DiffFormation(a.formation, b.formation)) {
            const std::int32_t va = a.formation[static_cast<std::size_t>(index)],
                               vb = b.formation[static_cast<std::size_t>(index)];
            lines += FormatText("formation[%d]: %d -> %d\n", {index, va, vb});
            formation.push_back({{"index", index}, {"a", va}, {"b", vb}});
        }
    }
    // Equal saves print nothing, with --json as well; a caller has to go by the exit code and not
    // expect an empty object.
    if (slots.empty() && formation.empty()) return 0;
    if (json)
        out << OneLine(Json{{"slots", std::move(slots)}, {"formation", std::move(formation)}}) << '\n';
    else
        out << lines;  // texts as JSON writes them: quoted, control characters escaped
    return 1;
}

}  // namespace kova::cli
