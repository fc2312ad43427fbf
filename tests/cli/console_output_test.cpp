#include "cli/console_output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/table_cases.h"

#ifdef _WIN32
#include <windows.h>

#include <ostream>
#include <sstream>

#include "cli/cli.h"
#include "support/temp_dir.h"
#include "text/path_text.h"
#endif

namespace kova {
namespace {

struct PrefixCase {
    const char* name;
    std::string bytes;
    std::size_t whole;
};

class WholeUtf8PrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(WholeUtf8PrefixTest, HoldsBackOnlyACharacterCutOffAtTheEnd) {
    EXPECT_EQ(WholeUtf8Prefix(GetParam().bytes), GetParam().whole);
}

using test::PrintTo;

// A split literal ends a hex escape; formatted, its halves would take lines of their own.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeUtf8PrefixTest,
    ::testing::Values(PrefixCase{"Empty", "", 0}, PrefixCase{"Ascii", "abc\n", 4},
                      PrefixCase{"WholeTwoBytes", "x\xC3\x84", 3},          // Ä
                      PrefixCase{"CutTwoBytes", "x\xC3", 1},
                      PrefixCase{"WholeThreeBytes", "a\xE3\x82\xBB", 4},    // セ
                      PrefixCase{"CutThreeBytesAfterOne", "a\xE3", 1},
                      PrefixCase{"CutThreeBytesAfterTwo", "a\xE3\x82", 1},
                      PrefixCase{"WholeFourBytes", "\xF0\x9F\x98\x80", 4},  // U+1F600
                      PrefixCase{"CutFourBytesAfterThree", "\xF0\x9F\x98", 0},
                      PrefixCase{"OnlyTheLastCharacterWaits", "\xE3\x82\xBB\xE3\x83", 3},
                      // Nothing can complete these: they pass on, to show as U+FFFD.
                      PrefixCase{"StrayContinuations", "\x82\x82\x82\x82", 4},
                      PrefixCase{"LeadBeforeAscii", "a\xE3" "A", 3}),
    test::CaseName());
// clang-format on

#ifdef _WIN32

TEST(Utf8Arguments, ConvertsEveryArgumentButTheProgramsName) {
    const wchar_t* argv[] = {
        L"kova-cli.exe", L"set",     L"\u30bb\u30fc\u30d6_\u00c4 1.lde", L"Name=\u30df\u30ca\u2460", L"",
        L"\U00020BB7",   L"a\xD800z"};
    const std::vector<std::string> expected = {
        "set", "セーブ_Ä 1.lde", "Name=ミナ①", "", "\xF0\xA0\xAE\xB7", "a\xEF\xBF\xBDz"};  // a lone surrogate: U+FFFD
    EXPECT_EQ(Utf8Arguments(7, argv), expected);
}

// A handle for writing, closed at the end of the scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    void Close() {
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

HANDLE OpenFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Longer than the buffer, with a character across its end and line ends of both kinds.
std::string LongText() {
    std::string text = "000 レオン\n001 ミナ①\r\n\x80\xFF kept as they are\n";
    while (text.size() < 4096 + 10) text += "セーブ_Ä 1\n";
    return text;
}

TEST(HandleOutputBuffer, FilesAndPipesGetTheVeryBytesWritten) {
    test::TempDir dir;
    const std::filesystem::path path = dir / PathFromUtf8("出力 ①.txt");
    const std::string text = LongText();
    {
        Handle file(OpenFile(path, GENERIC_WRITE, CREATE_NEW));
        ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
        HandleOutputBuffer buffer(file.get());
        EXPECT_FALSE(buffer.IsConsole());
        std::ostream out(&buffer);
        out << text;
        EXPECT_TRUE(out.flush());
    }
    const std::vector<std::uint8_t> bytes = test::ReadAll(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);

    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16));
    Handle reader(readEnd), writer(writeEnd);
    {
        HandleOutputBuffer buffer(writer.get());
        EXPECT_FALSE(buffer.IsConsole());
        std::ostream out(&buffer);
        out << text;
        EXPECT_TRUE(out.flush());
    }
    writer.Close();
    std::string piped;
    char chunk[1024];
    DWORD got = 0;
    while (ReadFile(reader.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) piped.append(chunk, got);
    EXPECT_EQ(piped, text);
}

// Standard output that refuses its bytes: kova-cli fails with its one line.
TEST(HandleOutputBuffer, AFailedWriteFailsTheFlushAndTheCommand) {
    test::TempDir dir;
    const std::filesystem::path path = dir / "read-only.txt";
    test::WriteAll(path, {});
    Handle file(OpenFile(path, GENERIC_READ, OPEN_EXISTING));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    HandleOutputBuffer buffer(file.get());
    std::ostream out(&buffer);
    std::ostringstream err;
    EXPECT_EQ(RunCli({"--help"}, out, err), 1);
    EXPECT_NE(err.str().find("the output could not be written"), std::string::npos) << err.str();
    EXPECT_TRUE(out.bad());
}

// The console shows the characters whatever its code page: here one that has no Japanese, with
// every byte written on its own so that each character arrives cut into pieces.
TEST(HandleOutputBuffer, AConsoleShowsTheTextAsUtf16InAnyCodePage) {
    Handle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr));
    DWORD mode = 0;
    if (console.get() == INVALID_HANDLE_VALUE || !GetConsoleMode(console.get(), &mode))
        GTEST_SKIP() << "the process has no console (run the suite in a terminal)";
    const UINT codePage = GetConsoleOutputCP();
    ASSERT_TRUE(SetConsoleOutputCP(437));
    const std::string text = "\n007 セーブ①Ä x\n";
    {
        HandleOutputBuffer buffer(console.get());
        EXPECT_TRUE(buffer.IsConsole());
        std::ostream out(&buffer);
        for (char c : text) EXPECT_TRUE(out.put(c).flush());
    }
    SetConsoleOutputCP(codePage);

    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console.get(), &info));
    wchar_t cells[32] = {};
    DWORD read = 0;
    const COORD line{0, static_cast<SHORT>(info.dwCursorPosition.Y - 1)};
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console.get(), cells, 32, line, &read));
    // A wide character may fill two cells; the text repeats none.
    std::wstring shown;
    for (DWORD i = 0; i < read; ++i)
        if (shown.empty() || cells[i] < 0x80 || cells[i] != shown.back()) shown += cells[i];
    const std::wstring expected = L"007 \u30bb\u30fc\u30d6\u2460\u00c4 x";
    EXPECT_EQ(shown.substr(0, expected.size()), expected);
}

#endif

}  // namespace
}  // namespace kova
