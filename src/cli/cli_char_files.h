// export, import and profile: a character in a file of its own, with its profile.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

int RunExport(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImport(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunProfile(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
