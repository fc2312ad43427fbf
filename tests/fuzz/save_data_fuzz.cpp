// ScanSlots, ReadSlot and ReadFormation over a save made from the input, with a journal
// beside it when the input asks for one: what they return must be what the file holds once
// the journal is dealt with, and the journal must be applied exactly when it is valid.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "formats/save_data_file.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "storage/file_access.h"
#include "storage/little_endian.h"
#include "storage/save_journal.h"
#include "storage/save_siblings.h"

namespace {

using namespace kova;
using namespace kova::fuzz;

const std::filesystem::path& SavePath() {
    static const std::filesystem::path path = ScratchDir() / "save.lde";
    return path;
}

// Copies as much of `bytes` as the file holds from `offset`; the range that changed.
std::pair<std::uint64_t, std::uint64_t> Lay(std::vector<std::uint8_t>& image, std::uint64_t offset,
                                            std::span<const std::uint8_t> bytes) {
    if (offset >= image.size()) return {offset, offset};
    std::uint64_t count = std::min<std::uint64_t>(bytes.size(), image.size() - offset);
    std::copy_n(bytes.begin(), count, image.begin() + static_cast<std::ptrdiff_t>(offset));
    return {offset, offset + count};
}

// Sparse: only the ranges the input fills are written, the rest of the 2 MB stays a hole.
void WriteSparse(const std::filesystem::path& path, const std::vector<std::uint8_t>& image,
                 std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> ranges) {
    { std::ofstream truncate(path, std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(path, image.size());
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    for (auto [from, to] : ranges) {
        if (from == to) continue;
        file.seekp(static_cast<std::streamoff>(from));
        file.write(reinterpret_cast<const char*>(image.data() + from), static_cast<std::streamsize>(to - from));
    }
    KOVA_FUZZ_CHECK(file.good());
}

CharRecord RecordAt(const std::vector<std::uint8_t>& image, int slot) {
    CharRecord record;
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(SlotOffset(slot)), CharRecord::Size,
                record.bytes().begin());
    return record;
}

CharRecord Filled(std::uint8_t byte) {
    CharRecord record;
    record.bytes().fill(byte);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SaveInput input = DecodeSaveInput({data, size});
    const std::filesystem::path& save = SavePath();
    const std::filesystem::path journalPath = JournalPath(save);

    static std::vector<std::uint8_t> image;  // the file as it must be after the calls
    image.assign(input.FileLength(), 0);
    auto records = Lay(image, input.RecordsOffset(), input.records);
    auto formation = Lay(image, FormationOffset, input.formation);
    WriteSparse(save, image, {records, formation});

    const bool withJournal = input.flags & SaveInput::WithJournal;
    std::vector<std::uint8_t> journal(input.journal.begin(), input.journal.end());
    if (input.flags & SaveInput::SealJournal) {
        std::uint8_t sum[4];
        StoreLE32(sum, Checksum(journal));
        journal.insert(journal.end(), sum, sum + 4);
    }
    std::error_code ignored;
    if (withJournal)
        WriteFile(journalPath, journal);
    else
        std::filesystem::remove(journalPath, ignored);
    // A journal of this file as it is (its size, and every range holding the original or the
    // new bytes) puts its bytes back; any other is damaged and stays.
    std::optional<SaveJournal> decoded = withJournal ? DecodeJournal(journal) : std::nullopt;
    bool restores = decoded && decoded->saveSize == image.size();
    if (restores)
        for (const JournalRange& range : decoded->ranges)
            restores =
                restores &&
                RangeBelongs(range, std::span<const std::uint8_t>(image).subspan(range.offset, range.original.size()));
    // Slots the input wrote nothing into stay zeros: their expectations need no reading.
    std::vector<bool> touched(SlotCount, false);
    auto touch = [&](std::pair<std::uint64_t, std::uint64_t> range) {
        for (int slot = 0; slot < SlotCount; ++slot)
            if (range.first < SlotOffset(slot) + CharRecord::Size && SlotOffset(slot) < range.second)
                touched[static_cast<std::size_t>(slot)] = true;
    };
    touch(records);
    if (restores)
        for (const JournalRange& range : decoded->ranges) touch(Lay(image, range.offset, range.original));

    SaveRun run;
    run.makeBackups = false;
    std::vector<JournalNotice::Kind> notices;
    run.onJournal = [&](const JournalNotice& notice) {
        // The notice names the file itself (on Windows with the system's separators).
        KOVA_FUZZ_CHECK(notice.save == FileLocation(save) && notice.journal == JournalPath(FileLocation(save)));
        notices.push_back(notice.kind);
    };

    std::vector<SlotName> occupied{{-1, "unchanged"}};
    SlotFingerprints prints{};
    const bool wantPrints = !(input.flags & SaveInput::NoFingerprints);
    FileError scanned = ScanSlots(run, save, occupied, wantPrints ? &prints : nullptr);
    const CharRecord before = Filled(0xDD);
    CharRecord record = before;
    FileError read = ReadSlot(run, save, input.slot, record);
    FormationTable table{};
    FileError formationRead = ReadFormation(run, save, table);

    // The journal: applied and removed once, or reported damaged once and left alone.
    if (!withJournal) {
        KOVA_FUZZ_CHECK(notices.empty());
    } else if (restores) {
        KOVA_FUZZ_CHECK(notices == std::vector{JournalNotice::Kind::Restored});
        KOVA_FUZZ_CHECK(!std::filesystem::exists(journalPath));
    } else {
        KOVA_FUZZ_CHECK(notices == std::vector{JournalNotice::Kind::Damaged});
        KOVA_FUZZ_CHECK(ReadFile(journalPath) == journal);
    }
    // Reads never change the file; the recovery changes exactly the journal's ranges.
    static std::vector<std::uint8_t> fileBytes;
    ReadFileInto(save, fileBytes);
    KOVA_FUZZ_CHECK(fileBytes == image);

    if (image.size() < SaveDataMinSize) {
        KOVA_FUZZ_CHECK(scanned == FileError::TooShort);
        KOVA_FUZZ_CHECK(read == FileError::TooShort);
        KOVA_FUZZ_CHECK(formationRead == FileError::TooShort);
        KOVA_FUZZ_CHECK(record == before);
        return 0;
    }
    KOVA_FUZZ_CHECK(scanned == FileError::None);
    KOVA_FUZZ_CHECK(read == FileError::None);
    KOVA_FUZZ_CHECK(formationRead == FileError::None);

    static const SlotFingerprint zeroPrint = FingerprintOf(CharRecord{});
    std::vector<SlotName> expected;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::size_t at = static_cast<std::size_t>(slot);
        if (!touched[at]) {
            if (wantPrints) KOVA_FUZZ_CHECK(prints[at] == zeroPrint);
            continue;
        }
        CharRecord onDisk = RecordAt(image, slot);
        if (onDisk.IsOccupied()) expected.push_back({slot, onDisk.Name()});
        if (wantPrints) KOVA_FUZZ_CHECK(prints[at] == FingerprintOf(onDisk));
    }
    KOVA_FUZZ_CHECK(occupied == expected);
    for (const SlotName& entry : occupied) KOVA_FUZZ_CHECK(entry.name.size() <= char_field::Name.size);
    KOVA_FUZZ_CHECK(record == RecordAt(image, input.slot));
    for (int i = 0; i < FormationCount; ++i) {
        std::uint32_t word = LoadLE32(image.data() + FormationOffset + 4 * static_cast<std::size_t>(i));
        KOVA_FUZZ_CHECK(table[static_cast<std::size_t>(i)] == static_cast<std::int32_t>(word));
    }
    return 0;
}
