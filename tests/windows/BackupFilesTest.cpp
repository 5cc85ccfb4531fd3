// A backup overwritten by a process that is killed on the way is, once repaired (as the next
// backup or restore of that name does first, after the next start's tidying), the old backup or
// the new one, never the new database with the old attachments, and nothing else is left.

#include "browser/BackupFiles.h"

#include "kit/Files.h"
#include "kit/Processes.h"
#include "platform/Errors.h"
#include "platform/Leftovers.h"
#include "store/SQLiteDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using browser::BackupStep;

class BackupFilesTest : public ::testing::Test {
protected:
    BackupFilesTest() {
        fs::create_directories(Live());
        SetLive(2, "old.txt");
        EXPECT_TRUE(browser::WriteBackup(Db(), Live(), Bak(), BakAttachments()));
        fs::remove(fs::path(Live()) / "old.txt");
        SetLive(5, "new.txt");
    }

    std::string Db() const { return m_root / "database.db"; }
    std::string Live() const { return m_root / "FileStorage"; }
    std::string Bak() const { return m_root / "save/monthly.bak"; }
    std::string BakAttachments() const { return m_root / "save/monthly/FileStorage"; }

    // The live data: `rows` records and one attachment file.
    void SetLive(int rows, const std::string& file) {
        TSQLiteDatabase db = SqliteOpenDatabase(Db());
        SqliteExecStatement(db, "CREATE TABLE IF NOT EXISTS R (ID INTEGER PRIMARY KEY, V TEXT)");
        SqliteExecStatement(db, "DELETE FROM R");
        for (int i = 0; i < rows; ++i) {
            SqliteExecStatement(db, "INSERT INTO R (V) VALUES ('v')");
        }
        fs::create_directories(fs::path(m_root.Path()) / "save");
        m_root.Write("FileStorage/" + file, file);
    }

    // The backup as a pair: its record count and its attachment files.
    std::pair<int, std::vector<std::string>> Backup() const {
        TSQLiteDatabase db = SqliteOpenDatabase(Bak());
        const int rows = SqliteQueryTable(db, "SELECT * FROM R").RowCount();
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(BakAttachments())) {
            files.push_back(entry.path().filename().string());
        }
        return {rows, files};
    }

    // Everything in the backup's folder but the backup itself.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_root.Path() / "save")) {
            const std::string name = entry.path().filename().string();
            if (name != "monthly.bak" && name != "monthly" && name != "FileStorage" &&
                name != "old.txt" && name != "new.txt") {
                names.push_back(name);
            }
        }
        return names;
    }

    kit::TempFolder m_root;
};

using Pair = std::pair<int, std::vector<std::string>>;

TEST_F(BackupFilesTest, AKillAtAnyStepLeavesTheOldBackupOrTheNewWhole) {
    const Pair before{2, {"old.txt"}};
    const Pair after{5, {"new.txt"}};
    const struct {
        BackupStep step;
        Pair expected;
    } cases[] = {{BackupStep::DatabaseStaged, before},
                 {BackupStep::AttachmentsStaged, before},
                 {BackupStep::Ready, after},
                 {BackupStep::AttachmentsSwapped, after}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        const kit::Killed killed = kit::RunUntilKilled([&] {
            browser::WriteBackup(Db(), Live(), Bak(), BakAttachments(), [&](BackupStep step) {
                if (step == c.step) {
                    kit::KillHere();
                }
            });
        });
        ASSERT_TRUE(killed.bySignal) << "the backup ran to its end";

        // The backup lies in the data folder: the start's tidying comes first.
        platform::RemoveLeftoversOfEndedProcesses(m_root.Path().string());
        browser::RepairBackup(Bak(), BakAttachments());
        EXPECT_EQ(c.expected, Backup());
        EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();

        // Back to the old backup for the next case.
        fs::remove(fs::path(Live()) / "new.txt");
        SetLive(2, "old.txt");
        ASSERT_TRUE(browser::WriteBackup(Db(), Live(), Bak(), BakAttachments()));
        fs::remove(fs::path(Live()) / "old.txt");
        SetLive(5, "new.txt");
    }
}

TEST_F(BackupFilesTest, AFailureBeforeTheNewBackupIsWholeInPlaceKeepsTheOldBackup) {
    const struct {
        const char* name;
        BackupStep step;
        std::function<void()> fail;
    } cases[] = {
        {"database copied", BackupStep::DatabaseStaged, [] { throw EInOutError("disk full"); }},
        {"attachments copied", BackupStep::AttachmentsStaged,
         [] { throw EInOutError("disk full"); }},
        // The attachment copy cannot take its place when the last step comes.
        {"attachment swap", BackupStep::Ready,
         [this] { fs::remove_all(platform::kStagingFolder.For(BakAttachments(), ::getpid())); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(browser::WriteBackup(Db(), Live(), Bak(), BakAttachments(),
                                          [&](BackupStep step) {
                                              if (step == c.step) {
                                                  c.fail();
                                              }
                                          }),
                     EInOutError);
        EXPECT_EQ(Pair(2, {"old.txt"}), Backup());
        EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
    }
}

TEST_F(BackupFilesTest, TheJournalOfADatabaseCopyKilledMidwayGoesWithIt) {
    const kit::Killed killed = kit::RunUntilKilled([&] {
        // A copy being written, as the backup's online copy writes it, killed before it ends.
        TSQLiteDatabase copy = SqliteOpenDatabase(platform::kPartialCopy.For(Bak(), ::getpid()));
        SqliteExecStatement(copy, "CREATE TABLE R (ID INTEGER PRIMARY KEY, V TEXT)");
        SqliteExecStatement(copy, "BEGIN");
        SqliteExecStatement(copy, "INSERT INTO R (V) VALUES ('v')");
        kit::KillHere();
    });
    ASSERT_TRUE(killed.bySignal);
    ASSERT_TRUE(fs::exists(platform::kPartialCopyJournal.For(Bak(), killed.pid)));
    // A file of the user's that only looks like one stays.
    m_root.Write("save/monthly.bak.part" + std::to_string(killed.pid) + "-notes", "mine");

    browser::RepairBackup(Bak(), BakAttachments());
    EXPECT_EQ(Pair(2, {"old.txt"}), Backup());
    EXPECT_EQ(std::vector<std::string>{"monthly.bak.part" + std::to_string(killed.pid) + "-notes"},
              Leftovers());
}

} // namespace
