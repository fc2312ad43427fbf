// kova-cli's own description of its commands: one table that --help, help COMMAND, the
// manual page and the check of the README's command list all read.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace kova {

struct CliOption {
    std::string_view name;  // "--slot N"
    std::string_view text;
};

struct CliCommand {
    std::string_view name;
    std::span<const std::string_view> synopses;  // after "kova-cli ", one per form of the call
    std::string_view summary;                    // one line
    std::string_view text;                       // the paragraph behind it
    std::span<const CliOption> options;
    std::string_view example;      // one call, as typed
    bool listsCharFields = false;  // its help lists the record's fields with the pages' words
};

std::span<const CliCommand> CliCommands();
const CliCommand* FindCliCommand(std::string_view name);

// "usage: kova-cli ..." with the synopses of `command` (of every command without one), one a
// line, and where to read more: what a wrong call prints after its own line.
void PrintCliUsage(std::ostream& out, const CliCommand* command);
// kova-cli --help: the synopses, then every command with its options and example.
void PrintCliHelp(std::ostream& out);
// kova-cli help COMMAND.
void PrintCliCommandHelp(std::ostream& out, const CliCommand& command);
// The manual page kova-cli(1), in roff.
void PrintCliManPage(std::ostream& out, std::string_view version);
// bash's completion of kova-cli: the commands, each command's options, files for the rest.
void PrintCliBashCompletion(std::ostream& out);

}  // namespace kova
