/*
 * Tests ParseArgs on a small table of options of its own, and then the texts the real commands
 * print for wrong calls. FoundOf and ErrorOf turn a parse result or a thrown UsageError into plain
 * values that one line can compare. The cases rely on the arguments being read from left to right,
 * with the first error ending the call. The last test goes through the whole command line with
 * file names that are never opened.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/cli_common.h"
#include "cli_runner.h"

namespace kova::cli {
namespace {

using Found = std::vector<std::pair<std::string, std::string>>;

// Keeps the order and the repeats of the options; a flag comes out with an empty value.
Found FoundOf(const ParsedArgs& parsed) {
    Found found;
    for (const FoundOption& o : parsed.options) found.emplace_back(o.name, o.value);
    return found;
}

// A flag, an option with a value refused as not an option when it has none, and one with
// texts of its own.
const std::vector<AcceptedOption> Accepted = {
    {.name = "--flag"},
    {.name = "--value", .takesValue = true},
    {.name = "--slot", .takesValue = true, .missingValue = "--slot takes a slot number", .givenTwice = "once"},
};

// A parse that succeeds gives "(no error)", so a case that should have failed shows up as a
// differing text. Only UsageError is caught; another exception goes on to the test.
std::string ErrorOf(const std::vector<std::string>& args, std::size_t from, Operands operands) {
    try {
        ParseArgs("cmd", args, from, Accepted, operands);
    } catch (const UsageError& e) {
        return e.message;
    }
    return "(no error)";
}

// The start at 1 skips the command's own name. Under Operands::Plain a single dash still makes an
// operand, as "-x" shows. Repeated options are all kept, and Last picks the later value, "2" here.
TEST(CliOptionsTest, OperandsAndOptionsComeInTheOrderGiven) {
    const ParsedArgs parsed =
        ParseArgs("cmd", {"cmd", "a", "--value", "1", "-x", "--flag", "b", "--value", "2", "--flag"}, 1, Accepted,
                  Operands::Plain);
    EXPECT_EQ(parsed.operands, (std::vector<std::string>{"a", "-x", "b"}));
    EXPECT_EQ(FoundOf(parsed), (Found{{"--value", "1"}, {"--flag", ""}, {"--value", "2"}, {"--flag", ""}}));
    EXPECT_EQ(parsed.Last("--value"), "2");
    EXPECT_TRUE(parsed.Has("--flag"));
    EXPECT_FALSE(parsed.Has("--slot"));
    EXPECT_EQ(parsed.Last("--slot"), std::nullopt);
}

// "--flag" is swallowed as the value of "--value", so it is not counted as a flag. Even "--x",
// which is no known option, passes as a value.
TEST(CliOptionsTest, AValueIsTheNextArgumentWhateverItLooksLike) {
    const ParsedArgs parsed =
        ParseArgs("cmd", {"cmd", "--value", "--flag", "--slot", "--x"}, 1, Accepted, Operands::None);
    EXPECT_EQ(FoundOf(parsed), (Found{{"--value", "--flag"}, {"--slot", "--x"}}));
    EXPECT_TRUE(parsed.operands.empty());
}

// Reading from index 2 passes over "--x", which would be refused if it were read. The second call
// starts at 3 and so refuses only "z".
TEST(CliOptionsTest, ArgumentsBeforeTheStartAreNeitherOptionsNorOperands) {
    const ParsedArgs parsed = ParseArgs("cmd", {"cmd", "--x", "--flag"}, 2, Accepted, Operands::None);
    EXPECT_EQ(FoundOf(parsed), (Found{{"--flag", ""}}));
    EXPECT_EQ(ErrorOf({"cmd", "--flag", "--flag", "z"}, 3, Operands::None), "'z' is not an option of cmd");
    // A start past the end reads nothing.
    EXPECT_TRUE(ParseArgs("cmd", {"cmd"}, 2, Accepted, Operands::None).operands.empty());
}

// Any takes all four arguments as operands. Plain lets "x" and "-x" through and stops at the first
// one that begins with two dashes, a bare "--" included. None stops at "x" already.
TEST(CliOptionsTest, WhatIsNoOptionIsAnOperandOrRefusedByTheCommandsRule) {
    const std::vector<std::string> args = {"cmd", "x", "-x", "--x", "--"};
    EXPECT_EQ(ParseArgs("cmd", args, 1, Accepted, Operands::Any).operands,
              (std::vector<std::string>{"x", "-x", "--x", "--"}));
    EXPECT_EQ(ErrorOf(args, 1, Operands::Plain), "'--x' is not an option of cmd");
    EXPECT_EQ(ErrorOf({"cmd", "x", "--"}, 1, Operands::Plain), "'--' is not an option of cmd");
    EXPECT_EQ(ErrorOf(args, 1, Operands::None), "'x' is not an option of cmd");
    // An option's name given with its value in one argument is not that option.
    EXPECT_EQ(ErrorOf({"cmd", "--value=1"}, 1, Operands::Plain), "'--value=1' is not an option of cmd");
}

// "--value" has no text for a missing value and falls back to the general refusal, while "--slot"
// brings its own. The givenTwice text is also what forbids a repeat.
TEST(CliOptionsTest, AMissingOrRepeatedValueIsToldByTheOptionsOwnText) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"cmd", "a", "--value"}, "'--value' is not an option of cmd"},
        {{"cmd", "a", "--slot"}, "--slot takes a slot number"},
        {{"cmd", "--slot", "1", "--slot", "2"}, "once"},
        // Given again is told before the missing value.
        {{"cmd", "--slot", "1", "--slot"}, "once"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.args, 1, Operands::Any), c.error) << c.args.back();
    // Without a text of its own an option may repeat.
    EXPECT_EQ(ParseArgs("cmd", {"cmd", "--value", "1", "--value", "2"}, 1, Accepted, Operands::None).options.size(),
              2u);
}

// Of two wrong arguments the first is told, whichever kind of error each makes.
TEST(CliOptionsTest, AValuesCheckRunsAsTheValueIsRead) {
    // The check notes each value before it judges it, so the list tells how far the parser came:
    // "ok" and "bad" are both seen, and the "--x" behind them is not reached.
    std::vector<std::string> checked;
    const std::vector<AcceptedOption> accepted = {
        {.name = "--text", .takesValue = true, .check = [&](const std::string& v) {
             checked.push_back(v);
             if (v == "bad") throw CallError{"bad text"};
         }}};
    EXPECT_THROW(ParseArgs("cmd", {"cmd", "--text", "ok", "--text", "bad", "--x"}, 1, accepted, Operands::Plain),
                 CallError);
    EXPECT_EQ(checked, (std::vector<std::string>{"ok", "bad"}));
    checked.clear();
    // With "--x" in front the usage error comes first and the check does not run at all, which
    // shows that values are not checked in a pass of their own.
    EXPECT_THROW(ParseArgs("cmd", {"cmd", "--x", "--text", "bad"}, 1, accepted, Operands::Plain), UsageError);
    EXPECT_TRUE(checked.empty());
}

// The commands' own rules of where options stand and what their errors say, as one line each;
// every call is refused before a file is opened.
TEST(CliOptionsTest, EachCommandKeepsItsRulesAndTexts) {
    // The expected line stands without its "kova-cli: " prefix. The order of the arguments carries
    // the meaning: for export, a text that cannot be stored is told if it stands before "--x", and
    // "--x" is told if it stands before the text. A slot is read by its position, so set takes
    // "--recompute" in that place for a bad number.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"items", "e", "--offset"}, "'--offset' is not an option of items"},
        {{"items", "e", "x"}, "'x' is not an option of items"},
        {{"scan", "e", "--unsealed"}, "'--unsealed' is not an option of scan"},
        {{"item", "e", "--offset"}, "not a record number: '--offset'"},
        {{"item", "e", "x", "--x"}, "'--x' is not an option of item"},
        {{"export", "s", "0", "o", "--author"}, "'--author' is not an option of export"},
        {{"export", "s", "x", "o", "--x"}, "not a slot number (0 to 255): 'x'"},
        {{"export", "s", "0", "o", "--author", "a\u2603", "--x"},
         "export: --author: 'a\u2603' has a character Shift-JIS cannot hold"},
        {{"export", "s", "0", "o", "--x", "--author", "a\u2603"}, "'--x' is not an option of export"},
        {{"apply", "--recompute", "s", "--x"}, "'--x' is not an option of apply"},
        {{"apply", "s", "-x", "p"}, "apply takes the save and the patch"},
        {{"backups", "s", "--csv"}, "'--csv' is not an option of backups"},
        {{"diff", "a", "b", "--slot", "x", "--csv"}, "not a slot number (0 to 255): 'x'"},
        {{"set", "s", "1", "--recompute"}, "set needs at least one FIELD=VALUE"},
        {{"set", "s", "1", "--x"}, "set: '--x' is not FIELD=VALUE"},
        {{"set", "s", "--recompute", "Gold=1"}, "not a slot number (0 to 255): '--recompute'"},
        {{"show", "--all", "s"}, "not a slot number (0 to 255): 's'"},
        {{"show", "s", "--all", "--all"}, "wrong number of arguments for 'show'"},
        {{"swap", "s", "x", "y"}, "not a slot number (0 to 255): 'y'"},
        {{"list", "s", "--json"}, "wrong number of arguments for 'list'"},
    };
    for (const auto& c : cases) {
        const test::CliResult r = test::RunCliCaught(c.args);
        EXPECT_EQ(r.code, 2) << c.line;
        // Only the first line is compared, because for some of these errors the usage follows.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "kova-cli: " + c.line);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace kova::cli
