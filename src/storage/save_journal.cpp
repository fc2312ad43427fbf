/*
 * Turns a SaveJournal into one flat little-endian byte string and back, and tests whether a range
 * still matches the save. Encoding ends with a checksum over everything before it. Decoding checks
 * that sum first, then the magic, then walks the ranges, testing each length against the bytes
 * left. Both directions must agree field for field, so a change of layout concerns both of them
 * and the version byte in kMagic.
 */
#include "storage/save_journal.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "storage/file_access.h"
#include "storage/little_endian.h"

namespace kova {
namespace {

// "KOVAJNL" and the layout's version.
constexpr std::array<std::uint8_t, 8> kMagic{'K', 'O', 'V', 'A', 'J', 'N', 'L', 1};
constexpr std::size_t kRangeHeader = 8 + 4;  // offset, length; then the original and the new bytes

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t raw[4];
    StoreLE32(raw, value);
    out.insert(out.end(), raw, raw + 4);
}

void Append64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    Append32(out, static_cast<std::uint32_t>(value));
    Append32(out, static_cast<std::uint32_t>(value >> 32));
}

std::uint64_t Load64(const std::uint8_t* p) { return LoadLE32(p) | std::uint64_t(LoadLE32(p + 4)) << 32; }

}  // namespace

// Each call passes on the running value, so the size of the pieces does not change the sum. An
// empty span gives zlib's start value, 0.
std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: big spans go in pieces.
    while (!bytes.empty()) {
        std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(piece));
        bytes = bytes.subspan(piece);
    }
    return static_cast<std::uint32_t>(crc);
}

std::vector<std::uint8_t> EncodeJournal(const SaveJournal& journal) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    Append64(out, journal.saveSize);
    Append32(out, static_cast<std::uint32_t>(journal.ranges.size()));
    for (const JournalRange& range : journal.ranges) {
        // Only one length is stored per range; the reader uses it for both lists.
        if (range.updated.size() != range.original.size())
            throw std::invalid_argument("journal range: original and new bytes differ in length");
        Append64(out, range.offset);
        Append32(out, static_cast<std::uint32_t>(range.original.size()));
        out.insert(out.end(), range.original.begin(), range.original.end());
        out.insert(out.end(), range.updated.begin(), range.updated.end());
    }
    // The argument is computed before Append32 adds to `out`, so the sum covers all but itself.
    Append32(out, Checksum(out));
    return out;
}

// Bytes are judged one by one because a write may stop anywhere: with original 1 2 and updated 3
// 4, the mix 3 2 belongs, 5 2 does not.
bool RangeBelongs(const JournalRange& range, std::span<const std::uint8_t> onDisk) {
    if (onDisk.size() != range.original.size() || range.updated.size() != range.original.size()) return false;
    for (std::size_t i = 0; i < onDisk.size(); ++i)
        if (onDisk[i] != range.original[i] && onDisk[i] != range.updated[i]) return false;
    return true;
}

std::optional<SaveJournal> DecodeJournal(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t head = kMagic.size() + 8 + 4;
    // A journal without ranges takes 24 bytes; anything shorter would make the reads below run
    // past the end.
    if (bytes.size() < head + 4) return std::nullopt;
    std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
    if (Checksum(body) != LoadLE32(bytes.data() + body.size())) return std::nullopt;
    if (std::memcmp(body.data(), kMagic.data(), kMagic.size()) != 0) return std::nullopt;
    SaveJournal journal;
    journal.saveSize = Load64(body.data() + kMagic.size());
    std::uint32_t count = LoadLE32(body.data() + kMagic.size() + 8);
    std::size_t at = head;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (body.size() - at < kRangeHeader) return std::nullopt;
        JournalRange range;
        range.offset = Load64(body.data() + at);
        std::uint32_t length = LoadLE32(body.data() + at + 8);
        at += kRangeHeader;
        // Halving what is left avoids doubling `length`, which could wrap in 32 bits. With 10
        // bytes left, 5 passes and 6 fails.
        if ((body.size() - at) / 2 < length) return std::nullopt;
        // The offset is compared first so that the subtraction cannot wrap, as offset plus length
        // could.
        if (range.offset > journal.saveSize || journal.saveSize - range.offset < length) return std::nullopt;
        auto from = body.begin() + static_cast<std::ptrdiff_t>(at);
        range.original.assign(from, from + length);
        range.updated.assign(from + length, from + 2 * static_cast<std::ptrdiff_t>(length));
        at += 2 * static_cast<std::size_t>(length);
        journal.ranges.push_back(std::move(range));
    }
    // Bytes left over after the last range reject the journal, even when the checksum holds.
    if (at != body.size()) return std::nullopt;
    return journal;
}

}  // namespace kova
