// How each fuzz target reads its input, shared with the seed writer so that seeds say what
// they mean. Every layout takes any bytes: missing fields read as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/save_data_file.h"

namespace kova::fuzz {

// save_data: the header, the formation, the journal, then records laid over the slot table.
struct SaveInput {
    static constexpr std::uint8_t ShortShape = 7;      // low three bits of `shape`
    static constexpr std::uint8_t WithJournal = 1;     // flags: a journal stands beside the save
    static constexpr std::uint8_t SealJournal = 2;     // ... and the target appends its checksum
    static constexpr std::uint8_t RecordsAtEnd = 4;    // the records end where slot 255 ends
    static constexpr std::uint8_t NoFingerprints = 8;  // ScanSlots is not asked for them
    static constexpr std::size_t FormationBytes = 4 * FormationCount;

    std::uint8_t shape = 0;         // ShortShape: shortLength; otherwise SaveDataMinSize + shape / 8
    std::uint32_t shortLength = 0;  // 24 bits, taken modulo SaveDataMinSize
    std::uint8_t slot = 0;          // the slot ReadSlot reads
    std::uint8_t flags = 0;
    std::span<const std::uint8_t> formation;  // up to FormationBytes
    std::span<const std::uint8_t> journal;    // up to 65535 bytes
    std::span<const std::uint8_t> records;    // from SlotOffset(0), or ending at FormationOffset

    std::uint64_t FileLength() const;
    std::uint64_t RecordsOffset() const;
};
SaveInput DecodeSaveInput(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> Encode(const SaveInput& input);

// item_table: small signed numbers for the calls, then the file.
struct ItemTableInput {
    std::int16_t offset = 0;      // the table offset, modulo 4096
    std::int16_t length = 0;      // records listed, modulo 400
    std::int16_t number = 0;      // the record ReadTableItem reads, modulo 1024
    std::int16_t scanStart = 0;   // where ScanItemTable starts, modulo 8192
    std::uint16_t positions = 0;  // FindTableStart's positions over the file's bytes, modulo 4096
    std::span<const std::uint8_t> file;

    std::int64_t Offset() const { return offset % 4096; }
    int Length() const { return length % 400; }
    int Number() const { return number % 1024; }
    std::int64_t ScanStart() const { return scanStart % 8192; }
    std::size_t Positions() const { return positions % 4096u; }
};
ItemTableInput DecodeItemTableInput(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> Encode(const ItemTableInput& input);

// save_journal: a mode byte, then the journal's bytes (raw) or a journal's parts (built).
struct JournalInput {
    static constexpr std::uint8_t Seal = 1;   // raw: the target appends the checksum
    static constexpr std::uint8_t Build = 2;  // the rest are a journal's parts, encoded by the target
};
// Built: saveSize (8 bytes), the number of ranges (1 byte, modulo 8), per range its offset
// (8 bytes), length (1 byte) and bytes; then where to damage the encoding (2 bytes) and the
// byte to mix into it (1 byte).
struct BuiltRange {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;  // up to 255
};
std::vector<std::uint8_t> EncodeBuiltJournal(std::uint64_t saveSize, const std::vector<BuiltRange>& ranges,
                                             std::uint16_t damageAt, std::uint8_t damage);

// cp932: the prefix limit, the needle's start and length within the text, the find's start.
struct Cp932Input {
    std::uint8_t prefixMax = 0;
    std::uint8_t needleAt = 0;
    std::uint8_t needleLength = 0;
    std::uint8_t findFrom = 0;
    std::span<const std::uint8_t> text;
};
Cp932Input DecodeCp932Input(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> Encode(const Cp932Input& input);

// number_format: mode 0, a number text; mode 1, the arguments and a format.
struct FormatArgInput {
    bool isText = false;
    std::int32_t number = 0;
    std::string text;  // up to 255 bytes
};
inline constexpr int FormatArgCount = 4;
std::vector<std::uint8_t> EncodeNumberText(std::string_view text);
// The kinds come first, a bit each, and the number of arguments passed above them; then four
// arguments, a number as four bytes, a text as its length byte and bytes; then the format.
std::vector<std::uint8_t> EncodeFormat(std::string_view format, const std::vector<FormatArgInput>& args);

}  // namespace kova::fuzz
