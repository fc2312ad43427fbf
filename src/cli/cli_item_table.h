// items, effects, item and scan: the item table inside the game's executable.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

// items, effects and scan, by args[0].
int RunItemTable(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunItem(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
