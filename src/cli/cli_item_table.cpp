/*
 * Runs the four commands that read the item table in the game's executable: items, effects, item
 * and scan. The two entry points check the number of arguments, have ParseTableOptions read what
 * follows the operands, and pass the result to Items, Item or Scan. Wrong arguments are thrown as
 * UsageError, whereas trouble with the file is reported through Failure, whose result becomes the
 * return value. None of them uses the SaveRun.
 */
#include "cli/cli_item_table.h"

#include <cstdint>
#include <optional>
#include <ostream>

#include "cli/cli_json.h"
#include "cli/cli_json_form.h"
#include "cli/cli_options.h"
#include "formats/item_table_file.h"
#include "text/cp932.h"
#include "text/format_text.h"
#include "text/number_text.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

// The options of the item table commands, after EXE and its operands: nothing else may follow.
struct TableOptions {
    std::string offset = DefaultItemTableOffset;  // as given, for the messages
    std::int64_t at = 0;                          // as the window's offset field reads it
    bool unsealed = false;
};

// from is the index of the first argument after the operands: 2 for items, effects and scan, 3 for
// item. Without sealOption, --unsealed is not in the accepted list and is refused like any unknown
// argument.
TableOptions ParseTableOptions(const std::string& command, const std::vector<std::string>& args, std::size_t from,
                               bool sealOption) {
    std::vector<AcceptedOption> accepted = {{.name = "--offset", .takesValue = true}};
    if (sealOption) accepted.push_back({.name = "--unsealed"});
    const ParsedArgs parsed = ParseArgs(command, args, from, accepted, Operands::None);
    TableOptions options;
    // --offset may be repeated, and the last one counts. Without it the default text stays and
    // takes the same conversion as a given one.
    options.offset = parsed.Last("--offset").value_or(options.offset);
    options.at = ItemTableOffset(NumberText(options.offset));
    options.unsealed = parsed.Has("--unsealed");
    return options;
}

// One reading fills both lists, and the flag only picks which is printed and which command name an
// error carries.
int Items(const std::filesystem::path& exe, const TableOptions& options, bool effects, std::ostream& out,
          std::ostream& err) {
    ItemTableListing listing;
    int length = options.unsealed ? UnsealedTableLength : SealedTableLength;
    if (FileError e = ListItemTable(exe, options.at, length, listing); e != FileError::None)
        return Failure(err, effects ? "effects" : "items", exe, e, {}, false);
    for (const std::string& entry : effects ? listing.effects : listing.entries) out << Cp932ToUtf8(entry) << '\n';
    return 0;
}

int Item(const std::filesystem::path& exe, const std::string& numberText, const TableOptions& options,
         std::ostream& out, std::ostream& err) {
    std::optional<std::int32_t> number = StrictTextToInt(NumberText(numberText));
    // Only the form and the sign are checked here; the number is not compared with the length of
    // the table.
    if (!number || *number < 0) throw UsageError{"not a record number: '" + numberText + "'"};
    ItemRecord record;
    if (FileError e = ReadTableItem(exe, options.at, *number, record); e != FileError::None)
        return Failure(err, "item", exe, e, FormatText(", record %d at %s", {*number, options.offset}), false);
    out << ItemJson(record).dump(2) << '\n';
    return 0;
}

int Scan(const std::filesystem::path& exe, const TableOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<std::int64_t> found;
    // Starts one past the given offset, so a table at the offset itself is not found again.
    // Passing each result back as --offset therefore walks from table to table: after $105648 the
    // search begins at $105649.
    if (FileError e = ScanItemTable(exe, options.at + 1, found); e != FileError::None)
        return Failure(err, "scan", exe, e, {}, false);
    // Finding nothing is not a file error, so it has a message of its own; it returns 1 and leaves
    // out empty.
    if (!found) {
        err << "kova-cli: scan: " << PathToUtf8(exe) << ": not found after " << options.offset << "\n";
        return 1;
    }
    out << ItemTableOffsetText(*found) << '\n';
    return 0;
}

}  // namespace

// The name in args[0] chooses the work; any name but scan and effects is treated as items.
int RunItemTable(SaveRun&, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string& command = args[0];
    if (args.size() < 2) throw UsageError{command + " takes the executable"};
    TableOptions options = ParseTableOptions(command, args, 2, command != "scan");
    if (command == "scan") return Scan(PathFromUtf8(args[1]), options, out, err);
    return Items(PathFromUtf8(args[1]), options, command == "effects", out, err);
}

int RunItem(SaveRun&, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 3) throw UsageError{"item takes the executable and a record number"};
    // The options are read before the record number is.
    const TableOptions options = ParseTableOptions("item", args, 3, false);
    return Item(PathFromUtf8(args[1]), args[2], options, out, err);
}

}  // namespace kova::cli
