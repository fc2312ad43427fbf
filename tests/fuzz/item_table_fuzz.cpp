// The item table readers over a small file from the input, the table at a small offset:
// the listing holds record n exactly when the file holds it whole and its ItemNumber is n,
// a read is whole or leaves the buffer alone, and the scan finds the first table start.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "formats/item_table_file.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "text/format_text.h"

namespace {

using namespace kova;
using namespace kova::fuzz;

constexpr std::uint8_t kFirstName[] = {0x83, 0x5F, 0x83, 0x4B, 0x81, 0x5B};  // "ダガー"

bool RecordHeld(std::span<const std::uint8_t> file, std::int64_t offset, std::int64_t number) {
    // Record n ends at offset + (n + 1) * Size, so a record cut off by the file's end is not held.
    // A negative argument may wrap here, but the sign tests below reject it.
    std::uint64_t end = static_cast<std::uint64_t>(offset) + ItemRecord::Size * static_cast<std::uint64_t>(number + 1);
    return offset >= 0 && number >= 0 && end <= file.size();
}

// Copies without a bounds check, so call it only where RecordHeld is true.
ItemRecord RecordAt(std::span<const std::uint8_t> file, std::int64_t offset, int number) {
    ItemRecord record;
    std::size_t at = static_cast<std::size_t>(offset) + ItemRecord::Size * static_cast<std::size_t>(number);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), ItemRecord::Size, record.bytes().begin());
    return record;
}

// A table start as the scan's contract names it, position by position.
bool StartsTable(std::span<const std::uint8_t> bytes, std::size_t p) {
    // The bytes at p + 1 to p + 3 may be anything. A start at 20 needs a file of at least 30
    // bytes.
    return p + 10 <= bytes.size() && bytes[p] == 0 && std::memcmp(bytes.data() + p + 4, kFirstName, 6) == 0;
}

void CheckListing(std::span<const std::uint8_t> file, const std::filesystem::path& path, std::int64_t offset,
                  int length) {
    // The old entries must be gone afterwards, which shows that the listing is replaced and not
    // appended to.
    ItemTableListing listing{{"unchanged"}, {"unchanged"}};
    KOVA_FUZZ_CHECK(ListItemTable(path, offset, length, listing) == FileError::None);
    std::vector<std::string> entries, effects;
    // Record ends grow with n, so the first one not held ends the loop. A negative length or
    // offset lists no records, and the call must still succeed.
    for (int n = 0; n < length && RecordHeld(file, offset, n); ++n) {
        ItemRecord record = RecordAt(file, offset, n);
        // A record with another number is skipped without ending the listing.
        if (record.ItemNumber() != n) continue;
        entries.push_back(FormatText("%4d: %s", {n, record.ItemName()}));
        for (int word : ItemRecord::EffectWords) {
            if (record.Word(word) == -1) continue;
            effects.push_back(FormatText("%0.03d %s", {record.Word(word), record.ItemName()}));
            // Only the first effect word other than -1 counts, so an item gives at most one effect
            // line.
            break;
        }
    }
    KOVA_FUZZ_CHECK(listing.entries == entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int number = ItemNumberOfEntry(entries[i]);
        KOVA_FUZZ_CHECK(number >= 0 && number < length);
        // The numbers read back from the entry texts must rise strictly, so no item is listed
        // twice.
        if (i > 0) KOVA_FUZZ_CHECK(number > ItemNumberOfEntry(entries[i - 1]));
    }
    // The order is that of the text, not of the value: "1000" comes before "101". The closing line
    // is added after the sort because its '-' would put it ahead of the digits.
    std::sort(effects.begin(), effects.end());
    effects.push_back("-01 ---");
    KOVA_FUZZ_CHECK(listing.effects == effects);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = ScratchDir() / "lde.exe";
    const ItemTableInput input = DecodeItemTableInput({data, size});
    const std::span<const std::uint8_t> file = input.file;
    WriteFile(path, file);

    const std::int64_t offset = input.Offset();
    CheckListing(file, path, offset, input.Length());
    // The sealed and unsealed lengths as the page asks for them.
    CheckListing(file, path, offset, input.Length() >= 0 ? SealedTableLength : UnsealedTableLength);

    ItemRecord before;
    // A known fill makes a partial write visible when the read is refused; `before` keeps the copy
    // to compare with.
    before.bytes().fill(0xEE);
    ItemRecord buffer = before;
    const int number = input.Number();
    FileError read = ReadTableItem(path, offset, number, buffer);
    if (RecordHeld(file, offset, number)) {
        KOVA_FUZZ_CHECK(read == FileError::None);
        KOVA_FUZZ_CHECK(buffer == RecordAt(file, offset, number));
    } else {
        KOVA_FUZZ_CHECK(read == FileError::TooShort);
        KOVA_FUZZ_CHECK(buffer == before);
    }

    // Starts with a value so that a scan without a match has to clear it.
    std::optional<std::int64_t> found = 12345;
    KOVA_FUZZ_CHECK(ScanItemTable(path, input.ScanStart(), found) == FileError::None);
    std::optional<std::int64_t> first;
    // A negative start is raised to 0 before the cast, which would otherwise make it huge. A start
    // past the end finds nothing.
    for (std::size_t p = static_cast<std::size_t>(std::max<std::int64_t>(input.ScanStart(), 0)); p < file.size(); ++p)
        if (StartsTable(file, p)) {
            first = static_cast<std::int64_t>(p);
            break;
        }
    KOVA_FUZZ_CHECK(found == first);

    const std::size_t positions = input.Positions();
    std::optional<std::size_t> inMemory = FindTableStart(file.data(), file.size(), positions);
    std::optional<std::size_t> firstInMemory;
    // `positions` limits where a table may start, not where it ends: with 4 positions, one
    // starting at 3 counts although its bytes run to 12, and one starting at 4 does not.
    for (std::size_t p = 0; p < positions && p < file.size(); ++p)
        if (StartsTable(file, p)) {
            firstInMemory = p;
            break;
        }
    KOVA_FUZZ_CHECK(inMemory == firstInMemory);

    // The offset field's text names the offset again.
    KOVA_FUZZ_CHECK(ItemTableOffset(ItemTableOffsetText(offset)) == offset);
    return 0;
}
