/*
 * Names the files beside a save by adding suffixes to its path, and reads a backup's name back
 * into its stamp and number. BackupOrderOfName undoes BackupPath, so the two must change together.
 */
#include "storage/save_siblings.h"

#include <algorithm>
#include <charconv>

#include "storage/file_access.h"

namespace kova {
namespace {

// all_of is true for empty text, hence the separate test: a bare "-" after the stamp is no number.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::filesystem::path JournalPath(const std::filesystem::path& save) { return PathWithSuffix(save, ".kova-journal"); }

std::filesystem::path TemporaryJournalPath(const std::filesystem::path& save) {
    return PathWithSuffix(save, ".kova-journal.tmp");
}

std::filesystem::path TemporaryBackupPath(const std::filesystem::path& save) {
    return PathWithSuffix(save, ".kova-backup.tmp");
}

std::filesystem::path BackupPath(const std::filesystem::path& save, const BackupOrder& order) {
    const std::string number = order.number <= 1 ? "" : "-" + std::to_string(order.number);
    return PathWithSuffix(save, "." + order.stamp + number + ".bak");
}

std::optional<BackupOrder> BackupOrderOfName(std::string_view name, std::string_view saveName) {
    // The length test comes first: it keeps the index of the dot within the name.
    if (name.size() <= saveName.size() + 1 || name.substr(0, saveName.size()) != saveName ||
        name[saveName.size()] != '.')
        return std::nullopt;
    std::string_view rest = name.substr(saveName.size() + 1);
    if (rest.size() < 4 || rest.substr(rest.size() - 4) != ".bak") return std::nullopt;
    rest.remove_suffix(4);
    // Only the shape is checked, as in "20240102-030405", not whether the date exists.
    if (rest.size() < 15 || !AllDigits(rest.substr(0, 8)) || rest[8] != '-' || !AllDigits(rest.substr(9, 6)))
        return std::nullopt;
    BackupOrder order{std::string(rest.substr(0, 15))};
    rest.remove_prefix(15);
    if (rest.empty()) return order;
    // Ten characters are the dash and at most nine digits, which fit even a 32-bit long, so
    // from_chars cannot overflow.
    if (rest[0] != '-' || !AllDigits(rest.substr(1)) || rest.size() > 10) return std::nullopt;
    std::from_chars(rest.data() + 1, rest.data() + rest.size(), order.number);
    return order;
}

}  // namespace kova
