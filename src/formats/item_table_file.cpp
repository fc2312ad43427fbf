/*
 * Finds, lists and reads item records in the executable, and turns table offsets and list entries
 * into text and back. Listing and reading one record each open the file anew, fill local results
 * and hand them over only on success. ScanItemTable feeds overlapping chunks to FindTableStart,
 * and the position it finds can serve as the table offset of the other two.
 */
#include "formats/item_table_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/format_text.h"
#include "text/number_text.h"

namespace kova {
namespace {

// "ダガー", the name of record 0 of every table.
constexpr std::array<std::uint8_t, 6> kFirstName = {0x83, 0x5F, 0x83, 0x4B, 0x81, 0x5B};
constexpr std::size_t kNameAt = 4;
constexpr std::size_t kCandidateBytes = kNameAt + kFirstName.size();  // 10

// Record 2 of a table at 1000 starts at 1000 + 216 * 2 = 1432. Both arguments must be zero or
// more: a negative one would wrap to a huge position.
std::uint64_t RecordOffset(std::int64_t tableOffset, int number) {
    return static_cast<std::uint64_t>(tableOffset) + ItemRecord::Size * static_cast<std::uint64_t>(number);
}

}  // namespace

std::int64_t ItemTableOffset(std::string_view text) { return TextToInt(text); }

std::string ItemTableOffsetText(std::int64_t offset) {
    // The file positions a table can have fit in 32 bits; "$%x" prints their pattern.
    return FormatText("$%x", {static_cast<std::int32_t>(static_cast<std::uint32_t>(offset))});
}

// Works because the listing pads the number to four characters: "  12: name" gives "  12". An
// entry shorter than four characters is taken whole.
int ItemNumberOfEntry(std::string_view entry) { return TextToInt(entry.substr(0, 4)); }

FileError ListItemTable(const std::filesystem::path& path, std::int64_t offset, int length, ItemTableListing& listing) {
    LockedFile file;
    if (FileError error = file.Open(path, OpenMode::Read); error != FileError::None) return error;
    ItemTableListing result;
    if (offset >= 0 && length > 0) {
        // One read of the whole run; only records the file holds whole are looked at.
        std::vector<std::uint8_t> run(ItemRecord::Size * static_cast<std::size_t>(length));
        std::size_t got = file.ReadSome(static_cast<std::uint64_t>(offset), run);
        ItemRecord record;
        // The bound is the end of record n: with 500 bytes read, records 0 and 1 (432 bytes) are
        // looked at and record 2, ending at 648, is not.
        for (int n = 0; n < length && ItemRecord::Size * static_cast<std::size_t>(n + 1) <= got; ++n) {
            auto from = run.begin() + static_cast<std::ptrdiff_t>(ItemRecord::Size) * n;
            std::copy(from, from + ItemRecord::Size, record.bytes().begin());
            // A record with another number is left out, but the ones behind it are still looked
            // at.
            if (record.ItemNumber() != n) continue;
            result.entries.push_back(FormatText("%4d: %s", {n, record.ItemName()}));
            for (int word : ItemRecord::EffectWords) {
                if (record.Word(word) == -1) continue;
                result.effects.push_back(FormatText("%0.03d %s", {record.Word(word), record.ItemName()}));
                // The first effect word that is not -1 decides, so an item has at most one line
                // here.
                break;
            }
        }
    }
    file.Close();
    // Byte order, as a sorted list box keeps it; "-01 ---" (none) comes after the sort.
    std::stable_sort(result.effects.begin(), result.effects.end());
    result.effects.push_back("-01 ---");
    listing = std::move(result);
    return FileError::None;
}

FileError ReadTableItem(const std::filesystem::path& path, std::int64_t offset, int number, ItemRecord& buffer) {
    LockedFile file;
    if (FileError error = file.Open(path, OpenMode::Read); error != FileError::None) return error;
    // Checked before RecordOffset, which needs values of zero or more; a file that cannot be
    // opened is reported first.
    if (offset < 0 || number < 0) return FileError::TooShort;
    ItemRecord read;
    if (FileError error = file.ReadExact(RecordOffset(offset, number), read.span()); error != FileError::None)
        return error;
    buffer = read;
    return FileError::None;
}

std::optional<std::size_t> FindTableStart(const std::uint8_t* bytes, std::size_t size, std::size_t positions) {
    if (size < kCandidateBytes) return std::nullopt;
    // The last position must leave ten bytes: of 12 bytes, positions 0 to 2 can be tested.
    positions = std::min(positions, size - kCandidateBytes + 1);
    // The name's first byte is rarer than a zero, so it leads the search.
    const std::uint8_t* end = bytes + std::min(size, positions - 1 + kCandidateBytes);
    const std::uint8_t* at = bytes + kNameAt;
    while (at < end) {
        at = static_cast<const std::uint8_t*>(std::memchr(at, kFirstName[0], static_cast<std::size_t>(end - at)));
        if (!at || end - at < static_cast<std::ptrdiff_t>(kFirstName.size())) return std::nullopt;
        if (std::memcmp(at, kFirstName.data(), kFirstName.size()) == 0 &&
            at[-static_cast<std::ptrdiff_t>(kNameAt)] == 0)
            return static_cast<std::size_t>(at - bytes) - kNameAt;
        // One byte only, since 0x83 is also the third byte of the name and a match may begin
        // there.
        ++at;
    }
    return std::nullopt;
}

FileError ScanItemTable(const std::filesystem::path& path, std::int64_t start, std::optional<std::int64_t>& found) {
    found.reset();
    LockedFile file;
    if (FileError error = file.Open(path, OpenMode::Read); error != FileError::None) return error;
    std::uint64_t from = static_cast<std::uint64_t>(std::max<std::int64_t>(start, 0));
    std::array<std::uint8_t, ScanChunkPositions + kCandidateBytes - 1> chunk{};
    for (;;) {
        std::size_t got = file.ReadSome(from, chunk);
        if (std::optional<std::size_t> p = FindTableStart(chunk.data(), got, ScanChunkPositions)) {
            found = static_cast<std::int64_t>(from + *p);
            return FileError::None;
        }
        // A file ending exactly with a full chunk takes one more, shorter read to get here.
        if (got < chunk.size()) return FileError::None;  // the last read: the file ends here
        // The step is 1024 although 1033 bytes were read: a table at position 1023 ends with this
        // chunk's last byte, and one at 1024 is the next chunk's position 0.
        from += ScanChunkPositions;
    }
}

}  // namespace kova
