// A ".chr" file: a CharRecord followed by a 360-byte ProfileBlock, 6464 bytes, no header.
#pragma once

#include <filesystem>
#include <string>

#include "formats/byte_block.h"
#include "formats/char_record.h"
#include "storage/file_access.h"

namespace kova {

// Texts are a length byte and the bytes; the rest of a field has no meaning.
class ProfileBlock : public ByteBlock<360> {
public:
    static constexpr std::size_t CharNameOffset = 4, CharNameMax = 32;
    static constexpr std::size_t AuthorOffset = 37, AuthorMax = 32;
    static constexpr std::size_t CommentOffset = 70, CommentMax = 255;
    static constexpr std::size_t DateOffset = 326, DateMax = 32;

    // Only the low bytes count when read.
    bool ReadOnly() const { return bytes()[0] != 0; }
    void SetReadOnly(bool v) { SetUInt16At(0, v ? 1 : 0); }
    bool Dope() const { return bytes()[2] != 0; }
    void SetDope(bool v) { SetUInt16At(2, v ? 1 : 0); }

    std::string CharName() const { return Counted(CharNameOffset, CharNameMax); }
    void SetCharName(std::string_view t) { SetCounted(CharNameOffset, CharNameMax, t); }
    std::string Author() const { return Counted(AuthorOffset, AuthorMax); }
    void SetAuthor(std::string_view t) { SetCounted(AuthorOffset, AuthorMax, t); }
    std::string Comment() const { return Counted(CommentOffset, CommentMax); }
    void SetComment(std::string_view t) { SetCounted(CommentOffset, CommentMax, t); }
    std::string Date() const { return Counted(DateOffset, DateMax); }
    void SetDate(std::string_view t) { SetCounted(DateOffset, DateMax, t); }

private:
    std::string Counted(std::size_t offset, std::size_t max) const;
    // Cut at the last whole CP932 character within `max` bytes; only the length byte and
    // the text are written.
    void SetCounted(std::size_t offset, std::size_t max, std::string_view text);
};

inline constexpr std::size_t CharacterFileSize = CharRecord::Size + ProfileBlock::Size;  // 6464

// A moment as the platform's default conversion writes it: the short date, then, unless it
// is midnight, a blank and the long time.
struct DateTimeParts {
    std::string shortDate, longTime;
    bool midnight = false;
};
std::string DateTimeText(const DateTimeParts& parts);
// Now, in the formats of the C++ library's locale (for tools without a window system).
DateTimeParts LibraryNow();

// Before an export: the name from the record, the date text, Dope on, ReadOnly off.
void PrepareProfile(const CharRecord& record, std::string_view dateText, ProfileBlock& profile);

// Where an export is written before it is renamed: "<file>.kova-export.tmp".
std::filesystem::path TemporaryCharacterFilePath(const std::filesystem::path& file);

// Writes record and profile as the file's first 6464 bytes; an existing longer file keeps its
// tail. All or nothing: the file is made whole under a temporary name and renamed, so it is
// either as it was or wholly new, and the writes, the flush and the rename count against
// `faults`. A failed flush of the folder after the rename is reported, though the file is whole.
FileError WriteCharacterFile(const std::filesystem::path& path, const CharRecord& record, const ProfileBlock& profile,
                             FaultPlan* faults = nullptr);

// Reads both and marks the profile read-only. A file shorter than 6464 bytes is refused
// (TooShort) and changes nothing.
FileError ReadCharacterFile(const std::filesystem::path& path, CharRecord& record, ProfileBlock& profile);

}  // namespace kova
