// The one way a save-data file changes: all or nothing, with a copy of the save taken before
// the first change of a run. An update writes the original bytes of its ranges into a journal
// beside the save and flushes it, writes and flushes the save, then removes the journal; an
// open that finds a valid journal puts the original bytes back first. The save stays locked
// for the whole update.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "storage/fault_plan.h"
#include "storage/file_access.h"

namespace kova {

// What an open found beside the save, for the user to be told.
struct JournalNotice {
    enum class Kind {
        Restored,     // the save was put back as it was before an update that did not finish
        Damaged,      // the journal fails its check: left alone, not applied
        NotRestored,  // the journal is valid but could not be applied
    };
    Kind kind;
    std::filesystem::path save;
    std::filesystem::path journal;
};

// English, for kova-cli (the window words its own).
std::string JournalNoticeText(const JournalNotice& notice);

// "<save>.<stamp>.bak", the newest `SaveRun::backupsKept` of them kept.
std::string LocalBackupStamp();  // "YYYYMMDD-HHMMSS", local time

// The run's dealings with save-data files that outlive one operation: one per window run or
// kova-cli command.
struct SaveRun {
    bool makeBackups = true;
    int backupsKept = 10;
    std::function<std::string()> backupStamp = LocalBackupStamp;
    // Told of every journal an open finds; a damaged one once per run.
    std::function<void(const JournalNotice&)> onJournal;
    FaultPlan* faults = nullptr;  // tests
    // Copies that pruning leaves however old. A restore writes back only the tables of its copy,
    // so that copy alone still holds the rest of the save as it was then.
    std::vector<std::filesystem::path> sparedCopies;

    std::set<std::filesystem::path> backedUp;         // saves copied in this run
    std::set<std::filesystem::path> damagedReported;  // journals already reported
    std::filesystem::path lastBackup;                 // the copy the last backup made
};

// Whether a journal or a temporary of the editor stands beside the save.
bool NeedsRecovery(const std::filesystem::path& save);

// Before any operation on a save: applies a valid journal standing beside it, or reports a
// damaged one. NotRestored when a valid journal could not be applied (the save may hold part
// of an update and must not be read); a damaged journal does not stop a read.
FileError RecoverSave(SaveRun& run, const std::filesystem::path& save);

struct SaveWrite {
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> bytes;
};

// One all-or-nothing change of `save` (its FileLocation), open for writing (and locked) as `file`. On any
// failure the save is left as it was, or a valid journal stands that the next open applies.
// The ranges must lie within the file and not overlap.
FileError UpdateSave(SaveRun& run, const std::filesystem::path& save, LockedFile& file,
                     std::span<const SaveWrite> writes);

}  // namespace kova
