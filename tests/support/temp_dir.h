// A fresh folder per test, removed afterwards, small helpers for fixture files, another
// program's hold on a file, and child processes for the tests that end a process midway.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kova::test {

class TempDir {
public:
    // In a child process of RunInChild (Windows), the folder of the test that started it.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    bool owned_ = true;  // false: the folder is the parent process's, and it removes it
};

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Holds a file as another program would until destroyed: an exclusive flock, or on Windows
// a handle without sharing, as the game holds its save. Throws std::runtime_error when the
// file cannot be held.
class ForeignLock {
public:
    explicit ForeignLock(const std::filesystem::path& path);
    ~ForeignLock();
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// What a child process is to do: the test's work of that name, ended at the change `at` of
// a FaultPlan.
struct ChildTask {
    std::string work;
    int at = 0;
};

// Runs `perform(task)` in a child process and returns its exit code, or -1 when there was
// no child or it did not exit by itself. POSIX forks. Windows has no fork: the test program
// runs again for the current test alone, in the folder of `dir` (its TempDir takes it over),
// and the test must call PerformIfChild, with the same `perform`, before anything else.
int RunInChild(const TempDir& dir, const ChildTask& task, const std::function<void(const ChildTask&)>& perform);

// In a child that RunInChild started as a new process: performs its task and ends the
// process (with 0 should the task return). Elsewhere it returns at once.
void PerformIfChild(const std::function<void(const ChildTask&)>& perform);

}  // namespace kova::test
