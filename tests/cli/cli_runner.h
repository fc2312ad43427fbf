// kova-cli's commands run in the test's process, with what they print caught, and what the
// command tests share: a fixture that writes files into a fresh folder and the checks of a
// refused call and of a failure.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/path_text.h"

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

inline CliResult Cli(const std::vector<std::string>& args) { return RunCliCaught(args); }

// The keys of a JSON object as printed, in their order.
inline std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Each call is refused with the usage on stderr, exit 2 and nothing on stdout.
inline void ExpectUsageErrors(const std::vector<std::vector<std::string>>& calls) {
    for (const auto& args : calls) {
        std::string shown;
        for (const std::string& a : args) shown += "'" + a + "' ";
        SCOPED_TRACE(shown);
        CliResult r = Cli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: kova-cli"), std::string::npos) << r.err;
    }
}

// A failure: exit 1, nothing on stdout, one line on stderr naming `named`.
inline void ExpectOneFailureLine(const CliResult& r, const std::string& named) {
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// One call of each command that opens a save, reading and writing.
inline std::vector<std::vector<std::string>> CommandsOn(const std::string& save) {
    std::vector<std::string> write = {"formation", save};
    for (int i = 0; i < 11; ++i) write.push_back(std::to_string(i));
    return {{"list", save}, {"show", save, "3"},          {"swap", save, "3", "200"}, {"formation", save},
            write,          {"set", save, "3", "Gold=1"}, {"table", save, "--csv"}};
}

// One fixture for the command tests of every file: their suite is one, CliTest.
class CliTest : public ::testing::Test {
protected:
    std::string Save(const std::vector<std::uint8_t>& bytes, const char* name = "save.lde") {
        std::filesystem::path path = dir_ / name;
        WriteAll(path, bytes);
        return PathToUtf8(path);
    }
    TempDir dir_;
};

}  // namespace kova::test
