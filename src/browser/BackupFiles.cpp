#include "browser/BackupFiles.h"

#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/Leftovers.h"
#include "platform/Paths.h"
#include "platform/StagedFolder.h"
#include "store/SQLiteDatabase.h"

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace browser {

namespace {

// The online backup's result when the whole database was copied.
constexpr int kBackupDone = 101;
constexpr std::string_view kPartMarker = ".part";
constexpr std::string_view kReadyMarker = ".ready";

std::string Marked(const std::string& backupFile, std::string_view marker, long pid) {
    return backupFile + std::string(marker) + std::to_string(pid);
}

fs::path NativeOrRaise(const std::string& path) {
    std::optional<fs::path> native = platform::NativePath(path);
    if (!native || native->empty()) {
        throw EInOutError("Invalid filename");
    }
    return *native;
}

void Reach(const BackupStepHook& hook, BackupStep step) {
    if (hook) {
        hook(step);
    }
}

// Deletes the staged database copy unless it was handed on.
class StagedDatabase {
public:
    explicit StagedDatabase(std::string path) : m_path(std::move(path)) {
        platform::RemoveFile(m_path);
    }
    ~StagedDatabase() {
        if (!m_path.empty()) {
            platform::RemoveFile(m_path);
        }
    }
    StagedDatabase(const StagedDatabase&) = delete;
    StagedDatabase& operator=(const StagedDatabase&) = delete;

    const std::string& Path() const { return m_path; }
    // Renames the copy; from then on it is no longer this object's to delete.
    bool MoveTo(const std::string& to) {
        if (!platform::RenameFileReplacing(m_path, to)) {
            return false;
        }
        m_path.clear();
        return true;
    }

private:
    std::string m_path;
};

} // namespace

bool CopyWholeDatabase(const std::string& from, const std::string& to) {
    TSQLiteDatabase source = SqliteOpenDatabase(from);
    TSQLiteDatabase target = SqliteOpenDatabase(to);
    return SqliteBackupDatabase(source, target) == kBackupDone;
}

bool WriteBackup(const std::string& dbPath, const std::string& liveAttachments,
                 const std::string& backupFile, const std::string& backupAttachments,
                 const BackupStepHook& hook) {
    const long pid = ::getpid();
    StagedDatabase database(Marked(backupFile, kPartMarker, pid));
    if (!CopyWholeDatabase(dbPath, database.Path())) {
        return false;
    }
    Reach(hook, BackupStep::DatabaseStaged);
    platform::StagedFolder attachments(liveAttachments, backupAttachments,
                                       platform::StagedFolder::MissingSource::Empty);
    Reach(hook, BackupStep::AttachmentsStaged);
    const std::string ready = Marked(backupFile, kReadyMarker, pid);
    if (!database.MoveTo(ready)) {
        throw EInOutError("Cannot write " + backupFile);
    }
    Reach(hook, BackupStep::Ready);
    try {
        attachments.Commit();
    } catch (...) {
        // The old attachment copy is back: so must the old database copy be.
        platform::RemoveFile(ready);
        throw;
    }
    Reach(hook, BackupStep::AttachmentsSwapped);
    if (!platform::RenameFileReplacing(ready, backupFile)) {
        throw EInOutError("Cannot write " + backupFile);
    }
    return true;
}

void RepairBackup(const std::string& backupFile, const std::string& backupAttachments) {
    const fs::path file = NativeOrRaise(backupFile);
    const fs::path attachments = NativeOrRaise(backupAttachments);
    const std::string fileName = file.filename().string();
    // The process that left `name` as "<base><marker><pid>", when it has ended.
    const auto endedOwner = [](const std::string& name, const std::string& base,
                               std::string_view marker) -> std::optional<long> {
        const std::optional<long> pid = platform::LeftoverOwner(name, marker);
        if (!pid || name != base + std::string(marker) + std::to_string(*pid) ||
            !platform::ProcessIsGone(*pid)) {
            return std::nullopt;
        }
        return pid;
    };
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (const std::optional<long> pid = endedOwner(name, fileName, kPartMarker)) {
            fs::remove(entry.path(), ec);
            platform::StagedFolder::DropCopy(attachments, *pid);
        } else if (const std::optional<long> ready = endedOwner(name, fileName, kReadyMarker)) {
            // Both copies were whole: finish what the ended process began.
            platform::StagedFolder::CompleteSwap(attachments, *ready);
            fs::rename(entry.path(), file, ec);
            if (ec) {
                throw EInOutError("Cannot write " + backupFile);
            }
        }
    }
    // An attachment copy whose database copy is gone already: dropped.
    const std::string folderName = attachments.filename().string();
    for (const fs::directory_entry& entry : fs::directory_iterator(attachments.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        const std::optional<long> pid = endedOwner(name, folderName, ".staging-");
        if (pid && !fs::exists(Marked(file.string(), kReadyMarker, *pid))) {
            platform::StagedFolder::DropCopy(attachments, *pid);
        }
    }
}

} // namespace browser
