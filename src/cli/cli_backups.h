// backups and restore: the copies kept beside a save, compared with it, and one written back.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"

namespace kova::cli {

int RunBackups(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRestore(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
