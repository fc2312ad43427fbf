// The commands that print a save's characters: list, show and show --all.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

int RunList(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunShow(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
