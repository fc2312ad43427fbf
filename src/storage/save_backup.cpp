#include "storage/save_backup.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "storage/save_siblings.h"
#include "text/path_text.h"

namespace kova {

std::vector<BackupCopy> BackupCopiesOf(const std::filesystem::path& save) {
    std::filesystem::path folder = save.parent_path();
    if (folder.empty()) folder = ".";
    const std::string saveName = PathToUtf8(save.filename());
    std::vector<BackupCopy> copies;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = PathToUtf8(it->path().filename());
        std::error_code kindError;
        if (std::optional<BackupOrder> order = BackupOrderOfName(name, saveName);
            order && it->is_regular_file(kindError))
            copies.push_back({std::move(*order), it->path()});
    }
    std::sort(copies.begin(), copies.end(), [](const BackupCopy& a, const BackupCopy& b) { return a.order > b.order; });
    return copies;
}

FileError MakeBackup(const std::filesystem::path& save, LockedFile& file, std::string_view stamp, FaultPlan* faults,
                     std::filesystem::path& made) {
    // Within one second the copies are numbered on from the highest, so that the newest is
    // never taken for an older one and pruned. The save is locked: no other run of the editor
    // names a copy of it meanwhile.
    long highest = 0;  // the unnumbered copy counts as 1
    for (const BackupCopy& copy : BackupCopiesOf(save))
        if (copy.order.stamp == stamp) highest = std::max(highest, copy.order.number);
    const std::filesystem::path target = BackupPath(save, {std::string(stamp), highest + 1});
    auto copy = [&file](LockedFile& to) { return CopyTail(file, 0, to); };
    if (WriteWholeThenRename(TemporaryBackupPath(save), target, copy, faults) != FileError::None)
        return FileError::BackupFailed;
    if (FlushFolderOf(target, faults) != FileError::None) return FileError::BackupFailed;
    made = target;
    return FileError::None;
}

std::vector<std::filesystem::path> BackupsOf(const std::filesystem::path& save) {
    std::vector<std::filesystem::path> paths;
    for (BackupCopy& copy : BackupCopiesOf(save)) paths.push_back(std::move(copy.path));
    return paths;
}

void PruneBackups(const std::filesystem::path& save, int keep, const std::filesystem::path& newest,
                  const std::vector<std::filesystem::path>& spared) {
    std::vector<std::filesystem::path> copies = BackupsOf(save);
    // The copy just made stays whatever its stamp says (a clock set back, a copy from another
    // time zone): it counts as the newest.
    if (auto it = std::find(copies.begin(), copies.end(), newest); it != copies.end()) {
        copies.erase(it);
        copies.insert(copies.begin(), newest);
    }
    // By the file, not the name: the same copy may be named through another folder or a link.
    auto isSpared = [&spared](const std::filesystem::path& copy) {
        return std::any_of(spared.begin(), spared.end(), [&copy](const std::filesystem::path& other) {
            std::error_code error;
            return std::filesystem::equivalent(copy, other, error) && !error;
        });
    };
    std::error_code ignored;
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 1)); i < copies.size(); ++i)
        if (!isSpared(copies[i])) std::filesystem::remove(copies[i], ignored);
}

}  // namespace kova
