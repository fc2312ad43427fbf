// swap and formation: where the characters stand, by slot and in the party's formation.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

int RunSwap(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunFormation(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
