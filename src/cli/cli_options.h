// The one reading of a command's arguments: its options, with or without a value, and its
// operands, from the position where the command lets options begin.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova::cli {

// What becomes of an argument that is none of the command's options.
enum class Operands {
    None,   // no operands here: it is refused as not an option
    Plain,  // one that starts with "--" is refused as not an option; the rest are operands
    Any,    // it is an operand, "--x" too (a FIELD=VALUE or a file may be named so)
};

struct AcceptedOption {
    std::string name;  // "--offset"
    // Its value is the next argument, whatever that looks like.
    bool takesValue = false;
    // The error when no argument follows; without one, the option is refused as not an option.
    std::string missingValue = {};
    // The error when it is given again; without one, it may repeat.
    std::string givenTwice = {};
    // Checks a value as it is read, so that of two wrong arguments the first is told.
    std::function<void(const std::string& value)> check = {};
};

struct FoundOption {
    std::string name;
    std::string value;  // empty for a flag
};

struct ParsedArgs {
    std::vector<std::string> operands;
    std::vector<FoundOption> options;  // as given, every time it is given

    bool Has(std::string_view name) const;
    // The value given last.
    std::optional<std::string> Last(std::string_view name) const;
};

// Reads args[from...] (args[0] is the command); an argument before `from` is neither. Throws
// UsageError: "'--x' is not an option of COMMAND", or the option's own missingValue or
// givenTwice text.
ParsedArgs ParseArgs(const std::string& command, const std::vector<std::string>& args, std::size_t from,
                     const std::vector<AcceptedOption>& accepted, Operands operands);

}  // namespace kova::cli
