// Every open of a game file goes through here: the file must exist (only character export
// creates one), it is locked against other programs for the time of one operation, reads
// and writes are whole or reported, and nothing is ever appended or truncated.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kova {

enum class FileError {
    None,
    NoPath,       // no file chosen
    Missing,      // the file does not exist
    NotAFile,     // a folder or device
    InUse,        // another program holds it
    AccessDenied,
    TooShort,     // the file ends before the data the operation needs
    ReadFailed,
    WriteFailed,
    CreateFailed,
};

// English, for kova-cli and logs.
const char* FileErrorText(FileError error);

enum class OpenMode { Read, ReadWrite, CreateOrReadWrite };

class LockedFile {
public:
    LockedFile() = default;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile();

    FileError Open(const std::filesystem::path& path, OpenMode mode);
    void Close();
    std::uint64_t Size() const { return size_; }

    // Exactly data.size() bytes at `offset`, or ReadFailed / TooShort.
    FileError ReadExact(std::uint64_t offset, std::span<std::uint8_t> data);
    // Up to data.size() bytes at `offset`; the number read (0 at or past the end).
    std::size_t ReadSome(std::uint64_t offset, std::span<std::uint8_t> data);
    // Writes the bytes at `offset`; unless `mayExtend`, a write past the end is refused.
    FileError WriteExact(std::uint64_t offset, std::span<const std::uint8_t> data,
                         bool mayExtend = false);

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::uint64_t size_ = 0;
};

}  // namespace kova
