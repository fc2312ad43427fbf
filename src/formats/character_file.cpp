/*
 * Builds, writes and reads character files: the record at offset 0 and the profile block right
 * behind it. PrepareProfile sets the profile's name, date and flags; WriteCharacterFile then fills
 * a temporary file, has it renamed over the target and flushes the folder. Reading goes into local
 * copies first, which reach the caller only when both parts have arrived. The read-only mark is
 * set in memory after a read, while the file is written with it cleared.
 */
#include "formats/character_file.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "text/cp932.h"

namespace kova {

std::string ProfileBlock::Counted(std::size_t offset, std::size_t max) const {
    // A length byte larger than the field is cut to max: a count of 200 in a 32-byte field reads
    // 32 bytes and not the fields behind it.
    std::size_t length = std::min<std::size_t>(bytes()[offset], max);
    auto from = bytes().begin() + static_cast<std::ptrdiff_t>(offset + 1);
    return std::string(from, from + static_cast<std::ptrdiff_t>(length));
}

void ProfileBlock::SetCounted(std::size_t offset, std::size_t max, std::string_view text) {
    std::string_view stored = Cp932Prefix(text, max);
    // The largest max in use is 255, so the size fits the single length byte.
    bytes()[offset] = static_cast<std::uint8_t>(stored.size());
    std::copy(stored.begin(), stored.end(), bytes().begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

std::string DateTimeText(const DateTimeParts& parts) {
    return parts.midnight ? parts.shortDate : parts.shortDate + " " + parts.longTime;
}

DateTimeParts LibraryNow() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // localtime returns a buffer that later calls overwrite, so the result is copied at once.
    const std::tm local = *std::localtime(&now);
    char date[64] = {}, time[64] = {};
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%X", &local);
    return {date, time, local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0};
}

// Author and comment keep what the caller has put in them.
void PrepareProfile(const CharRecord& record, std::string_view dateText, ProfileBlock& profile) {
    profile.SetCharName(record.Name());
    profile.SetDate(dateText);
    profile.SetDope(true);
    profile.SetReadOnly(false);
}

std::filesystem::path TemporaryCharacterFilePath(const std::filesystem::path& file) {
    return PathWithSuffix(file, ".kova-export.tmp");
}

FileError WriteCharacterFile(const std::filesystem::path& path, const CharRecord& record, const ProfileBlock& profile,
                             FaultPlan* faults) {
    if (path.empty()) return FileError::NoPath;
    // Through a link the file itself is replaced, not the link.
    const std::filesystem::path target = FileLocation(path);
    ProfileBlock written = profile;
    written.SetReadOnly(false);  // always written as 0
    // A file already there is held for the time of the export, and its bytes after ours go
    // into the new one; one that may not be written stays as it is.
    LockedFile existing;
    const FileError opened = existing.Open(target, OpenMode::ReadWrite);
    // Missing is the one failure that lets the export go on: there is no tail to keep, and the
    // rename creates the file.
    if (opened != FileError::None && opened != FileError::Missing) return opened;
    auto fill = [&](LockedFile& file) {
        FileError error = file.WriteExact(0, record.span(), true);
        if (error == FileError::None) error = file.WriteExact(CharRecord::Size, written.span(), true);
        // The tail begins at 6464, so a 7000-byte file hands on its last 536 bytes. This has to
        // come before the Close below, which ends access to the old file.
        if (error == FileError::None && opened == FileError::None) error = CopyTail(existing, CharacterFileSize, file);
        existing.Close();  // Windows renames over no file that is open
        return error;
    };
    if (FileError error = WriteWholeThenRename(TemporaryCharacterFilePath(target), target, fill, faults);
        error != FileError::None)
        return error;
    return FlushFolderOf(target, faults);
}

FileError ReadCharacterFile(const std::filesystem::path& path, CharRecord& record, ProfileBlock& profile) {
    LockedFile file;
    if (FileError error = file.Open(path, OpenMode::Read); error != FileError::None) return error;
    CharRecord readRecord;
    ProfileBlock readProfile;
    if (FileError error = file.ReadExact(0, readRecord.span()); error != FileError::None) return error;
    if (FileError error = file.ReadExact(CharRecord::Size, readProfile.span()); error != FileError::None) return error;
    readProfile.SetReadOnly(true);
    record = readRecord;
    profile = readProfile;
    return FileError::None;
}

}  // namespace kova
