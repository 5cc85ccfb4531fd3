// Backup and restore of the local database: one .bak file made by the database's online backup,
// and beside it a folder holding a copy of the attachment folder. A restore puts both back and
// starts the program again for a fresh login.

#include "browser/BackupFiles.h"
#include "browser/MainCommands.h"
#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "login/Options.h"
#include "platform/DataFolder.h"
#include "platform/DateTime.h"
#include "platform/FileQueries.h"
#include "platform/Paths.h"
#include "platform/StagedFolder.h"
#include "platform/TextBytes.h"
#include "platform/TextPieces.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"
#include "toolkit/Questions.h"
#include "users/ReBackUp.h"

namespace {

constexpr const char* kBackupFilter = "*.bak|*.bak";
constexpr std::string_view kBackupExtension = ".bak";

std::string LiveAttachments(const TmainForm& form) {
    return platform::FileStorageFolder(form.DbPath);
}

// Where a backup keeps its copy of the attachments: the folder named like the chosen file
// without its extension, beside it, and FileStorage inside.
std::string BackupAttachments(const std::string& chosenName) {
    const std::string folder =
        platform::JoinPath(platform::FolderOf(chosenName), FileNameWithoutExt(chosenName));
    return platform::JoinPath(folder, platform::kFileStorageFolderName);
}

// The chosen name with ".bak" added unless it already ends so, in any letter case.
std::string WithBackupExtension(const std::string& name) {
    if (platform::EqualsNoCase(platform::FileExtension(name), kBackupExtension)) {
        return name;
    }
    return name + std::string(kBackupExtension);
}

// A backup of this program's data holds the user table and the index table; anything else (a
// file of another program, a damaged file) must not replace the live database.
bool IsProgramDatabase(const std::string& fileName) {
    if (!platform::FileExists(fileName)) {
        return false;
    }
    try {
        TSQLiteDatabase db = SqliteOpenDatabase(fileName);
        return SqliteTableExists(db, store::kUserTable) &&
               SqliteTableExists(db, store::kIndexTable);
    } catch (const ESQLiteException&) {
        return false;
    }
}

} // namespace

void TmainForm::N9Click(TObject* /*Sender*/) {
    SaveDialog1->SetFileName("ZepDatabase" + FormatDateTime("yyyymmddhhnnss", Now()));
    SaveDialog1->SetFilter(kBackupFilter);
    if (!SaveDialog1->Execute()) {
        return;
    }
    // The name is program text and reaches the file system converted, in one place; the box
    // shows both forms.
    const std::string chosen = SaveDialog1->FileName();
    ShowMessage(chosen + "--" + AnsiToUtf8IfNonAscii(chosen));
    if (chosen.empty()) {
        return;
    }
    const std::string backupFile = WithBackupExtension(chosen);
    if (platform::FileExists(backupFile) &&
        !toolkit::AskYesNo(this, "The file already exists, do you want to overwrite the old file?",
                           "Confirm overwrite")) {
        return;
    }

    auto wait = browser::ShowWaitWindow(browser::WaitOperation::Backup);
    // A backup that an ended program left half-written under this name is put in order first.
    // No attachment saved yet counts as none; an older backup under the same name is replaced
    // whole, database and attachments together.
    browser::RepairBackup(backupFile, BackupAttachments(chosen));
    if (!browser::WriteBackup(DbPath, LiveAttachments(*this), backupFile,
                              BackupAttachments(chosen))) {
        wait.reset();
        ShowMessage("Backup failed!");
        return;
    }
    const std::string when = FormatDateTime("c", Now());
    TIniFile ini(IniPath);
    login::WriteBackupDate(ini, when);
    StatusBar1->Panels()->Items(0)->SetText("The last backup time:" + when);
    wait.reset();
    ShowMessage("Backup successful!");
}

void TmainForm::N10Click(TObject* /*Sender*/) {
    if (!ConfirmAsAdministrator(this)) {
        return;
    }
    OpenDialog1->SetFileName("");
    OpenDialog1->SetFilter(kBackupFilter);
    OpenDialog1->SetOptions(ofHideReadOnly | ofFileMustExist);
    // A cancelled dialog leaves the name empty.
    OpenDialog1->Execute();
    const std::string chosen = OpenDialog1->FileName();
    if (chosen.empty()) {
        return;
    }
    if (!toolkit::AskYesNo(this, "Are you sure you want to restore the data?", "Confirm restore")) {
        return;
    }
    // Nothing live is touched until the backup is known to be whole.
    const std::string savedAttachments = BackupAttachments(chosen);
    const std::string liveAttachments = LiveAttachments(*this);
    browser::RepairBackup(chosen, savedAttachments);
    if (!IsProgramDatabase(chosen)) {
        toolkit::ShowErrorBox(this, "The file is not a backup of this program: " + chosen);
        return;
    }
    if (!platform::FolderExists(savedAttachments) ||
        platform::SameFileOrFolder(savedAttachments, liveAttachments)) {
        toolkit::ShowErrorBox(this, "The attachment folder of the backup is missing: " +
                                        savedAttachments);
        return;
    }

    auto wait = browser::ShowWaitWindow(browser::WaitOperation::Restore);
    platform::StagedFolder attachments(savedAttachments, liveAttachments);
    if (!browser::CopyWholeDatabase(chosen, DbPath)) {
        wait.reset();
        ShowMessage("Recovery failed!");
        return;
    }
    attachments.Commit();
    TIniFile ini(IniPath);
    login::WriteBackupDate(ini, "");
    wait.reset();
    ShowMessage("Recovery success, please login again.");
    // The close saves the list settings into the restored data, then starts the fresh copy.
    RestartAfterClose = true;
    Close();
}
