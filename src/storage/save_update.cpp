#include "storage/save_update.h"

#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

#include "storage/save_backup.h"
#include "storage/save_journal.h"
#include "storage/save_siblings.h"
#include "text/format_text.h"
#include "text/path_text.h"

namespace kova {
namespace {

// One update's journal is a few records; anything far larger is not one of ours.
constexpr std::uint64_t kJournalMaxSize = 16u << 20;

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

void Tell(SaveRun& run, JournalNotice::Kind kind, const std::filesystem::path& save) {
    if (kind == JournalNotice::Kind::Damaged && !run.damagedReported.insert(JournalPath(save)).second) return;
    if (run.onJournal) run.onJournal({kind, save, JournalPath(save)});
}

// The journal, when it is whole and belongs to the save as it is now: of its size, and every
// range holding the original or the new bytes. A journal of another save, or one left while
// the game has since written the file again, is not applied.
std::optional<SaveJournal> ReadJournal(const std::filesystem::path& path, LockedFile& save) {
    LockedFile file;
    if (file.Open(path, OpenMode::Read) != FileError::None || file.Size() > kJournalMaxSize) return std::nullopt;
    std::vector<std::uint8_t> bytes(file.Size());
    if (file.ReadExact(0, bytes) != FileError::None) return std::nullopt;
    std::optional<SaveJournal> journal = DecodeJournal(bytes);
    if (!journal || journal->saveSize != save.Size()) return std::nullopt;
    std::vector<std::uint8_t> onDisk;
    for (const JournalRange& range : journal->ranges) {
        onDisk.resize(range.original.size());
        if (save.ReadExact(range.offset, onDisk) != FileError::None || !RangeBelongs(range, onDisk))
            return std::nullopt;
    }
    return journal;
}

// Puts the journal's original bytes back and flushes them.
FileError PutBack(LockedFile& file, const SaveJournal& journal) {
    for (const JournalRange& range : journal.ranges)
        if (FileError error = file.WriteExact(range.offset, range.original); error != FileError::None) return error;
    return file.Flush();
}

// The journal is gone for good once its folder is flushed.
FileError RemoveJournal(const std::filesystem::path& save, FaultPlan* faults) {
    if (FileError error = RemoveFile(JournalPath(save), faults); error != FileError::None) return error;
    return FlushFolderOf(save, faults);
}

// Written whole under a temporary name, then renamed: a journal under its own name is never
// partial, so a check that fails means damage, not an update that ended early.
FileError WriteJournal(const std::filesystem::path& save, const SaveJournal& journal, FaultPlan* faults) {
    const std::vector<std::uint8_t> bytes = EncodeJournal(journal);
    FileError error = WriteWholeThenRename(
        TemporaryJournalPath(save), JournalPath(save),
        [&](LockedFile& file) { return file.WriteExact(0, bytes, true); }, faults);
    if (error != FileError::None) return error;
    if (error = FlushFolderOf(save, faults); error != FileError::None) {
        std::error_code ignored;
        std::filesystem::remove(JournalPath(save), ignored);  // the save is untouched yet
        return error;
    }
    return FileError::None;
}

// After a failed write or commit: the save as it was, and no journal. Should this fail as
// well, the journal stays for the next open.
void RollBack(const std::filesystem::path& save, LockedFile& file, const SaveJournal& journal, FaultPlan* faults) {
    if (PutBack(file, journal) != FileError::None) return;
    if (Exists(JournalPath(save))) RemoveJournal(save, faults);
}

FileError MakeBackupOnce(SaveRun& run, const std::filesystem::path& save, LockedFile& file) {
    // `save` is the FileLocation: one name for the file whatever it was opened by.
    if (!run.makeBackups || run.backedUp.contains(save)) return FileError::None;
    std::filesystem::path made;
    if (FileError failed = MakeBackup(save, file, run.backupStamp(), run.faults, made); failed != FileError::None)
        return failed;
    run.backedUp.insert(save);
    run.lastBackup = made;
    PruneBackups(save, run.backupsKept, made, run.sparedCopies);
    return FileError::None;
}

}  // namespace

std::string JournalNoticeText(const JournalNotice& notice) {
    switch (notice.kind) {
        case JournalNotice::Kind::Restored:
            return "An update of " + PathToUtf8(notice.save) +
                   " had not finished; the file was restored as it was before it, from " + PathToUtf8(notice.journal) +
                   ".";
        case JournalNotice::Kind::Damaged:
            return "The rollback journal " + PathToUtf8(notice.journal) +
                   " is damaged or does not belong to the file as it is now, and was not applied; nothing will be "
                   "written to " +
                   PathToUtf8(notice.save) + " while it stands.";
        case JournalNotice::Kind::NotRestored:
            return "An update of " + PathToUtf8(notice.save) +
                   " had not finished and the file could not be restored from " + PathToUtf8(notice.journal) +
                   "; it is not read until it can be.";
    }
    return {};
}

std::string LocalBackupStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool NeedsRecovery(const std::filesystem::path& save) {
    return Exists(JournalPath(save)) || Exists(TemporaryJournalPath(save)) || Exists(TemporaryBackupPath(save));
}

FileError RecoverSave(SaveRun& run, const std::filesystem::path& save) {
    const std::filesystem::path journalPath = JournalPath(save);
    const std::filesystem::path leftovers[] = {TemporaryJournalPath(save), TemporaryBackupPath(save)};
    if (save.empty() || !NeedsRecovery(save)) return FileError::None;
    std::optional<JournalNotice::Kind> outcome;
    {
        LockedFile file;
        // The lock first: a journal of an update under way in another run is not ours to touch.
        if (FileError error = file.Open(save, OpenMode::ReadWrite); error != FileError::None) {
            if (!Exists(journalPath)) return FileError::None;  // temporaries alone do not stop a read
            // A save that cannot be opened for writing but can be read still must not be read.
            if (error == FileError::AccessDenied) {
                Tell(run, JournalNotice::Kind::NotRestored, save);
                return FileError::NotRestored;
            }
            return error;
        }
        // Temporaries of a run that ended before their rename: that update never touched the save.
        std::error_code ignored;
        for (const std::filesystem::path& leftover : leftovers) std::filesystem::remove(leftover, ignored);
        if (!Exists(journalPath)) return FileError::None;  // or one that finished meanwhile
        std::optional<SaveJournal> journal = ReadJournal(journalPath, file);
        if (!journal) {
            outcome = JournalNotice::Kind::Damaged;
        } else {
            file.SetFaultPlan(run.faults);
            bool restored =
                PutBack(file, *journal) == FileError::None && RemoveJournal(save, run.faults) == FileError::None;
            outcome = restored ? JournalNotice::Kind::Restored : JournalNotice::Kind::NotRestored;
        }
    }
    Tell(run, *outcome, save);
    return *outcome == JournalNotice::Kind::NotRestored ? FileError::NotRestored : FileError::None;
}

FileError UpdateSave(SaveRun& run, const std::filesystem::path& save, LockedFile& file,
                     std::span<const SaveWrite> writes) {
    // The open applied any valid journal; one that still stands is damaged and not ours to replace.
    if (Exists(JournalPath(save))) return FileError::JournalDamaged;
    SaveJournal journal{file.Size(), {}};
    for (const SaveWrite& write : writes) {
        if (write.offset > file.Size() || file.Size() - write.offset < write.bytes.size()) return FileError::TooShort;
        JournalRange range{write.offset, std::vector<std::uint8_t>(write.bytes.size()),
                           std::vector<std::uint8_t>(write.bytes.begin(), write.bytes.end())};
        if (FileError error = file.ReadExact(write.offset, range.original); error != FileError::None) return error;
        journal.ranges.push_back(std::move(range));
    }
    if (FileError error = MakeBackupOnce(run, save, file); error != FileError::None) return error;
    if (FileError error = WriteJournal(save, journal, run.faults); error != FileError::None) return error;

    file.SetFaultPlan(run.faults);
    FileError error = FileError::None;
    for (const SaveWrite& write : writes) {
        error = file.WriteExact(write.offset, write.bytes);
        if (error != FileError::None) break;
    }
    if (error == FileError::None) error = file.Flush();
    // The removal of the journal is the commit; until it is on the disk the update may still
    // be undone.
    if (error == FileError::None) error = RemoveJournal(save, run.faults);
    if (error != FileError::None) RollBack(save, file, journal, run.faults);
    file.SetFaultPlan(nullptr);
    return error;
}

}  // namespace kova
