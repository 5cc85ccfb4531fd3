// The main window's bulk commands on the local database, each against a yardstick measured in
// the same run:
// - deleting 100 000 ticked records (and reloading the 10 000 left) against the same deletes by
//   one prepared statement in one bare SQLite transaction plus the rows left shown by hand;
// - backing up and restoring a 100 000-record database with 1 000 attachment files against
//   sqlite3_backup_step(-1) between connections opened as the program opens them (no mutexes,
//   the source read through a mapping) plus a recursive copy of the attachment folder.
// - rebuilding a user's rights with 200 ticked registers against the same statements in one
//   bare SQLite transaction.
// Prints the times and their ratios.
//
//   bench_main_commands [records]

#include "../tests/fixtures/RegisterFixture.h"
#include "BenchKit.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "platform/Shell.h"
#include "store/PasswordDigest.h"
#include "store/Schema.h"
#include "toolkit/Application.h"
#include "users/ReBackUp.h"
#include "users/UserCreater.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Answers every question with Yes, every file dialog with `fileName`, and confirms the
// administrator's dialog with the default password.
class BenchPrompter : public toolkit::Prompter {
public:
    std::string fileName;
    int ShowBox(const toolkit::BoxRequest&) override { return IDYES; }
    std::optional<std::string> ExecuteFileDialog(const toolkit::FileDialogRequest&) override {
        return fileName;
    }
    void ModalFormShown(TForm& form) override {
        if (auto* confirm = dynamic_cast<TReBackUpForm*>(&form)) {
            confirm->Edit1->SetText("604173");
            confirm->Button1Click(confirm);
        }
    }
};

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The deletes of the ticked records in one transaction, by one prepared statement, then the
// rows left read and shown by hand as the list holds them.
bench::yardstick::List BareDeleteAndLoad(const std::string& dbPath, const fixtures::Register& reg,
                                         const std::vector<int>& ids) {
    sqlite3* db = bench::yardstick::Open(dbPath);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* remove = nullptr;
    const std::string deleteSql = "delete from " + reg.table + "_database where id=?";
    Check(sqlite3_prepare_v2(db, deleteSql.c_str(), -1, &remove, nullptr), db);
    for (const int id : ids) {
        sqlite3_bind_int(remove, 1, id);
        Check(sqlite3_step(remove), db);
        sqlite3_reset(remove);
    }
    sqlite3_finalize(remove);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + reg.table + "_database order by ID desc";
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
    bench::yardstick::List rows(reg.fields.size());
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.AddRow(statement, reg);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// A connection as the program opens one: no mutexes, the file read through a mapping.
sqlite3* OpenForCopy(const std::string& path) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(path.c_str(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                          nullptr),
          db);
    Check(sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr), db);
    return db;
}

void BareCopy(const std::string& from, const std::string& to, const fs::path& folderFrom,
              const fs::path& folderTo) {
    sqlite3* source = OpenForCopy(from);
    sqlite3* target = OpenForCopy(to);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    Check(sqlite3_backup_step(backup, -1), target);
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    sqlite3_close(target);
    fs::remove_all(folderTo);
    fs::create_directories(folderTo.parent_path());
    fs::copy(folderFrom, folderTo, fs::copy_options::recursive);
}

// A command against its yardstick in rounds that run both, each after its untimed `prepare`;
// which goes first changes every round.
struct Compared {
    bench::Rounds ours;
    bench::Rounds yardstick;
    bench::Rounds ratios;
};

Compared Compare(int rounds, const std::function<void()>& ours,
                 const std::function<void()>& oursPrepare, const std::function<void()>& yardstick,
                 const std::function<void()>& yardstickPrepare) {
    Compared compared;
    for (int round = 0; round < rounds; ++round) {
        double own = 0;
        double bare = 0;
        if (round % 2 == 0) {
            bare = bench::BestSeconds(1, yardstick, yardstickPrepare);
            own = bench::BestSeconds(1, ours, oursPrepare);
        } else {
            own = bench::BestSeconds(1, ours, oursPrepare);
            bare = bench::BestSeconds(1, yardstick, yardstickPrepare);
        }
        compared.ours.Add(own);
        compared.yardstick.Add(bare);
        compared.ratios.Add(own / bare);
    }
    return compared;
}

void Print(const Compared& compared, const char* yardstick, const char* ours, const char* target) {
    std::printf("  %-24s %s s\n", yardstick, compared.yardstick.Text("%.3f").c_str());
    std::printf("  %-24s %s s  ratio %s (target %s)\n", ours, compared.ours.Text("%.3f").c_str(),
                compared.ratios.Text().c_str(), target);
}

void WriteAttachments(const fs::path& folder, int count) {
    const std::string content(20000, 'a');
    for (int i = 0; i < count; ++i) {
        const fs::path file = folder / ("Reg" + std::to_string(i % 10) + "_database") /
                              ("file" + std::to_string(i) + ".pdf");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << content;
    }
}

// The statements of a rights rebuild for `registers` granted registers, in one transaction.
void BareRightsRebuild(const std::string& dbPath, const std::string& userHex,
                       const std::vector<std::pair<std::string, std::string>>& registers) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(dbPath.c_str(), &db), db);
    auto run = [db](const std::string& sql) {
        Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    };
    run("BEGIN");
    run(store::DropRightsTableSql(store::Dialect::Local, userHex));
    run(store::CreateRightsTableSql(store::Dialect::Local, userHex));
    for (const auto& [table, displayNameHex] : registers) {
        run(store::InsertRightSql(userHex, table, displayNameHex));
    }
    run("COMMIT");
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kRounds = 5;
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int left = records / 10;
    const fs::path root =
        fs::temp_directory_path() / ("qv-bench-cmds-" + std::to_string(::getpid()));
    fs::create_directories(root / "drives" / "d");
    ::setenv("QUARNDEX_DRIVES", (root / "drives").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    platform::SetProgramStarter(
        [](const std::string&, const std::vector<std::string>&) { return true; });

    int status = 0;
    {
        toolkit::ApplicationScope scope;
        BenchPrompter prompter;
        Application->SetPrompter(&prompter);
        Application->SetExitHook([](int code) { throw toolkit::ProcessExit{code}; });
        Application->CreateForm<mainForm>();
        Application->CreateForm<LoginForm>();
        LoginForm->CurUser = "Administrator";
        TmainForm& main = *mainForm;

        const fixtures::Register reg = fixtures::SampleRegister("BenchDel", "Bench", 10);
        const std::string pristine = (root / "pristine.db").string();
        {
            fixtures::LocalSink sink(main.DbPath);
            fixtures::CreateRegister(sink, reg);
            fixtures::AddGeneratedRecords(sink, reg, records + left, Date());
        }
        fs::copy_file(main.DbPath, pristine);
        auto restorePristine = [&] {
            fs::copy_file(pristine, main.DbPath, fs::copy_options::overwrite_existing);
        };

        // Every row but each eleventh is ticked: `records` deletes, `left` rows remain.
        std::vector<int> ids;
        for (int id = 1; id <= records + left; ++id) {
            if (id % 11 != 0) {
                ids.push_back(id);
            }
        }
        // The rows outlive the timing, as the list's rows do after a load.
        std::optional<bench::yardstick::List> bareRows;
        auto bareDelete = [&] { bareRows.emplace(BareDeleteAndLoad(main.DbPath, reg, ids)); };
        auto prepareBare = [&] {
            bareRows.reset();
            restorePristine();
        };
        auto tickAll = [&] {
            restorePristine();
            main.CurTable = reg.table;
            main.OpenTROV(main.CurTable);
            TListItems& items = *main.ListView1->Items();
            for (int row = 0; row < items.Count(); ++row) {
                items[row]->SetChecked((row + 1) % 11 != 0);
            }
        };
        const Compared deleteTicked = Compare(
            kRounds, [&] { main.delbtnClick(&main); }, tickAll, bareDelete, prepareBare);
        if (main.ListView1->Items()->Count() != left || !bareRows ||
            bareRows->Rows() != static_cast<std::size_t>(left)) {
            std::fprintf(stderr, "%d rows left, %zu by the yardstick, not %d\n",
                         main.ListView1->Items()->Count(), bareRows ? bareRows->Rows() : 0, left);
            status = 1;
        }
        std::printf("delete %zu ticked of %d records, %d left, %d rounds (min / median / max)\n",
                    ids.size(), records + left, left, kRounds);
        Print(deleteTicked, "bare transaction + load", "delbtnClick", "3");

        // Backup and restore: the database as made above, 1 000 attachment files.
        restorePristine();
        const fs::path live = fs::path(main.DbPath).parent_path() / "FileStorage";
        WriteAttachments(live, 1000);
        const fs::path saves = root / "saves";
        fs::create_directories(saves);
        const std::string bareBak = (saves / "bare.bak").string();
        auto clearBare = [&] { fs::remove(bareBak); };
        prompter.fileName = (saves / "Zep").string();
        // Each round after the first replaces the backup the one before made, on both sides.
        const Compared backup = Compare(
            kRounds, [&] { main.N9Click(&main); }, [] {},
            [&] { BareCopy(main.DbPath, bareBak, live, saves / "bare" / "FileStorage"); },
            clearBare);
        if (!fs::exists(saves / "Zep" / "FileStorage" / "Reg9_database" / "file999.pdf") ||
            !fs::exists(saves / "bare" / "FileStorage" / "Reg9_database" / "file999.pdf") ||
            fs::file_size(saves / "Zep.bak") != fs::file_size(bareBak)) {
            std::fprintf(stderr, "the backups differ or hold no attachment copy\n");
            status = 1;
        }
        std::printf("backup of %d records and 1000 files, %d rounds (min / median / max)\n",
                    records + left, kRounds);
        Print(backup, "backup_step + copy", "N9Click", "1.5");

        prompter.fileName = (saves / "Zep.bak").string();
        const Compared restore = Compare(
            kRounds,
            [&] {
                try {
                    main.N10Click(&main);
                } catch (const toolkit::ProcessExit&) {
                }
            },
            [&] { main.RestartAfterClose = false; },
            [&] { BareCopy(bareBak, main.DbPath, saves / "bare" / "FileStorage", live); }, [] {});
        std::printf("restore, %d rounds (min / median / max)\n", kRounds);
        Print(restore, "backup_step + copy", "N10Click (and close)", "1.5");

        // Rights of one user over 200 registers, every one ticked.
        constexpr int kRegisters = 200;
        const std::string userHex = StrToHexStr("bench");
        std::vector<std::pair<std::string, std::string>> registers;
        {
            TSQLiteDatabase db = SqliteOpenDatabase(main.DbPath);
            SqliteExecStatement(db, store::InsertUserSql(userHex, PasswordDigest("x")));
            SqliteExecStatement(db, store::CreateRightsTableSql(store::Dialect::Local, userHex));
            for (int i = 0; i < kRegisters; ++i) {
                registers.emplace_back("Reg" + std::to_string(i),
                                       StrToHexStr("Register " + std::to_string(i)));
                SqliteExecStatement(
                    db, fixtures::designer::InsertIndexRowSql(
                            registers.back().first, registers.back().second, std::nullopt));
            }
        }
        const double bareRights = bench::BestSeconds(
            5, [&] { BareRightsRebuild(main.DbPath, userHex, registers); }, [] {});
        TUserCreaterForm* dialog = nullptr;
        auto openRights = [&] {
            dialog = new TUserCreaterForm(&main);
            dialog->SetRightsMode("bench");
            dialog->Timer1Timer(dialog);
            const int items = dialog->CheckListBox1->Items()->Count();
            for (int i = 0; i < items; ++i) {
                dialog->CheckListBox1->SetChecked(i, true);
            }
            dialog->Edit1->SetText("604173");
        };
        const double rights = bench::BestSeconds(
            5, [&] { dialog->Button1Click(dialog); }, openRights);
        {
            TSQLiteDatabase db = SqliteOpenDatabase(main.DbPath);
            const int granted =
                SqliteQueryTable(db, "SELECT * FROM " + store::RightsTableName(userHex)).RowCount();
            if (granted < kRegisters) {
                std::fprintf(stderr, "%d registers granted, not %d\n", granted, kRegisters);
                status = 1;
            }
        }
        std::printf("rights of one user, %d registers ticked\n", kRegisters);
        std::printf("  bare transaction         %8.4f s\n", bareRights);
        std::printf("  OK of the rights dialog  %8.4f s  ratio %.2f (target 2)\n", rights,
                    rights / bareRights);
    }
    fs::remove_all(root);
    return status;
}
