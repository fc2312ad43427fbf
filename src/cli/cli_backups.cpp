/*
 * Lists the copies kept beside a save, telling how each one's tables differ from it, and writes
 * one copy's tables back over the save. The listing reads the save once and then each copy in
 * turn, making a text line and a JSON entry from the same comparison. The restore reads the copy
 * before it goes near the save. Both word a difference through one helper, whose empty result
 * means that nothing differs. A failure on the save itself ends either command with exit code 1.
 */
#include "cli/cli_backups.h"

#include <ostream>

#include "cli/cli_json_form.h"
#include "cli/cli_options.h"
#include "formats/save_data_file.h"
#include "storage/save_backup.h"
#include "text/path_text.h"

namespace kova::cli {
namespace {

// "slots 3, 9 and the formation"
std::string DifferenceText(const TablesDifference& difference) {
    const std::vector<int>& slots = difference.slotNumbers;
    std::string text;
    // The first number brings the word, singular or plural by the count, and later ones bring a
    // comma: {3} gives "slot 3", {3, 9} gives "slots 3, 9".
    for (std::size_t i = 0; i < slots.size(); ++i)
        text += (i == 0 ? slots.size() == 1 ? "slot " : "slots " : ", ") + std::to_string(slots[i]);
    if (difference.formation) text += text.empty() ? "the formation" : " and the formation";
    return text;
}

// "20261217-023000" as "2026-12-17T02:30:00".
std::string StampTime(const std::string& stamp) {
    // Offset 8 is the dash between date and time and is skipped. The stamp must have its full 15
    // characters, since substr throws for a start past the end.
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + "T" + stamp.substr(9, 2) + ":" +
           stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

// Puts into a copy's `entry` how its tables differ from the save's `now`, or why they cannot be
// compared; returns that as a line's text.
std::string CompareCopy(SaveRun& run, const SaveTables& now, const std::filesystem::path& copy, Json& entry) {
    SaveTables tables;
    FileError e = ReadTables(run, copy, tables);
    // Tables of files of different sizes are not compared; the mismatch is told like a failed
    // read.
    if (e == FileError::None && tables.fileSize != now.fileSize) e = FileError::SizeDiffers;
    if (e != FileError::None) {
        // An entry gets either "error" or the pair "slots" and "formation", so a reader of the
        // JSON can tell the cases apart by key. A copy that fails here does not change the exit
        // code.
        entry["error"] = FileErrorText(e);
        return FileErrorText(e);
    }
    const TablesDifference difference = DifferingTables(now, tables);
    entry["slots"] = difference.slotNumbers;
    entry["formation"] = difference.formation;
    const std::string said = DifferenceText(difference);
    return said.empty() ? "the same tables" : said;
}

}  // namespace

int RunBackups(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedArgs parsed = ParseArgs("backups", args, 1, {{.name = "--json"}}, Operands::Plain);
    const std::vector<std::string>& files = parsed.operands;
    const bool json = parsed.Has("--json");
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
    // The listing is already out by now; the failure goes to err and makes the exit code 1.
    if (saveError != FileError::None) return Failure(err, "backups", save, saveError);
    return 0;
}

int RunRestore(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedArgs parsed = ParseArgs("restore", args, 1, {}, Operands::Any);
    ExpectOperands("restore", parsed.operands, 2);
    const std::filesystem::path save = PathFromUtf8(parsed.operands[0]), backup = PathFromUtf8(parsed.operands[1]);
    SaveTables copy;
    // An unreadable copy ends the command here, before RestoreTables is given the save.
    if (FileError e = ReadTables(run, backup, copy); e != FileError::None) return Failure(err, "restore", backup, e);
    TablesDifference restored;
    // Must precede RestoreTables, which gets the backup's path through run alone.
    run.sparedCopies.push_back(backup);
    if (FileError e = RestoreTables(run, save, copy, restored); e != FileError::None) {
        // A size mismatch concerns two files, so the second is named behind the first.
        const std::string detail = e == FileError::SizeDiffers ? " and " + PathToUtf8(backup) : "";
        return Failure(err, "restore", save, e, detail);
    }
    const std::string what = DifferenceText(restored);
    out << (what.empty() ? "nothing to restore: the tables are the same" : "restored " + what) << '\n';
    return 0;
}

}  // namespace kova::cli
