#include "formats/save_backup.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>
#include <tuple>
#include <vector>

#include "formats/path_text.h"

namespace kova {
namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The stamp and the number within its second (1 for the first copy) of a copy's file name.
struct CopyOrder {
    std::string stamp;
    long number = 1;
    auto operator<=>(const CopyOrder&) const = default;
};

std::optional<CopyOrder> OrderOfName(std::string_view name, std::string_view saveName) {
    if (name.size() <= saveName.size() + 1 || name.substr(0, saveName.size()) != saveName || name[saveName.size()] != '.')
        return std::nullopt;
    std::string_view rest = name.substr(saveName.size() + 1);
    if (rest.size() < 4 || rest.substr(rest.size() - 4) != ".bak") return std::nullopt;
    rest.remove_suffix(4);
    if (rest.size() < 15 || !AllDigits(rest.substr(0, 8)) || rest[8] != '-' || !AllDigits(rest.substr(9, 6)))
        return std::nullopt;
    CopyOrder order{std::string(rest.substr(0, 15))};
    rest.remove_prefix(15);
    if (rest.empty()) return order;
    if (rest[0] != '-' || !AllDigits(rest.substr(1)) || rest.size() > 10) return std::nullopt;
    std::from_chars(rest.data() + 1, rest.data() + rest.size(), order.number);
    return order;
}

// The copies beside the save with their order, newest first.
std::vector<std::pair<CopyOrder, std::filesystem::path>> CopiesOf(const std::filesystem::path& save) {
    std::filesystem::path folder = save.parent_path();
    if (folder.empty()) folder = ".";
    const std::string saveName = PathToUtf8(save.filename());
    std::vector<std::pair<CopyOrder, std::filesystem::path>> copies;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = PathToUtf8(it->path().filename());
        std::error_code kindError;
        if (std::optional<CopyOrder> order = OrderOfName(name, saveName); order && it->is_regular_file(kindError))
            copies.emplace_back(std::move(*order), it->path());
    }
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return copies;
}

}  // namespace

std::filesystem::path TemporaryBackupPath(const std::filesystem::path& save) { return PathWithSuffix(save, ".kova-backup.tmp"); }

FileError MakeBackup(const std::filesystem::path& save, LockedFile& file, std::string_view stamp,
                     FaultPlan* faults, std::filesystem::path& made) {
    // Within one second the copies are numbered on from the highest, so that the newest is
    // never taken for an older one and pruned. The save is locked: no other run of the editor
    // names a copy of it meanwhile.
    long highest = 0;  // the unnumbered copy counts as 1
    for (const auto& [order, path] : CopiesOf(save))
        if (order.stamp == stamp) highest = std::max(highest, order.number);
    const std::string name = std::string(stamp) + (highest == 0 ? "" : "-" + std::to_string(highest + 1));
    const std::filesystem::path target = PathWithSuffix(save, "." + name + ".bak");
    auto copy = [&file](LockedFile& to) { return CopyTail(file, 0, to); };
    if (WriteWholeThenRename(TemporaryBackupPath(save), target, copy, faults) != FileError::None)
        return FileError::BackupFailed;
    if (FlushFolderOf(target, faults) != FileError::None) return FileError::BackupFailed;
    made = target;
    return FileError::None;
}

std::vector<std::filesystem::path> BackupsOf(const std::filesystem::path& save) {
    std::vector<std::filesystem::path> paths;
    for (auto& copy : CopiesOf(save)) paths.push_back(std::move(copy.second));
    return paths;
}

void PruneBackups(const std::filesystem::path& save, int keep, const std::filesystem::path& newest) {
    std::vector<std::filesystem::path> copies = BackupsOf(save);
    // The copy just made stays whatever its stamp says (a clock set back, a copy from another
    // time zone): it counts as the newest.
    if (auto it = std::find(copies.begin(), copies.end(), newest); it != copies.end()) {
        copies.erase(it);
        copies.insert(copies.begin(), newest);
    }
    std::error_code ignored;
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 1)); i < copies.size(); ++i)
        std::filesystem::remove(copies[i], ignored);
}

}  // namespace kova
