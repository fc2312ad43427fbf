/*
 * Gives tests a scratch folder, whole-file reads and writes, a lock that shuts others out of a
 * file, and a child process to do a task in. On POSIX the child is a fork that performs the task
 * directly. On Windows RunInChild starts this program again for the current test alone and passes
 * the task and folder in environment variables; there TempDir adopts the parent's folder and
 * PerformIfChild does the task and exits. A test therefore creates its TempDir and calls
 * PerformIfChild before any step meant for the parent alone.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "text/path_text.h"

namespace kova::test {
namespace {

#ifdef _WIN32
// Set only while a child is started, so that it inherits them.
constexpr wchar_t kTaskVariable[] = L"KOVA_TEST_CHILD_TASK";      // "<at> <work>"
constexpr wchar_t kFolderVariable[] = L"KOVA_TEST_CHILD_FOLDER";  // the test's TempDir

// Absent and empty variables both give nullopt, as the call returns 0 for either.
std::optional<std::wstring> Variable(const wchar_t* name) {
    std::wstring value(64, L'\0');
    for (;;) {
        DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return std::nullopt;
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        // When the buffer is too small the call returns the size needed, terminator included. A
        // value of 100 characters returns 101, and the second round then returns 100, which is
        // less than the size.
        value.resize(length);
    }
}

// Gives nullopt in a process that is no child. "12 save" reads as at 12 and work "save"; only the
// first space separates, so the work may contain more.
std::optional<ChildTask> ThisChildTask() {
    std::optional<std::wstring> text = Variable(kTaskVariable);
    if (!text) return std::nullopt;
    const std::string narrow(text->begin(), text->end());  // digits and the work's ASCII name
    ChildTask task;
    auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), task.at);
    // The end is compared before it is read, since a text of digits alone leaves it one past the
    // last character.
    if (error != std::errc() || end == narrow.data() + narrow.size() || *end != ' ')
        throw std::runtime_error("a child task that does not read as '<at> <work>': " + narrow);
    task.work.assign(end + 1, narrow.data() + narrow.size());
    return task;
}

std::wstring ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw std::runtime_error("cannot name the test program");
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller
        // length proves the path whole. The buffer grows from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A variable of this process's environment set (or, given nothing, removed) for the time of
// the object, as the children started meanwhile inherit it.
class ScopedVariable {
public:
    // The old value is read before the new one is set, because saved_ is initialised ahead of the
    // body. The name is kept as a pointer and must outlive the object.
    ScopedVariable(const wchar_t* name, const std::optional<std::wstring>& value)
        : name_(name), saved_(Variable(name)) {
        SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, saved_ ? saved_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> saved_;
};

// Where the child's output goes: gtest's report of a test that never finishes says nothing.
HANDLE InheritableNul() {
    // TRUE marks the handle as inheritable; without it the child could not use it as its output.
    // The caller closes it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}
#else
std::optional<ChildTask> ThisChildTask() { return std::nullopt; }  // a fork does its task itself
#endif

}  // namespace

TempDir::TempDir() {
#ifdef _WIN32
    if (std::optional<std::wstring> parents = Variable(kFolderVariable)) {
        path_ = *parents;
        // The parent still needs the folder after the child ends, so the child's object must not
        // delete it.
        owned_ = false;
        return;
    }
#endif
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("kova-test-" + std::to_string(random()));
        // False means the name already exists, so another number is tried; other errors throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    if (!owned_) return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    // Opening at the end makes tellg the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + PathToUtf8(path));
    const std::streamoff size = in.tellg();
    if (size < 0) throw std::runtime_error("cannot read " + PathToUtf8(path));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Reading fewer bytes than that size sets the fail bit, so a file that shrank meanwhile is an
    // error. An empty file passes and gives an empty vector.
    if (!in) throw std::runtime_error("cannot read " + PathToUtf8(path));
    return bytes;
}

void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + PathToUtf8(path));
}

#ifdef _WIN32

ForeignLock::ForeignLock(const std::filesystem::path& path) {
    // Share mode 0 makes other attempts to open the file fail until the handle is closed.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot lock " + PathToUtf8(path));
    handle_ = handle;
}

ForeignLock::~ForeignLock() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

// The function passed in is not used here, as it cannot cross into a new process; the child must
// reach the same work through PerformIfChild. Returns the child's exit code, or -1 if it did not
// run or its end is unknown.
int RunInChild(const TempDir& dir, const ChildTask& task, const std::function<void(const ChildTask&)>&) {
    if (ThisChildTask()) return -1;  // a child starts no children of its own
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return -1;
    const std::wstring program = ThisProgram();
    // The child runs just this test, named as Suite.Test.
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    std::wstring command = L"\"" + program + L"\" --gtest_filter=" + std::wstring(filter.begin(), filter.end());
    const std::string taskText = std::to_string(task.at) + " " + task.work;

    HANDLE nul = InheritableNul();
    if (nul == INVALID_HANDLE_VALUE) return -1;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag all three handles are taken from here, so input and error output are passed
    // on explicitly and only standard output goes to NUL.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = nul;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    // The block ends before the wait: the child receives its copy of the environment when it is
    // created, and the parent's is then restored.
    BOOL started = FALSE;
    {
        const ScopedVariable taskVariable(kTaskVariable, std::wstring(taskText.begin(), taskText.end()));
        const ScopedVariable folderVariable(kFolderVariable, dir.path().native());
        // A shard of a sharded run would leave the child's one test to another shard.
        const ScopedVariable shards(L"GTEST_TOTAL_SHARDS", std::nullopt), shard(L"GTEST_SHARD_INDEX", std::nullopt);
        // Wine's CreateProcess now and then fails with ERROR_INTERNAL_ERROR while the machine is
        // loaded (another prefix booting beside it); what the child does is under test, not that.
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            if (attempt > 0) {
                if (GetLastError() != ERROR_INTERNAL_ERROR) break;
                Sleep(250);
            }
            std::wstring line = command;  // CreateProcessW may write into it
            started = CreateProcessW(
                program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
        }
    }
    const DWORD startError = started ? 0 : GetLastError();
    CloseHandle(nul);
    if (!started) {
        ADD_FAILURE() << "the child could not be started (Windows error " << startError << ")";
        return -1;
    }
    DWORD code = 0;
    const bool ended =
        WaitForSingleObject(child.hProcess, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(child.hProcess, &code);
    // Read before the handles are closed, since those calls may change the last error.
    const DWORD waitError = ended ? 0 : GetLastError();
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    if (!ended) ADD_FAILURE() << "the child's end could not be learnt (Windows error " << waitError << ")";
    return ended ? static_cast<int>(code) : -1;
}

#else

ForeignLock::ForeignLock(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A flock lock belongs to this one opening of the file, so it also conflicts with another
    // opening in the same process. LOCK_NB makes a file already locked throw at once instead of
    // waiting.
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("cannot lock " + path.string());
}

ForeignLock::~ForeignLock() {
    if (fd_ >= 0) ::close(fd_);
}

int RunInChild(const TempDir&, const ChildTask& task, const std::function<void(const ChildTask&)>& perform) {
    pid_t child = ::fork();
    if (child == 0) {
        perform(task);
        // Leaves without running destructors; otherwise the copied TempDir would delete the folder
        // the parent is still using, and the child would carry on with the test.
        std::_Exit(0);
    }
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    // A child that exits with 3 gives 3; one ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

// Returns only in a process that has no task, which is where the rest of the test runs.
void PerformIfChild(const std::function<void(const ChildTask&)>& perform) {
    if (std::optional<ChildTask> task = ThisChildTask()) {
        perform(*task);
        // As in the fork, no destructors run, and the 0 is what RunInChild returns in the parent.
        std::_Exit(0);
    }
}

}  // namespace kova::test
