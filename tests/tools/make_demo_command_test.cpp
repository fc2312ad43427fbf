// make-demo's command line: the usage when asked or called wrongly, and nothing made then.
#include "demo_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "demo_data.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

// Each call runs in an empty folder of its own, as if started there.
class MakeDemoCommandTest : public ::testing::Test {
protected:
    // The old folder is read before the change, because afterwards it could no longer be asked
    // for.
    MakeDemoCommandTest() : previous_(fs::current_path()) { fs::current_path(dir.path()); }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder when dir goes. Windows does not remove a folder that is a process's current
    // one.
    ~MakeDemoCommandTest() override { fs::current_path(previous_); }

    struct Run {
        int code;
        std::string out, err;
    };
    // Runs the command in this process with string streams in place of the console, so the exit
    // code and both outputs can be compared exactly.
    Run Call(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = demo::RunMakeDemo(args, out, err);
        return {code, out.str(), err.str()};
    }
    // Looks only into the test's own folder, which is where a relative path would end up.
    bool NothingMade() const { return fs::is_empty(dir.path()); }

    TempDir dir;

private:
    fs::path previous_;
};

// Quotes each argument so a failing case can be told apart in the trace: {"-x", "out"} becomes
// "'-x' 'out' ".
std::string Shown(const std::vector<std::string>& args) {
    std::string shown;
    for (const std::string& a : args) shown += "'" + a + "' ";
    return shown;
}

TEST_F(MakeDemoCommandTest, HelpPrintsTheUsageAndMakesNothing) {
    // Help wins wherever it stands, both after another option and before a folder.
    const std::vector<std::vector<std::string>> calls = {{"--help"}, {"-h"}, {"--full", "--help"}, {"--help", "out"}};
    for (const auto& args : calls) {
        SCOPED_TRACE(Shown(args));
        Run r = Call(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.starts_with("usage: make-demo [--full] DIR\n")) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(NothingMade());
    }
}

TEST_F(MakeDemoCommandTest, AWrongCallTellsWhyWithTheUsageAndMakesNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* told;
    };
    // A lone "-" counts as an unknown option, not as a folder, and a bad option is reported even
    // after a valid folder. "--full" by itself still leaves the folder missing.
    const Case cases[] = {
        {{"--hlep"}, "unknown option '--hlep'"},
        {{"-x", "out"}, "unknown option '-x'"},
        {{"out", "--ful"}, "unknown option '--ful'"},
        {{"-"}, "unknown option '-'"},
        {{}, "no folder given"},
        {{"--full"}, "no folder given"},
        {{"a", "b"}, "one folder only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        Run r = Call(c.args);
        // Code 2 marks a wrong call; a failure while writing gives 1, as the last test shows.
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("make-demo: " + std::string(c.told) + "\nusage: make-demo")) << r.err;
        EXPECT_TRUE(NothingMade());
    }
}

TEST_F(MakeDemoCommandTest, MakesTheFilesInTheFolderNamedAndPrintsTheirPaths) {
    Run plain = Call({"out"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    // The paths are printed as relative as the folder was given, in the order save, executable,
    // character. Building them with fs::path gives the separator of the platform.
    EXPECT_EQ(plain.out, (fs::path("out") / "demo.lde").string() + "\n" + (fs::path("out") / "lde.exe").string() +
                             "\n" + (fs::path("out") / "demo.chr").string() + "\n");
    EXPECT_EQ(ReadAll(dir / "out" / "demo.lde"), demo::BuildSave());
    EXPECT_EQ(ReadAll(dir / "out" / "lde.exe"), demo::BuildGameExe());
    EXPECT_EQ(ReadAll(dir / "out" / "demo.chr"), demo::BuildCharacterFile());

    ASSERT_EQ(Call({"--full", "full"}).code, 0);
    EXPECT_EQ(ReadAll(dir / "full" / "demo.lde"), demo::BuildFullSave());

    // After "--" a folder may start with "-".
    ASSERT_EQ(Call({"--", "-dash"}).code, 0);
    EXPECT_EQ(ReadAll(dir / "-dash" / "demo.lde"), demo::BuildSave());
}

TEST_F(MakeDemoCommandTest, FilesThatCannotBeWrittenFailWithOneLine) {
    test::WriteAll(dir / "taken", {1, 2, 3});  // a file where the folder would go
    Run r = Call({"taken"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("make-demo: ")) << r.err;
    // A single line break means that the usage is not added: the call itself was right, only the
    // writing failed.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
}  // namespace kova
