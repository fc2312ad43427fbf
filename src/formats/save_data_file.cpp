#include "formats/save_data_file.h"

#include <algorithm>
#include <stdexcept>

#include "formats/little_endian.h"

namespace kova {
namespace {

// Opens the save-data file and refuses one that cannot hold both tables.
FileError OpenSaveData(LockedFile& file, const std::filesystem::path& path, OpenMode mode) {
    if (FileError error = file.Open(path, mode); error != FileError::None) return error;
    if (file.Size() < SaveDataMinSize) {
        file.Close();
        return FileError::TooShort;
    }
    return FileError::None;
}

void RequireSlot(int slot) {
    if (!IsSlotNumber(slot)) throw std::out_of_range("slot number out of range");
}

}  // namespace

FileError ScanSlots(const std::filesystem::path& path, CharRecord& buffer, std::vector<SlotName>& occupied) {
    LockedFile file;
    if (FileError error = OpenSaveData(file, path, OpenMode::Read); error != FileError::None) return error;
    // Record after record through one buffer: a table-sized buffer costs more in fresh pages
    // than the reads it saves.
    std::vector<SlotName> result;
    CharRecord record;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (FileError error = file.ReadExact(SlotOffset(slot), record.span()); error != FileError::None) return error;
        if (record.IsOccupied()) result.push_back({slot, record.Name()});
    }
    file.Close();
    buffer = record;
    occupied = std::move(result);
    return FileError::None;
}

FileError ReadSlot(const std::filesystem::path& path, int slot, CharRecord& record) {
    RequireSlot(slot);
    LockedFile file;
    if (FileError error = OpenSaveData(file, path, OpenMode::Read); error != FileError::None) return error;
    CharRecord read;
    if (FileError error = file.ReadExact(SlotOffset(slot), read.span()); error != FileError::None) return error;
    record = read;
    return FileError::None;
}

FileError WriteSlot(const std::filesystem::path& path, int slot, CharRecord& record,
                    const std::function<void()>& beforeWrite) {
    RequireSlot(slot);
    LockedFile file;
    if (FileError error = OpenSaveData(file, path, OpenMode::ReadWrite); error != FileError::None) return error;
    if (beforeWrite) beforeWrite();
    return file.WriteExact(SlotOffset(slot), record.span());
}

FileError SwapSlots(const std::filesystem::path& path, int a, int b, CharRecord& scratch, CharRecord& swap) {
    RequireSlot(a);
    RequireSlot(b);
    LockedFile file;
    if (FileError error = OpenSaveData(file, path, OpenMode::ReadWrite); error != FileError::None) return error;
    CharRecord first, second;
    if (FileError error = file.ReadExact(SlotOffset(a), first.span()); error != FileError::None) return error;
    if (FileError error = file.ReadExact(SlotOffset(b), second.span()); error != FileError::None) return error;
    // Each place keeps its own slot number.
    std::int32_t slotA = first.SlotNo();
    first.SetSlotNo(second.SlotNo());
    second.SetSlotNo(slotA);
    scratch = first;
    swap = second;
    if (FileError error = file.WriteExact(SlotOffset(b), first.span()); error != FileError::None) return error;
    return file.WriteExact(SlotOffset(a), second.span());
}

FileError ReadFormation(const std::filesystem::path& path, FormationTable& table) {
    LockedFile file;
    if (FileError error = OpenSaveData(file, path, OpenMode::Read); error != FileError::None) return error;
    std::array<std::uint8_t, 4 * FormationCount> raw{};
    if (FileError error = file.ReadExact(FormationOffset, raw); error != FileError::None) return error;
    for (int i = 0; i < FormationCount; ++i) {
        std::size_t at = 4 * static_cast<std::size_t>(i);
        table[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(LoadLE32(raw.data() + at));
    }
    return FileError::None;
}

FileError WriteFormation(const std::filesystem::path& path, const FormationTable& table) {
    LockedFile file;
    if (FileError error = OpenSaveData(file, path, OpenMode::ReadWrite); error != FileError::None) return error;
    std::array<std::uint8_t, 4 * FormationCount> raw{};
    for (int i = 0; i < FormationCount; ++i) {
        StoreLE32(raw.data() + 4 * static_cast<std::size_t>(i),
                  static_cast<std::uint32_t>(table[static_cast<std::size_t>(i)]));
    }
    return file.WriteExact(FormationOffset, raw);
}

}  // namespace kova
