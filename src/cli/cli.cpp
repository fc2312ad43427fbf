// kova-cli's dispatch: help and version, --no-backup of the writing commands, and each command
// to the unit that reads its arguments and runs it.
#include "cli/cli.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "cli/cli_apply.h"
#include "cli/cli_backups.h"
#include "cli/cli_char_files.h"
#include "cli/cli_common.h"
#include "cli/cli_diff.h"
#include "cli/cli_formation.h"
#include "cli/cli_help.h"
#include "cli/cli_item_table.h"
#include "cli/cli_json.h"
#include "cli/cli_set.h"
#include "cli/cli_table.h"
#include "formats/save_data_file.h"
#include "kova_version.h"

namespace kova {
namespace {

using namespace cli;

using CommandRun = int (*)(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One row of the dispatch: the name is matched exactly against args[0], and what the function
// returns becomes the exit code.
struct CommandEntry {
    std::string_view name;
    CommandRun run;
};

// Each function gets args with the command's name still in front, so one function can stand behind
// several names, as RunItemTable does for three. A new command that writes also needs its name in
// IsWritingCommand, or --no-backup is refused for it.
constexpr CommandEntry Commands[] = {
    {"list", RunList},       {"show", RunShow},   {"swap", RunSwap},       {"formation", RunFormation},
    {"set", RunSet},         {"apply", RunApply}, {"items", RunItemTable}, {"effects", RunItemTable},
    {"scan", RunItemTable},  {"item", RunItem},   {"export", RunExport},   {"import", RunImport},
    {"profile", RunProfile}, {"diff", RunDiff},   {"backups", RunBackups}, {"restore", RunRestore},
    {"table", RunTable},
};

// Writing commands make a copy of the save before they change it unless told not to.
bool IsWritingCommand(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    const std::string& command = args[0];
    // formation counts as writing only with more than one argument after its name. The count is
    // taken once --no-backup is out: "formation a.lde --no-backup" is down to two entries here and
    // is refused.
    return command == "swap" || command == "set" || command == "import" || command == "restore" || command == "apply" ||
           (command == "formation" && args.size() > 2);
}

// args is a copy, because --no-backup is erased from it below; the caller's list stays whole.
int RunCommand(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) return Usage(err, "", args);
        // "help" with a command after it passes by here and is answered further down.
        if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
            PrintCliHelp(out);
            return 0;
        }
        if (args[0] == "--version" && args.size() == 1) {
            out << "kova-cli " << KovaVersion << "\n" << KovaLicenseNotice;
            return 0;
        }
        if (args[0] == "help") {
            const CliCommand* command = args.size() == 2 ? FindCliCommand(args[1]) : nullptr;
            if (!command)
                throw UsageError{args.size() == 2 ? "no command '" + args[1] + "'" : "help takes one command"};
            PrintCliCommandHelp(out, *command);
            return 0;
        }
        // --help counts only directly after a known command's name; anywhere else it is left among
        // the command's arguments.
        if (const CliCommand* command = FindCliCommand(args[0]); command && args.size() >= 2 && args[1] == "--help") {
            PrintCliCommandHelp(out, *command);
            return 0;
        }
        SaveRun run;
        // Notices go to err, so that out carries only what the command prints.
        run.onJournal = [&err](const JournalNotice& notice) {
            err << "kova-cli: " << JournalNoticeText(notice) << "\n";
        };
        // Of any command, at any place: it is taken out before the command reads its arguments.
        if (auto option = std::find(args.begin() + 1, args.end(), "--no-backup"); option != args.end()) {
            // Only the first --no-backup is taken out; a second one reaches the command as an
            // ordinary argument.
            args.erase(option);
            if (!IsWritingCommand(args)) throw UsageError{"--no-backup is an option of the writing commands"};
            run.makeBackups = false;
        }
        const auto* entry = std::find_if(std::begin(Commands), std::end(Commands), [&](const CommandEntry& c) {
            return c.name == args[0];
        });
        // This test follows the one for --no-backup, so an unknown name given with that option is
        // reported as a misuse of the option.
        if (entry == std::end(Commands)) throw UsageError{"unknown command '" + args[0] + "'"};
        return entry->run(run, args, out, err);
    } catch (const UsageError& e) {
        return Usage(err, e.message, args);
    } catch (const CallError& e) {
        // Unlike a UsageError, this prints the message alone, without going through Usage.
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
        // A failure code from the command is kept: 0 turns into 1, while 2 stays 2.
        return code == 0 ? 1 : code;
    }
    return code;
}

}  // namespace kova
