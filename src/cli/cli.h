// kova-cli: the save-data operations from the command line, for scripts and checks.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kova {

// args excludes the program name. Exit codes: 0 done, 1 the operation failed (the file is
// unchanged), 2 a wrong call.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova
