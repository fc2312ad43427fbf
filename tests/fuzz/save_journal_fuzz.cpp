// DecodeJournal on any bytes: what it accepts is a journal whose ranges lie within the save
// and which encodes back to the very same bytes. Built from parts, a journal survives the
// round trip exactly when its ranges lie within the save, and one damaged byte is refused.
#include <cstdint>
#include <vector>

#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "storage/little_endian.h"
#include "storage/save_journal.h"

namespace {

using namespace kova;
using namespace kova::fuzz;

void CheckAccepted(const SaveJournal& journal) {
    for (const JournalRange& range : journal.ranges) {
        KOVA_FUZZ_CHECK(range.offset <= journal.saveSize);
        KOVA_FUZZ_CHECK(range.original.size() <= journal.saveSize - range.offset);
        KOVA_FUZZ_CHECK(range.updated.size() == range.original.size());
    }
}

void Raw(std::uint8_t mode, std::span<const std::uint8_t> rest) {
    std::vector<std::uint8_t> bytes(rest.begin(), rest.end());
    if (mode & JournalInput::Seal) {
        std::uint8_t sum[4];
        StoreLE32(sum, Checksum(bytes));
        bytes.insert(bytes.end(), sum, sum + 4);
    }
    std::optional<SaveJournal> journal = DecodeJournal(bytes);
    if (!journal) return;
    CheckAccepted(*journal);
    KOVA_FUZZ_CHECK(EncodeJournal(*journal) == bytes);
}

void Built(InputReader& in) {
    SaveJournal journal;
    journal.saveSize = in.U64();
    bool within = true;
    for (int count = in.Byte() % 8, i = 0; i < count; ++i) {
        JournalRange range;
        range.offset = in.U64();
        std::span<const std::uint8_t> original = in.Bytes(in.Byte());
        range.original.assign(original.begin(), original.end());
        range.updated.assign(original.rbegin(), original.rend());
        within = within && range.offset <= journal.saveSize && range.original.size() <= journal.saveSize - range.offset;
        journal.ranges.push_back(std::move(range));
    }
    std::vector<std::uint8_t> bytes = EncodeJournal(journal);
    std::optional<SaveJournal> decoded = DecodeJournal(bytes);
    if (!within) {
        KOVA_FUZZ_CHECK(!decoded);
        return;
    }
    KOVA_FUZZ_CHECK(decoded && *decoded == journal);
    // The checksum catches any change of one byte, the checksum's own bytes included.
    std::size_t at = in.U16() % bytes.size();
    std::uint8_t mix = in.Byte();
    bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ (mix ? mix : 0x80));
    KOVA_FUZZ_CHECK(!DecodeJournal(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader in({data, size});
    std::uint8_t mode = in.Byte();
    if (mode & JournalInput::Build)
        Built(in);
    else
        Raw(mode, in.Rest());
    return 0;
}
