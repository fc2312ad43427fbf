#include "storage/whole_file.h"

namespace kova {

std::filesystem::path TemporaryWholeFilePath(const std::filesystem::path& file) {
    return PathWithSuffix(file, ".kova-write.tmp");
}

FileError WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, FaultPlan* faults) {
    if (path.empty()) return FileError::NoPath;
    const std::filesystem::path target = FileLocation(path);
    // A file already there is held while the new one is written: one that is open elsewhere
    // (a spreadsheet), or may not be written, stays as it is.
    LockedFile existing;
    const FileError opened = existing.Open(target, OpenMode::ReadWrite);
    if (opened != FileError::None && opened != FileError::Missing) return opened;
    auto fill = [&](LockedFile& file) {
        FileError error = file.WriteExact(0, bytes, true);
        existing.Close();  // Windows renames over no file that is open
        return error;
    };
    if (FileError error = WriteWholeThenRename(TemporaryWholeFilePath(target), target, fill, faults);
        error != FileError::None)
        return error;
    return FlushFolderOf(target, faults);
}

}  // namespace kova
