// The copies of a save taken before the first change of a run: "<save>.<stamp>.bak" beside
// it, where the stamp is "YYYYMMDD-HHMMSS" and, for a second copy within one second, "-2",
// "-3" ... after it. A copy is written under a temporary name and renamed when whole, so a
// copy with the final name is never partial.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "formats/fault_plan.h"
#include "formats/file_access.h"

namespace kova {

// Where a copy is written before it is renamed.
std::filesystem::path TemporaryBackupPath(const std::filesystem::path& save);

// Copies the open `file` (the save at `save`) whole; the path of the copy in `made`.
FileError MakeBackup(const std::filesystem::path& save, LockedFile& file, std::string_view stamp,
                     FaultPlan* faults, std::filesystem::path& made);

// The save's copies beside it, newest first.
std::vector<std::filesystem::path> BackupsOf(const std::filesystem::path& save);

// Removes all but the newest `keep` copies (at least one), `newest` counted first; a copy
// that cannot be removed stays.
void PruneBackups(const std::filesystem::path& save, int keep, const std::filesystem::path& newest = {});

}  // namespace kova
