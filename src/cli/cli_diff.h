// diff: the characters and the formation two saves hold differently, as lines or as JSON.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

// Exit 0 the same, 1 they differ, 2 a wrong call or a save that cannot be read.
int RunDiff(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
