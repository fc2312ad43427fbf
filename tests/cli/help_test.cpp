// help, --version and the wrong call's usage; the README's command list and the manual page,
// all from the one table of commands.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_help.h"
#include "cli_runner.h"
#include "formats/char_field_table.h"
#include "kova_version.h"

namespace kova {
namespace {

using test::Cli;
using test::CliTest;
using test::ExpectUsageErrors;
using Result = test::CliResult;

// The expected text comes from CliCommands(), so a command added to the table is checked here
// without a change to the test. Each synopsis and example is searched with its closing newline: a
// synopsis that only begins a longer one does not pass on the strength of the longer line.
TEST_F(CliTest, HelpNamesEveryCommandItsOptionsAndAnExample) {
    for (const char* call : {"--help", "-h", "help"}) {
        SCOPED_TRACE(call);
        Result r = Cli({call});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        for (const CliCommand& command : CliCommands()) {
            for (std::string_view synopsis : command.synopses)
                EXPECT_NE(r.out.find("kova-cli " + std::string(synopsis) + "\n"), std::string::npos) << synopsis;
            for (const CliOption& option : command.options)
                EXPECT_NE(r.out.find(std::string(option.name)), std::string::npos) << command.name;
            EXPECT_NE(r.out.find("e.g. " + std::string(command.example) + "\n"), std::string::npos) << command.name;
        }
    }
}

TEST_F(CliTest, HelpOfACommandIsThatCommandsAloneBothWays) {
    // Both ways of asking must give the same text. Once they are equal, the checks below look at
    // asked.out alone, and joining the two error texts shows in one comparison that both are
    // empty.
    for (const CliCommand& command : CliCommands()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        Result asked = Cli({"help", name});
        Result flag = Cli({name, "--help"});
        EXPECT_EQ(asked.code, 0);
        EXPECT_EQ(flag.code, 0);
        EXPECT_EQ(asked.out, flag.out);
        EXPECT_EQ(asked.err + flag.err, "");
        EXPECT_NE(asked.out.find("e.g. " + std::string(command.example)), std::string::npos);
        for (const CliOption& option : command.options) {
            // "      --name VALUE   its text": a blank between them however wide the name.
            const std::size_t at = asked.out.find("\n      " + std::string(option.name) + " ");
            // The search position goes into the arithmetic below, so a missing option has to end
            // the test here rather than go on with npos.
            ASSERT_NE(at, std::string::npos) << option.name;
            // The match starts at a newline followed by six blanks, which makes 7 characters
            // before the name. For a name of 6 characters the search for the text thus begins at +
            // 13, on the blank behind the name, and skips as many blanks as the column needs.
            const std::size_t start = asked.out.find_first_not_of(' ', at + 7 + option.name.size());
            // The text is taken up to the end of its line, so the option's whole description must
            // stand on one line; a wrapped one would differ from option.text.
            EXPECT_EQ(asked.out.substr(start, asked.out.find('\n', start) - start), option.text) << option.name;
        }
        for (const CliCommand& other : CliCommands()) {
            // The command's own synopsis must of course be there, so it is left out of the search.
            // For the others only the first form is looked for, which needs every command in the
            // table to have at least one synopsis.
            if (other.name != command.name) {
                EXPECT_EQ(asked.out.find("kova-cli " + std::string(other.synopses[0]) + "\n"), std::string::npos)
                    << other.name;
            }
        }
    }
}

// set's help names every field it takes, with the word the editor's pages use for it.
TEST_F(CliTest, SetsHelpListsTheFieldsWithThePagesWords) {
    const std::string help = Cli({"help", "set"}).out;
    EXPECT_NE(help.find("fields:\n"), std::string::npos);
    for (const char* line :
         {"  Gold          お金\n", "  Name          名前\n", "  Like          好感度\n", "  HomeItemCap   家 個\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    std::size_t listed = 0;
    // Counts the indented lines from "fields:" on. The first match is the newline that ends the
    // heading itself, and at + 1 moves past each match so that a line counts once. Any indented
    // line put behind the list would be counted as a field too, and the total would no longer
    // equal CharFieldCount.
    for (std::size_t at = help.find("fields:\n"); (at = help.find("\n  ", at + 1)) != std::string::npos;) ++listed;
    EXPECT_EQ(listed, static_cast<std::size_t>(CharFieldCount));
    EXPECT_NE(Cli({"help", "table"}).out.find("fields:\n  SlotNo        スロット\n"), std::string::npos)
        << "table takes the same names";
    EXPECT_EQ(Cli({"help", "show"}).out.find("fields:"), std::string::npos) << "set's and table's alone";
}

TEST_F(CliTest, VersionAndWrongCallsForHelp) {
    Result version = Cli({"--version"});
    EXPECT_EQ(version.code, 0);
    // Compares the whole first line, newline included, so nothing may follow the version on it.
    // Without a newline in the output npos + 1 wraps to 0, the substring is empty and the check
    // fails.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), std::string("kova-cli ") + KovaVersion + "\n");
    EXPECT_NE(version.out.find("GNU GPL version 3 or later"), std::string::npos) << "the terms it is under";
    // The help forms take no surplus arguments, and --help behind an unknown command does not turn
    // the call into a right one.
    ExpectUsageErrors({{"help", "nosuch"}, {"help", "list", "show"}, {"--version", "x"}, {"nosuch", "--help"}});
    // 30 is the length of the expected line with its newline: 10 for "kova-cli: ", 11 for "no
    // command ", 8 for the quoted name and 1 for the newline. A changed message needs a changed
    // count.
    EXPECT_EQ(Cli({"help", "nosuch"}).err.substr(0, 30), "kova-cli: no command 'nosuch'\n");
}

// A wrong call is told in its one line, then the usage of that command, not of every command.
TEST_F(CliTest, AWrongCallShowsItsLineAndItsCommandsUsage) {
    Result r = Cli({"diff", "a.lde"});
    EXPECT_EQ(r.code, 2);
    // The complete error text is compared, so the order is fixed as well: the reason, the usage of
    // diff, then the pointer to its help.
    EXPECT_EQ(r.err, "kova-cli: diff takes two save-data files\n"
                     "usage: kova-cli diff SAVE_A SAVE_B [--slot N] [--json]\n"
                     "kova-cli help diff: its options and an example\n");
    Result unknown = Cli({"lsit", "a.lde"});
    EXPECT_EQ(unknown.code, 2);
    // The first line is 33 characters with its newline. Only this part is compared literally, as
    // the usage behind it follows the table of commands.
    EXPECT_EQ(unknown.err.substr(0, 33), "kova-cli: unknown command 'lsit'\n");
    // An unknown name has no usage of its own to show, so the first form of each command has to
    // appear instead.
    for (const CliCommand& command : CliCommands())
        EXPECT_NE(unknown.err.find("kova-cli " + std::string(command.synopses[0]) + "\n"), std::string::npos);
}

// The README lists every form of every command, as kova-cli's help gives it, and no other.
TEST(CliReadme, ListsEveryCommandAsTheHelpGivesIt) {
    std::ifstream readme(KOVA_README);
    // An unreadable README would leave the listed set empty and bury the cause in a long set
    // difference, so the test stops here and names the path.
    ASSERT_TRUE(readme) << KOVA_README;
    const std::string prefix = "build/release/src/cli/kova-cli ";
    std::set<std::string> listed;
    for (std::string line; std::getline(readme, line);) {
        // rfind with position 0 can match at the start of the line only, which makes it a test for
        // the prefix. Prose that mentions the program in mid-line is passed over.
        if (line.rfind(prefix, 0) != 0) continue;
        std::string call = line.substr(prefix.size());
        // Cuts a trailing shell comment. "help COMMAND   # text" has three blanks before the sign;
        // the match takes the last two, and the loop below removes the one left over. Without a
        // comment find gives npos and the whole line stays.
        call = call.substr(0, call.find("  #"));
        while (!call.empty() && call.back() == ' ') call.pop_back();
        listed.insert(call);
    }
    // These two forms are named here by hand; the rest come from the synopses. Comparing sets
    // ignores order and repeats, but fails both on a form the README lacks and on one it has too
    // many.
    std::set<std::string> expected{"--help", "help COMMAND"};
    for (const CliCommand& command : CliCommands())
        for (std::string_view synopsis : command.synopses) expected.insert(std::string(synopsis));
    EXPECT_EQ(listed, expected);
}

TEST(CliManPage, HoldsEveryFormOptionAndExampleAsRoff) {
    std::ostringstream page;
    PrintCliManPage(page, KovaVersion);
    const std::string text = page.str();
    EXPECT_EQ(text.rfind(".TH KOVA-CLI 1 ", 0), 0u);
    // In roff a bare '-' is a hyphen and "\-" the minus sign a user can type or copy, so "--json"
    // is looked for as "\-\-json". The helper escapes hyphens alone: a table text with another
    // character that the page escapes would not be found.
    auto roff = [](std::string_view s) {
        std::string escaped;
        for (char c : s) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        return escaped;
    };
    for (const CliCommand& command : CliCommands()) {
        for (std::string_view synopsis : command.synopses) EXPECT_NE(text.find(roff(synopsis)), std::string::npos);
        for (const CliOption& option : command.options) EXPECT_NE(text.find(roff(option.name)), std::string::npos);
        EXPECT_NE(text.find(roff(command.example)), std::string::npos) << command.name;
    }
    // The newlines on both sides demand that each heading stands on a line of its own.
    for (const char* line : {"\n.SH NAME\n", "\n.SH SYNOPSIS\n", "\n.SH DESCRIPTION\n", "\n.SH EXIT STATUS\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace kova
