// The main window's bulk commands on the local database, each against a yardstick measured in
// the same run:
// - deleting 100 000 ticked records (and reloading the 10 000 left) against the same deletes in
//   one bare SQLite transaction plus a bare load of what is left;
// - backing up and restoring a 100 000-record database with 1 000 attachment files against
//   sqlite3_backup_step(-1) plus a recursive copy of the attachment folder.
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
#include <sqlite3.h>
#include <string>
#include <unistd.h>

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

// The deletes of the ticked records in one transaction, then every value of what is left read
// and decoded as the list shows it.
void BareDeleteAndLoad(const std::string& dbPath, const fixtures::Register& reg,
                       const std::vector<int>& ids) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(dbPath.c_str(), &db), db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const int id : ids) {
        const std::string sql =
            "delete from " + reg.table + "_database where id=" + std::to_string(id) + "; ";
        Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + reg.table + "_database order by ID desc";
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (std::size_t field = 0; field < reg.fields.size(); ++field) {
            const auto* text = reinterpret_cast<const char*>(
                sqlite3_column_text(statement, static_cast<int>(field + 1)));
            const int model = reg.fields[field].model;
            bytes += model == 3 || model == 4 ? std::strlen(text ? text : "")
                                              : HexStrToStr(text ? text : "").size();
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (bytes == 0 && !ids.empty()) {
        std::fprintf(stderr, "nothing left to load\n");
    }
}

void BareCopy(const std::string& from, const std::string& to, const fs::path& folderFrom,
              const fs::path& folderTo) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    Check(sqlite3_open(from.c_str(), &source), source);
    Check(sqlite3_open(to.c_str(), &target), target);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    Check(sqlite3_backup_step(backup, -1), target);
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    sqlite3_close(target);
    fs::remove_all(folderTo);
    fs::create_directories(folderTo.parent_path());
    fs::copy(folderFrom, folderTo, fs::copy_options::recursive);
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
        const double bareDelete = bench::BestSeconds(
            3, [&] { BareDeleteAndLoad(main.DbPath, reg, ids); }, restorePristine);
        auto tickAll = [&] {
            restorePristine();
            main.CurTable = reg.table;
            main.OpenTROV(main.CurTable);
            TListItems& items = *main.ListView1->Items();
            for (int row = 0; row < items.Count(); ++row) {
                items[row]->SetChecked((row + 1) % 11 != 0);
            }
        };
        const double deleteTicked = bench::BestSeconds(
            3, [&] { main.delbtnClick(&main); }, tickAll);
        if (main.ListView1->Items()->Count() != left) {
            std::fprintf(stderr, "%d rows left, not %d\n", main.ListView1->Items()->Count(), left);
            status = 1;
        }
        std::printf("delete %zu ticked of %d records, %d left\n", ids.size(), records + left, left);
        std::printf("  bare transaction + load  %8.3f s\n", bareDelete);
        std::printf("  delbtnClick              %8.3f s  ratio %.2f (target 3)\n", deleteTicked,
                    deleteTicked / bareDelete);

        // Backup and restore: the database as made above, 1 000 attachment files.
        restorePristine();
        const fs::path live = fs::path(main.DbPath).parent_path() / "FileStorage";
        WriteAttachments(live, 1000);
        const fs::path saves = root / "saves";
        fs::create_directories(saves);
        const std::string bareBak = (saves / "bare.bak").string();
        auto clearBare = [&] { fs::remove(bareBak); };
        const double bareBackup = bench::BestSeconds(
            3, [&] { BareCopy(main.DbPath, bareBak, live, saves / "bare" / "FileStorage"); },
            clearBare);
        prompter.fileName = (saves / "Zep").string();
        const double backup = bench::BestSeconds(
            3, [&] { main.N9Click(&main); }, [] {});
        if (!fs::exists(saves / "Zep" / "FileStorage" / "Reg9_database" / "file999.pdf")) {
            std::fprintf(stderr, "the backup holds no attachment copy\n");
            status = 1;
        }
        std::printf("backup of %d records and 1000 files\n", records + left);
        std::printf("  backup_step + copy       %8.3f s\n", bareBackup);
        std::printf("  N9Click                  %8.3f s  ratio %.2f (target 1.5)\n", backup,
                    backup / bareBackup);

        const double bareRestore = bench::BestSeconds(
            3, [&] { BareCopy(bareBak, main.DbPath, saves / "bare" / "FileStorage", live); },
            [] {});
        prompter.fileName = (saves / "Zep.bak").string();
        const double restore = bench::BestSeconds(
            3,
            [&] {
                try {
                    main.N10Click(&main);
                } catch (const toolkit::ProcessExit&) {
                }
            },
            [&] { main.RestartAfterClose = false; });
        std::printf("restore\n");
        std::printf("  backup_step + copy       %8.3f s\n", bareRestore);
        std::printf("  N10Click (and close)     %8.3f s  ratio %.2f (target 1.5)\n", restore,
                    restore / bareRestore);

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
