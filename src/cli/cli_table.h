// table: one line per occupied slot with the fields asked for, tab-separated or as CSV, of
// every character or of those holding an item by name.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

int RunTable(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
