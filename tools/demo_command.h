// The command line of make-demo, apart from the program's entry so that tests can call it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kova::demo {

// make-demo [--full] DIR, or --help: writes the demo files and prints their paths. Returns the
// exit code: 0, 1 when the files could not be written, 2 for a wrong call (told on `err` with
// the usage; nothing is made).
int RunMakeDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::demo
