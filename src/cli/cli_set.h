// set: FIELD=VALUE assignments to one slot's character, checked against the field table
// before the save is opened.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

int RunSet(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
