// The copies of a save taken before the first change of a run, beside it (their names are in
// save_siblings.h). A copy is written under a temporary name and renamed when whole, so a
// copy with the final name is never partial.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "storage/fault_plan.h"
#include "storage/file_access.h"
#include "storage/save_siblings.h"

namespace kova {

// Copies the open `file` (the save at `save`) whole; the path of the copy in `made`.
FileError MakeBackup(const std::filesystem::path& save, LockedFile& file, std::string_view stamp, FaultPlan* faults,
                     std::filesystem::path& made);

struct BackupCopy {
    BackupOrder order;  // from its name
    std::filesystem::path path;
};
// The save's copies beside it, newest first.
std::vector<BackupCopy> BackupCopiesOf(const std::filesystem::path& save);
std::vector<std::filesystem::path> BackupsOf(const std::filesystem::path& save);

// Removes all but the newest `keep` copies (at least one), `newest` counted first; a copy
// that cannot be removed stays, and so does every copy that is the same file as one `spared`.
void PruneBackups(const std::filesystem::path& save, int keep, const std::filesystem::path& newest = {},
                  const std::vector<std::filesystem::path>& spared = {});

}  // namespace kova
