// A fresh folder per test, removed afterwards, and small helpers for fixture files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kova::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Holds an exclusive flock on a file, as another program would, until destroyed.
class ForeignLock {
public:
    explicit ForeignLock(const std::filesystem::path& path);
    ~ForeignLock();
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace kova::test
