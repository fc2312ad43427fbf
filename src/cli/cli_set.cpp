/*
 * Turns the arguments into checked assignments first and only then touches the save, so one bad
 * FIELD=VALUE leaves as an exception with nothing applied. Set then reads the slot's record, takes
 * its fingerprint, changes the record in memory and writes it back once. File errors and an empty
 * slot do not throw: they are told on `err` and become the return value.
 */
#include "cli/cli_set.h"

#include <optional>
#include <ostream>

#include "cli/cli_field_names.h"
#include "cli/cli_options.h"
#include "formats/char_field_table.h"
#include "formats/char_rules.h"
#include "formats/save_data_file.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

// One FIELD=VALUE.
struct Assignment {
    const CharField* field;
    // The element of an array field. Only SetNumber is given it; a text is set whole.
    int index = 0;
    std::int32_t number = 0;
    std::string text;  // CP932
};

Assignment ParseAssignment(const std::string& argument) {
    // The first '=' splits, so a value may hold more of them: "Name=A=B" sets Name to "A=B".
    std::size_t equals = argument.find('=');
    if (equals == std::string::npos) throw CallError{"set: '" + argument + "' is not FIELD=VALUE"};
    auto [field, index] = ParseFieldElement("set", argument.substr(0, equals), "not set here");
    const std::string value = argument.substr(equals + 1);
    Assignment assignment{.field = field, .index = index, .number = 0, .text = {}};
    const std::string name(field->name);
    if (field->kind == CharFieldKind::Text) {
        std::optional<std::string> bytes = Utf8ToCp932(value);
        if (!bytes) throw CallError{"set: " + name + ": '" + value + "'" + kNotShiftJis};
        // The limit counts CP932 bytes, not characters: five kanji take ten bytes and do not fit a
        // field of eight. A text that fills the field exactly is accepted.
        if (bytes->size() > field->size)
            throw CallError{FormatText("set: %s: '%s' takes %d bytes; the field holds %d",
                                       {name, value, static_cast<int>(bytes->size()), static_cast<int>(field->size)})};
        assignment.text = *bytes;
        return assignment;
    }
    std::optional<std::int32_t> number = StrictTextToInt(NumberText(value));
    if (!number) throw CallError{"set: " + name + ": '" + value + "'" + kNotANumber};
    if (field->kind == CharFieldKind::Byte && (*number < 0 || *number > 255))
        throw CallError{"set: " + name + ": '" + value + "' is not a byte (0 to 255)"};
    assignment.number = *number;
    return assignment;
}

int Set(SaveRun& run, const std::filesystem::path& save, int slot, const std::vector<Assignment>& assignments,
        bool recompute, std::ostream& err) {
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
    // Applied in the order given, so of two assignments to the same element the later one stays:
    // "Gold=1 Gold=2" leaves 2.
    for (const Assignment& a : assignments) {
        if (a.field->kind == CharFieldKind::Text)
            a.field->SetText(record, a.text);
        else
            a.field->SetNumber(record, a.number, a.index);
    }
    // Comes after the whole loop, so that it works from the new values.
    if (recompute) RecomputeDerived(record);
    // `asRead` must be the fingerprint from before the assignments; one taken here would describe
    // the edited record instead of what the file held.
    if (FileError e = WriteSlot(run, save, slot, record, asRead); e != FileError::None)
        return Failure(err, "set", save, e, where);
    return 0;
}

}  // namespace

int RunSet(SaveRun& run, const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    if (args.size() < 4) throw UsageError{"set takes the file, the slot and at least one FIELD=VALUE"};
    const int slot = ParseSlot(args[2]);
    // Whatever is not --recompute is an assignment, and is told as one when it is none.
    const ParsedArgs parsed = ParseArgs("set", args, 3, {{.name = "--recompute"}}, Operands::Any);
    std::vector<Assignment> assignments;
    for (const std::string& argument : parsed.operands) assignments.push_back(ParseAssignment(argument));
    // The count above is not enough: with --recompute as the fourth argument there is still
    // nothing to assign.
    if (assignments.empty()) throw UsageError{"set needs at least one FIELD=VALUE"};
    return Set(run, PathFromUtf8(args[1]), slot, assignments, parsed.Has("--recompute"), err);
}

}  // namespace kova::cli
