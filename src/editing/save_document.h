// The open save as a document: its path, the occupied slots and their names as last read,
// each slot's fingerprint as read or written (so that another program's change shows), and
// the run of journals and backups. Every read and write of the save's slots and formation by
// the windows goes through here; a new list ends in one notice, which the views follow.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/char_record.h"
#include "formats/save_data_file.h"
#include "storage/save_update.h"

namespace kova {

class SaveDocument {
public:
    // The save named and its list of occupied slots; empty before the first open.
    const std::filesystem::path& Path() const { return path_; }
    bool IsOpen() const { return !path_.empty(); }
    // The occupied slots and their names as the list was last read, CP932.
    const std::vector<SlotName>& Occupied() const { return occupied_; }
    std::optional<std::string> NameOfSlot(int slot) const;
    // Of the slot as last read or written here.
    SlotFingerprint FingerprintAsRead(int slot) const { return slotsAsRead_[static_cast<std::size_t>(slot)]; }
    // The journals found and the backups made in this run; tests put faults in it.
    SaveRun& Run() { return run_; }

    // Called after each new list, in the order of subscription.
    void Subscribe(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Called after a write of the formation. A slot's write and an exchange are followed by
    // the list's reread, whose notice the views follow: the table reads the save once.
    void SubscribeWrites(std::function<void()> listener) { writeListeners_.push_back(std::move(listener)); }
    void Detach() {
        listeners_.clear();
        writeListeners_.clear();
    }

    // Makes `path` the save and reads its list. A file that cannot be read leaves the save
    // open before, its list and its fingerprints as they were.
    FileError Open(const std::filesystem::path& path);
    // No save open; the run's journals and backups stay.
    void Close();
    // The list of the save open, read again.
    FileError Reread() { return Open(path_); }
    // On failure `record` keeps what it held.
    FileError ReadSlot(int slot, CharRecord& record);
    // Every occupied slot's record as the file holds it now, in slot order, from one open; the
    // list and the fingerprints as read stay (what the windows read them for is theirs).
    FileError ReadOccupiedRecords(std::vector<SlotRecord>& records);
    // With `expected`, a slot whose bytes on disk have another fingerprint is left alone
    // (ChangedOnDisk) and handed back in `onDisk`.
    FileError WriteSlot(int slot, const CharRecord& record, std::optional<SlotFingerprint> expected,
                        CharRecord* onDisk = nullptr);
    // Exchanges two slots, each keeping its first word; `nowInA` and `nowInB` receive what
    // they hold after it. With `guarded`, either slot changed since it was read stops it.
    FileError ExchangeSlots(int a, int b, bool guarded, CharRecord& nowInA, CharRecord& nowInB);
    FileError ReadFormation(FormationTable& table);
    // With `expected`, a table on disk that differs from it stops the write (ChangedOnDisk)
    // and is handed back in `onDisk`.
    FileError WriteFormation(const FormationTable& table, const FormationTable* expected, FormationTable* onDisk);

private:
    std::filesystem::path path_;
    std::vector<SlotName> occupied_;
    SlotFingerprints slotsAsRead_{};
    SaveRun run_;
    void Written();

    std::vector<std::function<void()>> listeners_;
    std::vector<std::function<void()>> writeListeners_;
};

}  // namespace kova
