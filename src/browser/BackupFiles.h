#pragma once

// The files of a backup: the database copy "<name>.bak" and, beside it, the attachment copy
// "<name>/FileStorage". Both parts are replaced together: the database copy is written to
// "<name>.bak.part<pid>", the attachment copy to a marked staging folder (StagedFolder); once
// both are whole the database copy is renamed "<name>.bak.ready<pid>" (from then on the new
// backup counts), the attachment copy is swapped in, the database copy renamed last, and the
// mark taken out. A process ended anywhere on the way leaves what RepairBackup turns into the
// old backup or the new one.

#include <functional>
#include <string>

namespace browser {

// Copies one database file into another with the database's online backup; false when the
// copy did not complete (the target is then as it was).
bool CopyWholeDatabase(const std::string& from, const std::string& to);

// The points between the steps of WriteBackup, for tests that end the process there.
enum class BackupStep { DatabaseStaged, AttachmentsStaged, Ready, AttachmentsSwapped };
using BackupStepHook = std::function<void(BackupStep)>;

// Writes a backup of the database dbPath and the attachment folder liveAttachments (a missing
// one counts as empty) as backupFile and backupAttachments (program paths). False when the
// database could not be copied whole, or when anything but a folder (a file, a device) stands
// at the attachment copy's name or its folder's: the old backup then stays, and nothing is
// touched. Raises EInOutError when the attachments cannot be copied or swapped in; the old
// backup stays then too.
bool WriteBackup(const std::string& dbPath, const std::string& liveAttachments,
                 const std::string& backupFile, const std::string& backupAttachments,
                 const BackupStepHook& hook = {});

// Puts in order a backup that ended processes left half-written: the new backup whole when its
// database copy was whole (renamed ready) and its attachment copy is there, else the old one
// with the unfinished copies (and the database's journals of them) deleted. Leftovers of
// running processes are not touched.
void RepairBackup(const std::string& backupFile, const std::string& backupAttachments);

} // namespace browser
