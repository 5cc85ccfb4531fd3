#include "login/Options.h"
#include "platform/Paths.h"
#include "windows/MainCommandsFixture.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace windowstest {
namespace {

namespace fs = std::filesystem;

class BackupTest : public MainCommandsFixture {
protected:
    BackupTest() {
        reg = MakeRegister("Bak", 3, 4);
        Open(reg.table);
        fs::create_directories(SaveFolder());
    }

    fs::path SaveFolder() const { return Root() / "save"; }
    fs::path LiveAttachments() const { return fs::path(DataDir()) / "FileStorage"; }
    static void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Back up under `typed` (as typed into the save dialog), answering the boxes; `overwrite`
    // is the answer to the overwrite question when one is expected.
    void BackUp(const std::string& typed, std::optional<int> overwrite = std::nullopt) {
        env.prompter.ExpectSaveFile(typed);
        env.prompter.ExpectBox(typed + "--" + typed);
        if (overwrite) {
            env.prompter.ExpectBox(
                "The file already exists, do you want to overwrite the old file?", *overwrite);
        }
        if (overwrite.value_or(IDYES) == IDYES) {
            env.prompter.ExpectBox("Backup successful!");
        }
        kit::Choose(*main->N9);
        env.prompter.Verify();
    }

    fixtures::Register reg;
};

TEST_F(BackupTest, BackupWritesTheDatabaseTheAttachmentsTheDateAndTheStatusBar) {
    WriteFile(LiveAttachments() / "Bak_database" / "a.txt", "first");
    const std::string typed = (SaveFolder() / "monthly").string();
    BackUp(typed);

    const kit::ShownFileDialog& dialog = env.prompter.FileDialogs().at(0);
    EXPECT_TRUE(dialog.request.save);
    EXPECT_EQ("*.bak|*.bak", dialog.request.filter);
    EXPECT_EQ("ZepDatabase" + FormatDateTime("yyyymmddhhnnss", Now()), dialog.request.fileName);
    TSQLiteDatabase backup = SqliteOpenDatabase(typed + ".bak");
    EXPECT_EQ(
        4,
        SqliteQueryTable(backup, "SELECT * FROM " + store::RecordsTableName(reg.table)).RowCount());
    EXPECT_EQ("first",
              ReadFile(SaveFolder() / "monthly" / "FileStorage" / "Bak_database" / "a.txt"));
    const std::string when = FormatDateTime("c", Now());
    EXPECT_EQ(when, ReadOption(login::kBackupDateKey));
    EXPECT_EQ("The last backup time:" + when, main->StatusBar1->Panels()->Items(0)->Text());
}

TEST_F(BackupTest, WithoutAttachmentsTheBackupStillSucceedsWithAnEmptyCopy) {
    BackUp((SaveFolder() / "first").string());
    EXPECT_TRUE(fs::is_directory(SaveFolder() / "first" / "FileStorage"));
    EXPECT_TRUE(fs::is_empty(SaveFolder() / "first" / "FileStorage"));
}

TEST_F(BackupTest, OverwritingAsksFirstAndReplacesTheOldAttachmentCopy) {
    WriteFile(LiveAttachments() / "old.txt", "old");
    const std::string typed = (SaveFolder() / "monthly.BAK").string();
    BackUp(typed);
    EXPECT_TRUE(fs::exists(SaveFolder() / "monthly.BAK")) << "no second extension";
    EXPECT_FALSE(fs::exists(SaveFolder() / "monthly.BAK.bak"));

    fs::remove(LiveAttachments() / "old.txt");
    WriteFile(LiveAttachments() / "new.txt", "new");
    kit::TickRow(*main->ListView1, 0);
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
    kit::Choose(*main->N3);

    BackUp(typed, IDNO);
    EXPECT_TRUE(fs::exists(SaveFolder() / "monthly" / "FileStorage" / "old.txt"));
    BackUp(typed, IDYES);
    EXPECT_FALSE(fs::exists(SaveFolder() / "monthly" / "FileStorage" / "old.txt"));
    EXPECT_EQ("new", ReadFile(SaveFolder() / "monthly" / "FileStorage" / "new.txt"));
    TSQLiteDatabase backup = SqliteOpenDatabase(typed);
    EXPECT_EQ(
        3,
        SqliteQueryTable(backup, "SELECT * FROM " + store::RecordsTableName(reg.table)).RowCount());
}

TEST_F(BackupTest, ACancelledSaveDialogDoesNothing) {
    env.prompter.ExpectFileDialogCancelled();
    kit::Choose(*main->N9);
    EXPECT_EQ("(missing)", ReadOption(login::kBackupDateKey));
}

TEST_F(BackupTest, AnythingButAFolderAtTheAttachmentCopysNamesStopsTheBackupUntouched) {
    WriteFile(LiveAttachments() / "a.txt", "live");
    const struct {
        const char* name;
        fs::path typed;
        fs::path standing;
        bool device;
    } cases[] = {
        {"a file at the folder's name", SaveFolder() / "monthly", SaveFolder() / "monthly", false},
        {"a file at the copy's name", SaveFolder() / "weekly",
         SaveFolder() / "weekly" / "FileStorage", false},
        {"a device at the folder's name", SaveFolder() / "daily", SaveFolder() / "daily", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.device) {
            ASSERT_EQ(0, ::mkfifo(c.standing.c_str(), 0600));
        } else {
            WriteFile(c.standing, "mine");
        }
        const std::string typed = c.typed.string();
        env.prompter.ExpectSaveFile(typed);
        env.prompter.ExpectBox(typed + "--" + typed);
        env.prompter.ExpectBox("Backup failed!");
        kit::Choose(*main->N9);
        env.prompter.Verify();

        if (c.device) {
            EXPECT_TRUE(fs::is_fifo(c.standing));
        } else {
            EXPECT_EQ("mine", ReadFile(c.standing));
        }
        EXPECT_FALSE(fs::exists(typed + ".bak"));
        EXPECT_EQ("(missing)", ReadOption(login::kBackupDateKey));
    }
    EXPECT_EQ(3, std::distance(fs::directory_iterator(SaveFolder()), {})) << "nothing more";
}

class RestoreTest : public BackupTest {
protected:
    // A backup of the register as it is now, with one attachment; then the live data moves on.
    std::string BackUpThenChange() {
        WriteFile(LiveAttachments() / "Bak_database" / "kept.txt", "backed up");
        const std::string typed = (SaveFolder() / "saved").string();
        BackUp(typed);
        fixtures::AddGeneratedRecords(Sink(), reg, 3, Date());
        WriteFile(LiveAttachments() / "Bak_database" / "later.txt", "later");
        return typed + ".bak";
    }
    void AskToRestore(const std::string& file) {
        ExpectAdministratorConfirmation();
        env.prompter.ExpectOpenFile(file);
        env.prompter.ExpectBox("Are you sure you want to restore the data?", IDYES);
    }
    std::size_t LiveRecords() { return StoredIds(reg).size(); }
};

TEST_F(RestoreTest, RestorePutsBackDataAndAttachmentsThenRestartsAfterTheCloseWrites) {
    const std::string file = BackUpThenChange();
    ASSERT_EQ(7u, LiveRecords());
    kit::Click(*main->CheckBox4);

    std::vector<std::string> settingsAtStart;
    {
        const kit::ProgramStarts starts(true, [&](const kit::StartedProgram& start) {
            settingsAtStart.push_back(start.program + (start.args.empty() ? "" : " args") +
                                      " SLast=" + ReadOption(login::kLastRecordsKey));
        });
        AskToRestore(file);
        env.prompter.ExpectBox("Recovery success, please login again.");
        env.exits.Expect(0, [&] { kit::Choose(*main->N10); });
    }

    EXPECT_EQ(4u, LiveRecords());
    EXPECT_EQ("backed up", ReadFile(LiveAttachments() / "Bak_database" / "kept.txt"));
    EXPECT_FALSE(fs::exists(LiveAttachments() / "Bak_database" / "later.txt"));
    EXPECT_EQ("", ReadOption(login::kBackupDateKey));
    // The fresh copy starts once, without arguments, after the close wrote the list settings.
    EXPECT_EQ(std::vector<std::string>{platform::SiblingProgram("quarndex.exe") + " SLast=1"},
              settingsAtStart);
    const kit::ShownFileDialog& dialog = env.prompter.FileDialogs().back();
    EXPECT_FALSE(dialog.request.save);
    EXPECT_EQ(ofHideReadOnly | ofFileMustExist, dialog.request.options);
    EXPECT_EQ("", dialog.request.fileName);
}

TEST_F(RestoreTest, NothingLiveChangesForABadBackup) {
    const std::string good = BackUpThenChange();
    const fs::path notDatabase = SaveFolder() / "text.bak";
    WriteFile(notDatabase, "these are not the droids");
    fs::create_directories(SaveFolder() / "text" / "FileStorage");
    const fs::path otherProgram = SaveFolder() / "other.bak";
    {
        TSQLiteDatabase other = SqliteOpenDatabase(otherProgram.string());
        SqliteExecStatement(other, "CREATE TABLE t (a)");
    }
    fs::create_directories(SaveFolder() / "other" / "FileStorage");
    fs::remove_all(SaveFolder() / "saved");

    struct Case {
        const char* name;
        std::string file;
        const char* boxStart;
    };
    const Case cases[] = {
        {"not a database", notDatabase.string(), "The file is not a backup of this program"},
        {"another program's database", otherProgram.string(),
         "The file is not a backup of this program"},
        {"attachment folder missing", good, "The attachment folder of the backup is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AskToRestore(c.file);
        env.prompter.ExpectAnyBox();
        kit::Choose(*main->N10);
        EXPECT_TRUE(env.prompter.LastBox().text.starts_with(c.boxStart))
            << env.prompter.LastBox().text;
        EXPECT_EQ("Error", env.prompter.LastBox().caption);
        EXPECT_EQ(7u, LiveRecords());
        EXPECT_TRUE(fs::exists(LiveAttachments() / "Bak_database" / "later.txt"));
        EXPECT_TRUE(env.exits.Codes().empty());
    }
}

TEST_F(RestoreTest, WrongPasswordCancelOrNoRestoreNothing) {
    const std::string file = BackUpThenChange();
    ExpectAdministratorRefusal();
    kit::Choose(*main->N10);
    ExpectAdministratorConfirmation();
    env.prompter.ExpectFileDialogCancelled();
    kit::Choose(*main->N10);
    ExpectAdministratorConfirmation();
    env.prompter.ExpectOpenFile(file);
    env.prompter.ExpectBox("Are you sure you want to restore the data?", IDNO);
    kit::Choose(*main->N10);
    EXPECT_EQ(7u, LiveRecords());
    EXPECT_TRUE(env.exits.Codes().empty());
}

} // namespace
} // namespace windowstest
