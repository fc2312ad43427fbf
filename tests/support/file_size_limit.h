// A test double for a full disk: the process writes no byte at or past a limit of any file.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <cstdint>
#include <stdexcept>
#else
#include <signal.h>
#include <sys/resource.h>
#endif

#ifdef _WIN32
// Windows limits no file size of one process; the name keeps the tests that skip there compiling.
using rlim_t = std::uint64_t;
#endif

// First in a test that needs a FileSizeLimit: skips it where there is none.
#ifdef _WIN32
#define KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT() \
    GTEST_SKIP()                            \
        << "Windows has no per-process file size limit; the fault plan's write failures stand for a full disk there"
#else
#define KOVA_SKIP_WITHOUT_FILE_SIZE_LIMIT() static_cast<void>(0)
#endif

namespace kova::test {

#ifdef _WIN32

class FileSizeLimit {
public:
    // A test that forgot to skip fails instead of passing without a limit.
    explicit FileSizeLimit(rlim_t) { throw std::logic_error("FileSizeLimit on Windows: skip the test first"); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

#else

// Lets this process write no byte at or past `limit` of any file for its lifetime: a write
// that reaches it comes back short, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

#endif

}  // namespace kova::test
