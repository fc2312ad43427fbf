#include "storage/file_access.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace kova {

const char* FileErrorText(FileError error) {
    switch (error) {
        case FileError::None: return "no error";
        case FileError::NoPath: return "no file given";
        case FileError::Missing: return "the file does not exist";
        case FileError::NotAFile: return "not a regular file";
        case FileError::InUse: return "the file is in use by another program";
        case FileError::AccessDenied: return "access to the file was denied";
        case FileError::TooShort: return "the file is too short";
        case FileError::ReadFailed: return "the file could not be read";
        case FileError::WriteFailed: return "the file could not be written";
        case FileError::CreateFailed: return "the file could not be created";
        case FileError::FlushFailed: return "the file could not be flushed to the disk";
        case FileError::ChangedOnDisk: return "the file has changed since it was read";
        case FileError::JournalDamaged: return "a damaged rollback journal stands beside the file";
        case FileError::NotRestored: return "the file could not be restored from its rollback journal";
        case FileError::BackupFailed: return "the backup copy could not be made";
        case FileError::SizeDiffers: return "the two files differ in size";
    }
    return "unknown error";
}

LockedFile::~LockedFile() { Close(); }

void FaultPlan::EndProcessNow() { std::_Exit(EndProcessStatus); }

namespace {

// A write the plan ends midway leaves a torn write behind, the worst a kill can do.
std::size_t TornLength(std::size_t length) { return length / 2; }

// Before a change other than a write: None to go on, or the failure the plan asks for; a plan
// that ends the process ends it here.
FileError Consult(FaultPlan* faults, FileError failure) {
    if (!faults) return FileError::None;
    switch (faults->Next()) {
        case FaultPlan::Step::Go: return FileError::None;
        case FaultPlan::Step::Fail: return failure;
        case FaultPlan::Step::EndProcess: FaultPlan::EndProcessNow();
    }
    return FileError::None;
}

}  // namespace

#ifdef _WIN32

namespace {

// A transfer at an absolute position, in pieces a single call can take.
OVERLAPPED PositionAt(std::uint64_t position) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    return at;
}

DWORD Chunk(std::size_t remaining) { return static_cast<DWORD>(std::min<std::size_t>(remaining, 1u << 30)); }

// Whether the path names a device rather than a file. Where the system takes a name for a
// device (NUL, CON, COM1 ..., in a folder or with an extension too, as the Windows version has
// it), the full path it makes of it, as for an open, is "\\.\<name>"; the console's own names
// count only by themselves. Opening one could wait (CON reads the keyboard), so they are
// refused by name, before any open.
bool NamesADevice(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    if (_wcsicmp(text.c_str(), L"CONIN$") == 0 || _wcsicmp(text.c_str(), L"CONOUT$") == 0) return true;
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) return false;
    full.resize(length);
    // "\\.\NUL", "\\?\C:" (a volume) or a pipe; "\\.\C:\folder\file" is a file.
    for (std::wstring_view space : {L"\\\\.\\", L"\\\\?\\"}) {
        if (full.size() <= space.size() || full.compare(0, space.size(), space) != 0) continue;
        std::wstring_view rest = std::wstring_view(full).substr(space.size());
        if (rest.find(L'\\') == std::wstring_view::npos) return true;
        if (rest.size() >= 5 && _wcsnicmp(rest.data(), L"pipe\\", 5) == 0) return true;
    }
    return false;
}

bool IsFolder(const std::filesystem::path& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

FileError LockedFile::Open(const std::filesystem::path& path, OpenMode mode) {
    Close();
    if (path.empty()) return FileError::NoPath;
    // A folder cannot be opened without backup semantics, and fails as if access were denied:
    // it is told apart first.
    if (NamesADevice(path) || IsFolder(path)) return FileError::NotAFile;
    DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = mode == OpenMode::CreateOrReadWrite ? OPEN_ALWAYS
                        : mode == OpenMode::CreateNew       ? CREATE_NEW
                                                            : OPEN_EXISTING;
    // No sharing: while another program has the file open, this fails; while we have it, the
    // others fail, and nobody can rename or remove it.
    HANDLE h = CreateFileW(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND: return FileError::Missing;
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION: return FileError::InUse;
            case ERROR_ACCESS_DENIED: return IsFolder(path) ? FileError::NotAFile : FileError::AccessDenied;
            default:
                return mode == OpenMode::Read || mode == OpenMode::ReadWrite
                           ? FileError::ReadFailed
                           : FileError::CreateFailed;
        }
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return FileError::NotAFile;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size)) {
        CloseHandle(h);
        return FileError::ReadFailed;
    }
    handle_ = h;
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    return FileError::None;
}

void LockedFile::Close() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    size_ = 0;
}

std::size_t LockedFile::ReadSome(std::uint64_t offset, std::span<std::uint8_t> data) {
    std::size_t total = 0;
    while (total < data.size()) {
        OVERLAPPED at = PositionAt(offset + total);
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(handle_), data.data() + total, Chunk(data.size() - total), &got, &at) ||
            got == 0)
            break;
        total += got;
    }
    return total;
}

FileError LockedFile::WriteExact(std::uint64_t offset, std::span<const std::uint8_t> data, bool mayExtend) {
    if (!mayExtend && offset + data.size() > size_) return FileError::TooShort;
    FaultPlan::Step step = NextStep();
    if (step == FaultPlan::Step::Fail) return FileError::WriteFailed;
    std::size_t end = step == FaultPlan::Step::EndProcess ? TornLength(data.size()) : data.size();
    std::size_t total = 0;
    while (total < end) {
        OVERLAPPED at = PositionAt(offset + total);
        DWORD put = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), data.data() + total, Chunk(end - total), &put, &at) || put == 0)
            return FileError::WriteFailed;
        total += put;
    }
    if (step == FaultPlan::Step::EndProcess) FaultPlan::EndProcessNow();
    if (offset + total > size_) size_ = offset + total;
    return FileError::None;
}

FileError LockedFile::Flush() {
    if (FileError refused = Consult(faults_, FileError::FlushFailed); refused != FileError::None) return refused;
    return FlushFileBuffers(static_cast<HANDLE>(handle_)) ? FileError::None : FileError::FlushFailed;
}

// Not flushed on Windows: a rename or a removal stands once the call returns, which is what
// a killed process needs (a power cut may still lose it). The plan still counts it, so that
// a failure here is handled as it is elsewhere.
FileError FlushFolderOf(const std::filesystem::path&, FaultPlan* faults) {
    return Consult(faults, FileError::FlushFailed);
}

FileError RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, FaultPlan* faults) {
    if (FileError refused = Consult(faults, FileError::WriteFailed); refused != FileError::None) return refused;
    // Fails while any program, this one included, has either file open without sharing.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? FileError::None
               : FileError::WriteFailed;
}

#else

FileError LockedFile::Open(const std::filesystem::path& path, OpenMode mode) {
    Close();
    if (path.empty()) return FileError::NoPath;
    // Nothing may wait on a path that is not a regular file (a FIFO blocks an open until a
    // writer comes): refused before the open, and the open itself never blocks.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) return FileError::NotAFile;
    int flags = (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    if (mode == OpenMode::CreateOrReadWrite) flags |= O_CREAT;
    if (mode == OpenMode::CreateNew) flags |= O_CREAT | O_EXCL;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        switch (errno) {
            case ENOENT:
            case ENOTDIR: return FileError::Missing;
            case EACCES:
            case EPERM:
            case EROFS: return FileError::AccessDenied;
            case EISDIR: return FileError::NotAFile;
            default:
                return mode == OpenMode::Read || mode == OpenMode::ReadWrite
                           ? FileError::ReadFailed
                           : FileError::CreateFailed;
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileError::NotAFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // a regular file: plain reads and writes
    // The unshared open of the game's platform: another holder of the lock makes us fail.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int lockError = errno;
        ::close(fd);
        return lockError == EWOULDBLOCK ? FileError::InUse : FileError::ReadFailed;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    return FileError::None;
}

void LockedFile::Close() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
    size_ = 0;
}

std::size_t LockedFile::ReadSome(std::uint64_t offset, std::span<std::uint8_t> data) {
    std::size_t total = 0;
    while (total < data.size()) {
        ssize_t got = ::pread(fd_, data.data() + total, data.size() - total, static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

FileError LockedFile::WriteExact(std::uint64_t offset, std::span<const std::uint8_t> data, bool mayExtend) {
    if (!mayExtend && offset + data.size() > size_) return FileError::TooShort;
    FaultPlan::Step step = NextStep();
    if (step == FaultPlan::Step::Fail) return FileError::WriteFailed;
    std::size_t end = step == FaultPlan::Step::EndProcess ? TornLength(data.size()) : data.size();
    std::size_t total = 0;
    while (total < end) {
        ssize_t put = ::pwrite(fd_, data.data() + total, end - total, static_cast<off_t>(offset + total));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return FileError::WriteFailed;
        total += static_cast<std::size_t>(put);
    }
    if (step == FaultPlan::Step::EndProcess) FaultPlan::EndProcessNow();
    if (offset + total > size_) size_ = offset + total;
    return FileError::None;
}

FileError LockedFile::Flush() {
    if (FileError refused = Consult(faults_, FileError::FlushFailed); refused != FileError::None) return refused;
    return ::fsync(fd_) == 0 ? FileError::None : FileError::FlushFailed;
}

FileError FlushFolderOf(const std::filesystem::path& file, FaultPlan* faults) {
    if (FileError refused = Consult(faults, FileError::FlushFailed); refused != FileError::None) return refused;
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileError::FlushFailed;
    int result = ::fsync(fd);
    ::close(fd);
    return result == 0 ? FileError::None : FileError::FlushFailed;
}

FileError RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, FaultPlan* faults) {
    if (FileError refused = Consult(faults, FileError::WriteFailed); refused != FileError::None) return refused;
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error ? FileError::WriteFailed : FileError::None;
}

#endif

std::filesystem::path PathWithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path path = file;
    path += std::string(suffix);
    return path;
}

std::filesystem::path ExpandedPath(const std::filesystem::path& path) {
    if (path.empty()) return {};
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal();
}

std::filesystem::path FileLocation(const std::filesystem::path& path) {
    if (path.empty()) return path;
#ifdef _WIN32
    // The library takes "\\.\" and "\\?\" for a root name of its own ("\\.\NUL" becomes "C:\NUL"):
    // such a path is already the system's own.
    // A device keeps the name it was given: made absolute, "CON" would be a file of that name
    // wherever the system reserves the name only on its own.
    const std::wstring& text = path.native();
    if (text.starts_with(L"\\\\.\\") || text.starts_with(L"\\\\?\\") || NamesADevice(path)) return path;
#endif
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error || resolved.empty() ? path : resolved;
}

FileError CopyTail(LockedFile& from, std::uint64_t offset, LockedFile& to) {
    constexpr std::uint64_t kPiece = 1 << 20;
    if (offset >= from.Size()) return FileError::None;
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(from.Size() - offset, kPiece)));
    for (std::uint64_t at = offset; at < from.Size(); at += piece.size()) {
        std::span<std::uint8_t> part(
            piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), from.Size() - at)));
        if (FileError error = from.ReadExact(at, part); error != FileError::None) return error;
        if (FileError error = to.WriteExact(at, part, true); error != FileError::None) return error;
    }
    return FileError::None;
}

FileError WriteWholeThenRename(const std::filesystem::path& temporary, const std::filesystem::path& target,
                               const std::function<FileError(LockedFile&)>& fill, FaultPlan* faults) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);  // left by a run that ended before its rename
    LockedFile file;
    FileError error = file.Open(temporary, OpenMode::CreateNew);
    if (error == FileError::None) {
        file.SetFaultPlan(faults);
        error = fill(file);
        if (error == FileError::None) error = file.Flush();
        file.Close();
    }
    if (error == FileError::None) {
#ifndef _WIN32
        // A file it replaces keeps its permissions; the owner is the one who replaces it.
        // (Windows: the folder's access list is inherited, and the read-only attribute, the
        // only permission there, would stop the rename and the removal of the temporary.)
        std::error_code statusError;
        const std::filesystem::file_status replaced = std::filesystem::status(target, statusError);
        if (!statusError && std::filesystem::is_regular_file(replaced))
            std::filesystem::permissions(temporary, replaced.permissions(), ignored);
#endif
        error = RenameFile(temporary, target, faults);
    }
    if (error != FileError::None) std::filesystem::remove(temporary, ignored);
    return error;
}

FileError RemoveFile(const std::filesystem::path& path, FaultPlan* faults) {
    if (FileError refused = Consult(faults, FileError::WriteFailed); refused != FileError::None) return refused;
    std::error_code error;
    std::filesystem::remove(path, error);
    return error ? FileError::WriteFailed : FileError::None;
}

FileError LockedFile::ReadExact(std::uint64_t offset, std::span<std::uint8_t> data) {
    if (offset + data.size() > size_) return FileError::TooShort;
    if (readCounter_) readCounter_->ReadAt(offset);
    return ReadSome(offset, data) == data.size() ? FileError::None : FileError::ReadFailed;
}

}  // namespace kova
