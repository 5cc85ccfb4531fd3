#include "browser/BackupFiles.h"

#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/Leftovers.h"
#include "platform/Paths.h"
#include "platform/StagedFolder.h"
#include "store/SQLiteDatabase.h"

#include <filesystem>
#include <optional>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace browser {

namespace {

// The online backup's result when the whole database was copied.
constexpr int kBackupDone = 101;

fs::path NativeOrRaise(const std::string& path) {
    std::optional<fs::path> native = platform::NativePath(path);
    if (!native || native->empty()) {
        throw EInOutError("Invalid filename");
    }
    return *native;
}

// The attachment copy goes to "<name>/FileStorage": whatever stands at either name that is not
// a folder (a file, a device) is the user's, and the backup does not replace it.
bool AttachmentCopyPlaceIsFree(const fs::path& attachments) {
    for (const fs::path& path : {attachments.parent_path(), attachments}) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(path, ec)) && !fs::is_directory(fs::status(path, ec))) {
            return false;
        }
    }
    return true;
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
    if (!AttachmentCopyPlaceIsFree(NativeOrRaise(backupAttachments))) {
        return false;
    }
    const long pid = ::getpid();
    StagedDatabase database(platform::kPartialCopy.For(backupFile, pid));
    if (!CopyWholeDatabase(dbPath, database.Path())) {
        return false;
    }
    Reach(hook, BackupStep::DatabaseStaged);
    platform::StagedFolder attachments(liveAttachments, backupAttachments,
                                       platform::StagedFolder::MissingSource::Empty);
    Reach(hook, BackupStep::AttachmentsStaged);
    const std::string ready = platform::kReadyCopy.For(backupFile, pid);
    if (!database.MoveTo(ready)) {
        throw EInOutError("Cannot write " + backupFile);
    }
    Reach(hook, BackupStep::Ready);
    try {
        attachments.Swap();
    } catch (...) {
        // The old attachment copy is back: so must the old database copy be.
        platform::RemoveFile(ready);
        throw;
    }
    Reach(hook, BackupStep::AttachmentsSwapped);
    if (!platform::RenameFileReplacing(ready, backupFile)) {
        throw EInOutError("Cannot write " + backupFile);
    }
    // Until here the mark in the attachment copy tells a repair that the ready copy is its own.
    attachments.Unmark();
    return true;
}

void RepairBackup(const std::string& backupFile, const std::string& backupAttachments) {
    const fs::path file = NativeOrRaise(backupFile);
    const fs::path attachments = NativeOrRaise(backupAttachments);
    const std::vector<long> folderWork = platform::StagedFolder::EndedWork(attachments);
    std::set<long> ended(folderWork.begin(), folderWork.end());
    const std::string fileName = file.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const platform::WorkName& kind :
             {platform::kPartialCopy, platform::kPartialCopyJournal, platform::kReadyCopy}) {
            if (const std::optional<long> pid = kind.EndedOwner(name, fileName)) {
                ended.insert(*pid);
            }
        }
    }
    for (const long pid : ended) {
        const fs::path ready = platform::kReadyCopy.Beside(file, pid);
        if (fs::is_regular_file(fs::symlink_status(ready, ec))) {
            if (platform::StagedFolder::HasCopy(attachments, pid)) {
                // Both copies were whole: finish what the ended process began.
                platform::StagedFolder::CompleteSwap(attachments, pid);
                fs::rename(ready, file, ec);
                if (ec) {
                    throw EInOutError("Cannot write " + backupFile);
                }
            } else {
                // Without its attachment copy the database copy does not count.
                fs::remove(ready, ec);
            }
        }
        fs::remove(platform::kPartialCopyJournal.Beside(file, pid), ec);
        fs::remove(platform::kPartialCopy.Beside(file, pid), ec);
        platform::StagedFolder::Tidy(attachments, pid);
    }
}

} // namespace browser
