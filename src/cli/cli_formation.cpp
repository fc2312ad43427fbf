/*
 * Swaps two slots of a save, and prints or replaces its formation. The public functions check the
 * operands and hand typed values to the helpers, which do the file work and report failures.
 * Whether the formation is read or written depends solely on whether values follow the file.
 */
#include "cli/cli_formation.h"

#include <optional>
#include <ostream>

#include "cli/cli_options.h"
#include "formats/save_data_file.h"
#include "text/format_text.h"
#include "text/number_text.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

int Swap(SaveRun& run, const std::filesystem::path& save, int a, int b, std::ostream& err) {
    // Working records that SwapSlots asks of its caller; their contents are not used afterwards.
    CharRecord scratch, swap;
    if (FileError e = SwapSlots(run, save, a, b, scratch, swap); e != FileError::None)
        return Failure(err, "swap", save, e, FormatText(", slots %d and %d", {a, b}));
    return 0;
}

int Formation(SaveRun& run, const std::filesystem::path& save, const std::vector<std::string>& values,
              std::ostream& out, std::ostream& err) {
    FormationTable table{};
    // No values means print: one number a line, in table order, the order in which they are given
    // back for writing.
    if (values.empty()) {
        if (FileError e = ReadFormation(run, save, table); e != FileError::None)
            return Failure(err, "formation", save, e);
        for (std::int32_t value : table) out << value << '\n';
        return 0;
    }
    // The command line takes strict numbers; the window keeps the lenient rule of typed text.
    for (std::size_t i = 0; i < table.size(); ++i) {
        // All values are converted before WriteFormation is called, so one bad value leaves the
        // save as it was. values[i] relies on the count checked in RunFormation.
        std::optional<std::int32_t> value = StrictTextToInt(NumberText(values[i]));
        if (!value)
            throw CallError{
                // The position told counts from 0, so the first value after the file is value 0.
                FormatText("formation: value %d: '%s'", {static_cast<std::int32_t>(i), values[i]}) + kNotANumber};
        table[i] = *value;
    }
    if (FileError e = WriteFormation(run, save, table); e != FileError::None) return Failure(err, "formation", save, e);
    return 0;
}

}  // namespace

int RunSwap(SaveRun& run, const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const ParsedArgs parsed = ParseArgs("swap", args, 1, {}, Operands::Any);
    ExpectOperands("swap", parsed.operands, 3);
    const std::vector<std::string>& operands = parsed.operands;
    // SLOT_B is read first, as kova-cli always has: of two wrong slots, the second is told.
    const int b = ParseSlot(operands[2]);
    const int a = ParseSlot(operands[1]);
    return Swap(run, PathFromUtf8(operands[0]), a, b, err);
}

int RunFormation(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedArgs parsed = ParseArgs("formation", args, 1, {}, Operands::Any);
    const std::vector<std::string>& operands = parsed.operands;
    // Any other count is refused, so a formation cannot be given in part.
    if (operands.size() != 1 && operands.size() != 1 + FormationCount)
        throw UsageError{"formation takes the file alone, or the file and 11 values"};
    // The check above guarantees at least one operand, so begin() + 1 is valid; with the file
    // alone the range is empty, which selects printing.
    return Formation(run, PathFromUtf8(operands[0]), std::vector<std::string>(operands.begin() + 1, operands.end()),
                     out, err);
}

}  // namespace kova::cli
