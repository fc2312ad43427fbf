// Every open of a game file goes through here: the file must exist (only character export
// creates one), it is locked against other programs for the time of one operation, reads
// and writes are whole or reported, and nothing is ever appended or truncated.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "storage/fault_plan.h"

namespace kova {

enum class FileError {
    None,
    NoPath,    // no file chosen
    Missing,   // the file does not exist
    NotAFile,  // a folder or device
    InUse,     // another program holds it
    AccessDenied,
    TooShort,  // the file ends before the data the operation needs
    ReadFailed,
    WriteFailed,
    CreateFailed,
    FlushFailed,     // the data may not have reached the disk
    ChangedOnDisk,   // another program changed the bytes since they were read
    JournalDamaged,  // a rollback journal that fails its check stands beside the save
    NotRestored,     // a valid journal stands beside the save and could not be applied
    BackupFailed,    // the copy before the first change could not be made
    SizeDiffers,     // the file to take the data from is not as long as the one to write
};

// English, for kova-cli and logs.
const char* FileErrorText(FileError error);

// CreateNew makes a file that must not exist yet (the editor's own journal and copies).
enum class OpenMode { Read, ReadWrite, CreateOrReadWrite, CreateNew };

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
    FileError WriteExact(std::uint64_t offset, std::span<const std::uint8_t> data, bool mayExtend = false);
    // Until the written bytes are on the disk.
    FileError Flush();

    // Writes and flushes of this file count against the plan (tests).
    void SetFaultPlan(FaultPlan* plan) { faults_ = plan; }
    // Reads of this file are counted by the plan (tests).
    void CountReadsIn(FaultPlan* plan) { readCounter_ = plan; }

private:
    FaultPlan::Step NextStep() { return faults_ ? faults_->Next() : FaultPlan::Step::Go; }

    FaultPlan* faults_ = nullptr;
    FaultPlan* readCounter_ = nullptr;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::uint64_t size_ = 0;
};

// "<file><suffix>": the names the editor gives its own files beside a save.
std::filesystem::path PathWithSuffix(const std::filesystem::path& file, std::string_view suffix);

// A path the user named, made absolute (against the current folder) for the caption and the
// later opens; as it was when that fails.
std::filesystem::path ExpandedPath(const std::filesystem::path& path);

// The file a path names, through any link: what stands beside it, and what replaces it by a
// rename, goes where the file itself is.
std::filesystem::path FileLocation(const std::filesystem::path& path);

// The bytes of `from` from `offset` to its end, into the same places of `to` (which grows),
// piece by piece.
FileError CopyTail(LockedFile& from, std::uint64_t offset, LockedFile& to);

// Makes `target` whole or leaves it as it was: `fill` writes a new file under `temporary` (one
// left by an ended run is removed first), which is flushed, closed and renamed over `target`,
// taking the permissions of a file it replaces. On a failure the temporary is removed. Its
// writes and flush and the rename count against `faults`. The folder is not flushed here:
// what a failed FlushFolderOf means is the caller's to say.
FileError WriteWholeThenRename(const std::filesystem::path& temporary, const std::filesystem::path& target,
                               const std::function<FileError(LockedFile&)>& fill, FaultPlan* faults = nullptr);

// The changes of a folder's entries, counted against `faults` like a file's writes.
// Renames over an existing `to`.
FileError RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, FaultPlan* faults = nullptr);
// A file that is not there counts as removed.
FileError RemoveFile(const std::filesystem::path& path, FaultPlan* faults = nullptr);
// Until the entries of the folder holding `file` (a rename, a removal) are on the disk.
FileError FlushFolderOf(const std::filesystem::path& file, FaultPlan* faults = nullptr);

}  // namespace kova
