/*
 * Turns the arguments into one folder and an occupancy choice, passes both to WriteFiles and
 * prints the three resulting paths. The arguments are read completely before the disk is touched,
 * so a wrong call creates nothing. A standard exception from the path conversion or the writing
 * ends as one line on the error stream and exit code 1.
 */
#include "demo_command.h"

#include <exception>
#include <ostream>

#include "demo_data.h"
#include "text/path_text.h"

namespace kova::demo {
namespace {

void PrintUsage(std::ostream& to) {
    to << "usage: make-demo [--full] DIR\n"
          "Writes demo.lde, lde.exe and demo.chr into DIR, made when missing.\n"
          "  --full      every slot of the save occupied\n"
          "  --help, -h  this text\n"
          "  --          what follows is DIR, also when it starts with \"-\"\n";
}

int WrongCall(std::ostream& err, const std::string& message) {
    err << "make-demo: " << message << '\n';
    PrintUsage(err);
    return 2;
}

}  // namespace

int RunMakeDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool full = false;
    bool optionsEnd = false;
    std::vector<std::string> operands;
    for (const std::string& arg : args) {
        // The empty test must precede arg[0]; an empty argument counts as an operand. A lone "-"
        // does not, and ends as an unknown option.
        if (optionsEnd || arg.empty() || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(out);
            return 0;
        } else if (arg == "--full") {
            full = true;
        } else {
            // A mistyped option must not become a folder of that name.
            return WrongCall(err, "unknown option '" + arg + "'");
        }
    }
    // Counting after the loop lets "--full" stand before or after the folder.
    if (operands.size() != 1) return WrongCall(err, operands.empty() ? "no folder given" : "one folder only");
    try {
        Files files = WriteFiles(PathFromUtf8(operands[0]), full ? Occupancy::EverySlot : Occupancy::Demo);
        out << PathToUtf8(files.save) << '\n'
            << PathToUtf8(files.gameExe) << '\n'
            << PathToUtf8(files.character) << '\n';
    } catch (const std::exception& e) {
        err << "make-demo: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace kova::demo
