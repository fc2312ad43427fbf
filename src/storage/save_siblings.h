// The files the editor keeps beside a save, all named here: the journal of an update, the
// temporaries that become the journal and a backup copy, and the backup copies themselves,
// "<save>.<stamp>.bak" with the stamp "YYYYMMDD-HHMMSS" and, for a second copy within one
// second, "-2", "-3" ... after it.
#pragma once

#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

// "<save>.kova-journal"
std::filesystem::path JournalPath(const std::filesystem::path& save);
// "<save>.kova-journal.tmp": the journal while it is written.
std::filesystem::path TemporaryJournalPath(const std::filesystem::path& save);
// "<save>.kova-backup.tmp": a backup copy while it is written.
std::filesystem::path TemporaryBackupPath(const std::filesystem::path& save);

// Where a backup copy stands in the order of the save's copies: its stamp and its number
// within that second (1 for the first copy).
struct BackupOrder {
    std::string stamp;
    long number = 1;
    auto operator<=>(const BackupOrder&) const = default;
};
// "<save>.<stamp>.bak", or "<save>.<stamp>-<number>.bak" from the second copy on.
std::filesystem::path BackupPath(const std::filesystem::path& save, const BackupOrder& order);
// The order of a file named `name` when it is a backup copy of the save named `saveName`.
std::optional<BackupOrder> BackupOrderOfName(std::string_view name, std::string_view saveName);

}  // namespace kova
