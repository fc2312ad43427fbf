/*
 * Turns raw fuzz bytes into named inputs and named inputs back into bytes. A decoder walks the
 * data front to back with one InputReader, and the matching Encode writes the fields in the same
 * order through Put, so a layout change has to be made in both. Variable parts either have their
 * length stored ahead of them or stand last and run to the end. Decoded spans point into the
 * caller's bytes, which must outlive the input. The encoders throw where a value would not fit its
 * length field and so would read back as something else.
 */
#include "fuzz_inputs.h"

#include <algorithm>
#include <stdexcept>

#include "fuzz_support.h"

namespace kova::fuzz {
namespace {

// Writes the low byte first and drops whatever lies above `bytes`: 0x1234 in two bytes gives 34
// 12.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes no length, so the reader must know the size already or take these bytes as the rest.
void Put(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::uint64_t SaveInput::FileLength() const {
    // The modulo keeps the result below SaveDataMinSize, so this shape gives a file that is too
    // short.
    if ((shape & 7) == ShortShape) return shortLength % SaveDataMinSize;
    // The five high bits add 0 to 31 bytes to the minimum: shape 0x10 gives SaveDataMinSize + 2.
    return SaveDataMinSize + shape / 8;
}

std::uint64_t SaveInput::RecordsOffset() const {
    if (!(flags & RecordsAtEnd)) return SlotOffset(0);
    // Whole records only, so that the last one ends with slot 255.
    std::uint64_t whole = std::min<std::uint64_t>(records.size() / CharRecord::Size, SlotCount);
    // Two and a half records start two records before FormationOffset; less than one whole record
    // starts at FormationOffset itself.
    return FormationOffset - whole * CharRecord::Size;
}

SaveInput DecodeSaveInput(std::span<const std::uint8_t> data) {
    InputReader in(data);
    SaveInput input;
    input.shape = in.Byte();
    input.shortLength = in.Byte() | std::uint32_t(in.U16()) << 8;
    input.slot = in.Byte();
    input.flags = in.Byte();
    // The length is read here but used only after the formation, so data that ends within the
    // formation leaves journal and records empty.
    std::uint16_t journalLength = in.U16();
    input.formation = in.Bytes(SaveInput::FormationBytes);
    input.journal = in.Bytes(journalLength);
    input.records = in.Rest();
    return input;
}

std::vector<std::uint8_t> Encode(const SaveInput& input) {
    if (input.journal.size() > 0xFFFF) throw std::length_error("journal too long for the layout");
    // Decoding takes FormationBytes before the journal, so a short formation with more behind it
    // would swallow the first bytes of what follows.
    if (input.formation.size() != SaveInput::FormationBytes && !(input.journal.empty() && input.records.empty()))
        throw std::invalid_argument("a short formation ends the input");
    std::vector<std::uint8_t> out;
    Put(out, input.shape, 1);
    // Only 24 bits are kept: 0x01000005 is written as 5.
    Put(out, input.shortLength, 3);
    Put(out, input.slot, 1);
    Put(out, input.flags, 1);
    Put(out, input.journal.size(), 2);
    Put(out, input.formation);
    Put(out, input.journal);
    Put(out, input.records);
    return out;
}

ItemTableInput DecodeItemTableInput(std::span<const std::uint8_t> data) {
    InputReader in(data);
    ItemTableInput input;
    // The cast makes 0xFFFF into -1, and the accessors' % keeps the sign, so negative offsets,
    // lengths and numbers reach the readers too.
    input.offset = static_cast<std::int16_t>(in.U16());
    input.length = static_cast<std::int16_t>(in.U16());
    input.number = static_cast<std::int16_t>(in.U16());
    input.scanStart = static_cast<std::int16_t>(in.U16());
    input.positions = in.U16();
    input.file = in.Rest();
    return input;
}

std::vector<std::uint8_t> Encode(const ItemTableInput& input) {
    std::vector<std::uint8_t> out;
    for (std::int16_t value : {input.offset, input.length, input.number, input.scanStart})
        Put(out, static_cast<std::uint16_t>(value), 2);
    Put(out, input.positions, 2);
    Put(out, input.file);
    return out;
}

std::vector<std::uint8_t> EncodeBuiltJournal(std::uint64_t saveSize, const std::vector<BuiltRange>& ranges,
                                             std::uint16_t damageAt, std::uint8_t damage) {
    // The count is taken modulo 8, so eight ranges would read back as none.
    if (ranges.size() >= 8) throw std::length_error("at most seven ranges");
    std::vector<std::uint8_t> out{JournalInput::Build};
    Put(out, saveSize, 8);
    Put(out, ranges.size(), 1);
    for (const BuiltRange& range : ranges) {
        // A length of 256 would be stored as 0 and the range's bytes taken for the next fields.
        if (range.bytes.size() > 255) throw std::length_error("a range of at most 255 bytes");
        Put(out, range.offset, 8);
        Put(out, range.bytes.size(), 1);
        Put(out, range.bytes);
    }
    Put(out, damageAt, 2);
    Put(out, damage, 1);
    return out;
}

Cp932Input DecodeCp932Input(std::span<const std::uint8_t> data) {
    InputReader in(data);
    Cp932Input input;
    input.prefixMax = in.Byte();
    input.needleAt = in.Byte();
    input.needleLength = in.Byte();
    input.findFrom = in.Byte();
    input.text = in.Rest();
    return input;
}

std::vector<std::uint8_t> Encode(const Cp932Input& input) {
    std::vector<std::uint8_t> out{input.prefixMax, input.needleAt, input.needleLength, input.findFrom};
    Put(out, input.text);
    return out;
}

std::vector<std::uint8_t> EncodeNumberText(std::string_view text) {
    // The braces make one element of value 0, the even mode byte that selects the number text.
    std::vector<std::uint8_t> out{0};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

std::vector<std::uint8_t> EncodeFormat(std::string_view format, const std::vector<FormatArgInput>& args) {
    if (args.size() > FormatArgCount) throw std::length_error("at most four arguments");
    std::vector<std::uint8_t> out{1};
    std::uint8_t kinds = 0;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i].isText) kinds = static_cast<std::uint8_t>(kinds | 1u << i);
    // Bit i marks argument i as text and the count starts at bit 4: a text followed by a number
    // gives 0x21.
    out.push_back(static_cast<std::uint8_t>(kinds | args.size() << 4));
    // The reader takes four arguments before it looks at the count, so unused places are filled
    // with the number 0; without them the format would start too early.
    for (std::size_t i = 0; i < FormatArgCount; ++i) {
        FormatArgInput arg = i < args.size() ? args[i] : FormatArgInput{};
        if (arg.isText) {
            if (arg.text.size() > 255) throw std::length_error("a text of at most 255 bytes");
            Put(out, arg.text.size(), 1);
            out.insert(out.end(), arg.text.begin(), arg.text.end());
        } else {
            Put(out, static_cast<std::uint32_t>(arg.number), 4);
        }
    }
    out.insert(out.end(), format.begin(), format.end());
    return out;
}

}  // namespace kova::fuzz
