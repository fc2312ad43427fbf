// The game's item catalogue inside its executable: the file chosen, the table's offset, the
// seal over what changes items (and the catalogue's length), and the effect names of the last
// listing. The item page, the held items and the dialogs share one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/item_record.h"
#include "formats/item_table_file.h"
#include "storage/file_access.h"

namespace kova {

class ItemCatalogue {
public:
    const std::filesystem::path& Executable() const { return executable_; }
    void SetExecutable(const std::filesystem::path& path) { executable_ = path; }
    std::int64_t Offset() const { return offset_; }
    void SetOffset(std::int64_t offset) { offset_ = offset; }
    // Up at start; opened after its question.
    bool Sealed() const { return sealed_; }
    void SetSealed(bool sealed) { sealed_ = sealed; }
    // 272 records while sealed, 301 once the seal is open.
    int TableLength() const { return sealed_ ? SealedTableLength : UnsealedTableLength; }
    // The effect names for the item dialog's choice list, as the last listing sorted them.
    const std::vector<std::string>& Effects() const { return effects_; }
    void SetEffects(std::vector<std::string> effects) { effects_ = std::move(effects); }

    FileError List(ItemTableListing& listing) const;
    // Record `number`; false (buffer unchanged) when it cannot be read.
    bool ReadItem(int number, ItemRecord& buffer) const;

private:
    std::filesystem::path executable_;
    std::int64_t offset_ = ItemTableOffset(DefaultItemTableOffset);
    bool sealed_ = true;
    std::vector<std::string> effects_;
};

}  // namespace kova
