#include "cli/cli_options.h"

#include <algorithm>

#include "cli/cli_common.h"

namespace kova::cli {

bool ParsedArgs::Has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const FoundOption& o) { return o.name == name; });
}

std::optional<std::string> ParsedArgs::Last(std::string_view name) const {
    auto found = std::find_if(options.rbegin(), options.rend(), [&](const FoundOption& o) { return o.name == name; });
    if (found == options.rend()) return std::nullopt;
    return found->value;
}

ParsedArgs ParseArgs(const std::string& command, const std::vector<std::string>& args, std::size_t from,
                     const std::vector<OptionSpec>& accepted, Operands operands) {
    auto notAnOption = [&](const std::string& argument) {
        return UsageError{"'" + argument + "' is not an option of " + command};
    };
    ParsedArgs parsed;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& argument = args[i];
        auto spec =
            std::find_if(accepted.begin(), accepted.end(), [&](const OptionSpec& s) { return s.name == argument; });
        if (spec == accepted.end()) {
            if (operands == Operands::None || (operands == Operands::Plain && argument.starts_with("--")))
                throw notAnOption(argument);
            parsed.operands.push_back(argument);
            continue;
        }
        if (!spec->givenTwice.empty() && parsed.Has(spec->name)) throw UsageError{spec->givenTwice};
        FoundOption found{spec->name, {}};
        if (spec->takesValue) {
            if (i + 1 == args.size())
                throw spec->missingValue.empty() ? notAnOption(argument) : UsageError{spec->missingValue};
            found.value = args[++i];
            if (spec->check) spec->check(found.value);
        }
        parsed.options.push_back(std::move(found));
    }
    return parsed;
}

}  // namespace kova::cli
