// apply: a JSON patch in the form show --all prints, checked whole before the save is
// opened and written in one update.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

int RunApply(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
