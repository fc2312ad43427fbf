// kova-cli's commands run in the test's process, with what they print caught.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace kova::test {

struct CliResult {
    int code;
    std::string out, err;
};

inline CliResult RunCliCaught(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace kova::test
