/*
 * Sorts a command's arguments into options and operands in one pass from left to right, and
 * answers questions about the options found. The first argument that breaks a rule ends the pass
 * with an exception, so a caller never sees a half-read result.
 */
#include "cli/cli_options.h"

#include <algorithm>

#include "cli/cli_common.h"

namespace kova::cli {

bool ParsedArgs::Has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const FoundOption& o) { return o.name == name; });
}

// Searches from the back. A flag that was given yields an empty string, an absent option nullopt.
std::optional<std::string> ParsedArgs::Last(std::string_view name) const {
    auto found = std::find_if(options.rbegin(), options.rend(), [&](const FoundOption& o) { return o.name == name; });
    if (found == options.rend()) return std::nullopt;
    return found->value;
}

ParsedArgs ParseArgs(const std::string& command, const std::vector<std::string>& args, std::size_t from,
                     const std::vector<AcceptedOption>& accepted, Operands operands) {
    auto notAnOption = [&](const std::string& argument) {
        return UsageError{"'" + argument + "' is not an option of " + command};
    };
    ParsedArgs parsed;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& argument = args[i];
        // Names must match exactly, so "--offset=5" is not taken as --offset.
        auto option =
            std::find_if(accepted.begin(), accepted.end(), [&](const AcceptedOption& o) { return o.name == argument; });
        if (option == accepted.end()) {
            if (operands == Operands::None || (operands == Operands::Plain && argument.starts_with("--")))
                throw notAnOption(argument);
            parsed.operands.push_back(argument);
            continue;
        }
        if (!option->givenTwice.empty() && parsed.Has(option->name)) throw UsageError{option->givenTwice};
        FoundOption found{option->name, {}};
        if (option->takesValue) {
            if (i + 1 == args.size())
                throw option->missingValue.empty() ? notAnOption(argument) : UsageError{option->missingValue};
            // Steps over the value so that the loop does not read it again; in "--offset
            // --unsealed" the second word is the value, not a flag.
            found.value = args[++i];
            if (option->check) option->check(found.value);
        }
        parsed.options.push_back(std::move(found));
    }
    return parsed;
}

}  // namespace kova::cli
