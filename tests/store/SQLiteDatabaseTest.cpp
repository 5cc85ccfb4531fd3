#include "store/SQLiteDatabase.h"

#include "SQLiteTestFolder.h"
#include "platform/CodePage.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kit::TempFolder;
using sqlitetest::SqliteErrorOf;
using sqlitetest::SqliteFileTest;

// Nothing of a failed operation stays behind on the connection: no statement, no transaction.
void ExpectNothingOpen(TSQLiteDatabase& db) {
    EXPECT_EQ(sqlite3_next_stmt(db.Handle(), nullptr), nullptr);
    EXPECT_NE(sqlite3_get_autocommit(db.Handle()), 0);
}

TEST(SqliteOpenTest, MissingFileIsCreatedEmpty) {
    TempFolder folder;
    const std::string path = folder.File("database.db");
    {
        TSQLiteDatabase db = SqliteOpenDatabase(path);
        EXPECT_FALSE(SqliteTableExists(db, "ZDatabase_User"));
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(SqliteOpenTest, ProgramTextFileNameIsStoredAsUtf8) {
    TempFolder folder;
    const std::string folderUtf8 = (folder.Path() / "数据").string();
    std::filesystem::create_directory(folderUtf8);
    const std::string path = platform::Utf8ToProgram(folderUtf8 + "/database.db");
    ASSERT_NE(path, folderUtf8 + "/database.db"); // the GBK bytes differ from the UTF-8 ones

    TSQLiteDatabase db = SqliteOpenDatabase(path);
    SqliteExecStatement(db, "CREATE TABLE t (x)");
    EXPECT_TRUE(std::filesystem::exists(folderUtf8 + "/database.db"));
}

TEST(SqliteOpenTest, MissingFolderNamesThePathAndCreatesNothing) {
    TempFolder folder;
    const std::string path = folder.File("missing") + "/database.db";
    EXPECT_EQ(SqliteErrorOf([&] { SqliteOpenDatabase(path); }),
              "Failed to open database \"" + path + "\" : unable to open database file");
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST_F(SqliteFileTest, ExecRunsOnlyTheFirstStatement) {
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    SqliteExecStatement(db,
                        "INSERT INTO t (TN) VALUES (\"a\"); INSERT INTO t (TN) VALUES (\"b\");");
    SqliteExecStatement(db, "INSERT INTO t (TN) VALUES (\"c\") ;  ");
    TSQLiteTable rows = SqliteQueryTable(db, "SELECT TN FROM t ORDER BY ID");
    ASSERT_EQ(SqliteTableRowCount(rows), 3);
    std::string seen;
    for (; !rows.Eof(); SqliteTableNext(rows)) {
        seen += SqliteFieldAsString(rows, 0) + ",";
    }
    EXPECT_EQ(seen, "first,a,c,");
}

TEST_F(SqliteFileTest, DoubleQuotedTextIsAStringWhereNoColumnHasItsName) {
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    SqliteExecStatement(db, "INSERT INTO t (TN) VALUES (\"abc\")");
    TSQLiteTable found = SqliteQueryTable(db, "SELECT ID FROM t WHERE TN=\"abc\"");
    ASSERT_EQ(SqliteTableRowCount(found), 1);
    EXPECT_EQ(SqliteFieldAsInteger(found, 0), 2);
    int accepted = 0;
    sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_DQS_DML, -1, &accepted);
    EXPECT_EQ(accepted, 1); // switched on by the layer, whatever the library's build default
    // A double-quoted name of an existing column is still the column.
    EXPECT_EQ(SqliteTableRowCount(SqliteQueryTable(db, "SELECT ID FROM t WHERE \"TN\"=TN")), 2);
}

TEST_F(SqliteFileTest, FailedStatementLeavesEarlierOnesInEffect) {
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    SqliteExecStatement(db, "INSERT INTO t (ID, TN) VALUES (7, \"a\")");
    EXPECT_EQ(
        SqliteErrorOf([&] { SqliteExecStatement(db, "INSERT INTO t (ID, TN) VALUES (7, \"b\")"); }),
        "Error executing SQL statement.\rError [19]: Abort due to contraint violation.\r"
        "\"INSERT INTO t (ID, TN) VALUES (7, \"b\")\": UNIQUE constraint failed: t.ID");
    ExpectNothingOpen(db);
    EXPECT_EQ(RowsOfT(), 2);
}

struct StatementCase {
    const char* name;
    const char* sql;
    std::string message;
};

class SqliteBadStatementTest : public SqliteFileTest,
                               public ::testing::WithParamInterface<StatementCase> {};

TEST_P(SqliteBadStatementTest, GivesTheLayersMessageAndChangesNothing) {
    const StatementCase& c = GetParam();
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    EXPECT_EQ(SqliteErrorOf([&] { SqliteExecStatement(db, c.sql); }), c.message);
    ExpectNothingOpen(db);
    EXPECT_EQ(SqliteErrorOf([&] { SqliteQueryTable(db, c.sql); }), c.message);
    ExpectNothingOpen(db);
    EXPECT_EQ(RowsOfT(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqliteBadStatementTest,
    ::testing::Values(
        StatementCase{"DoesNotCompile", "SELEC * FROM t",
                      "Error executing SQL.\rError [1]: SQL error or missing database.\r"
                      "\"SELEC * FROM t\": near \"SELEC\": syntax error"},
        StatementCase{"MissingTable", "DELETE FROM gone",
                      "Error executing SQL.\rError [1]: SQL error or missing database.\r"
                      "\"DELETE FROM gone\": no such table: gone"},
        StatementCase{"Empty", "", "Could not prepare SQL statement"},
        StatementCase{"BlanksAndSemicolon", "  ; ", "Could not prepare SQL statement"},
        StatementCase{"CommentOnly", "-- nothing", "Could not prepare SQL statement"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SqliteFileTest, ExecOfAQueryThatReturnsRowsFails) {
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    EXPECT_EQ(SqliteErrorOf([&] { SqliteExecStatement(db, "SELECT * FROM t"); }),
              "Error executing SQL statement.\rError [100]: sqlite3_step() has another row ready.\r"
              "\"SELECT * FROM t\": another row available");
    ExpectNothingOpen(db);
}

TEST(SqliteCorruptFileTest, FileThatIsNotADatabaseStaysUnchanged) {
    TempFolder folder;
    const std::string path = folder.File("database.db");
    const std::string bytes(4096, 'x');
    kit::WriteFileBytes(path, bytes);

    TSQLiteDatabase db = SqliteOpenDatabase(path);
    const char* detail = ".\rError [26]: File opened that is not a database file.\r";
    EXPECT_EQ(SqliteErrorOf([&] { SqliteExecStatement(db, "CREATE TABLE t (x)"); }),
              std::string("Error executing SQL") + detail +
                  "\"CREATE TABLE t (x)\": file is not a database");
    EXPECT_EQ(SqliteErrorOf([&] { SqliteTableExists(db, "t"); }),
              std::string("Error executing SQL") + detail + "\"" + SqliteTableExistsSql("t") +
                  "\": file is not a database");
    ExpectNothingOpen(db);
    EXPECT_EQ(kit::ReadFileBytes(path), bytes);
}

TEST(SqliteCorruptFileTest, RowsThatCannotBeReadStopTheQuery) {
    TempFolder folder;
    const std::string path = folder.File("database.db");
    {
        TSQLiteDatabase db = SqliteOpenDatabase(path);
        SqliteExecStatement(db, "CREATE TABLE t (v TEXT)");
        SqliteExecStatement(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                "WHERE i<300) INSERT INTO t SELECT printf('%.100c', 'v') FROM n");
    }
    // The schema page stays sound; the table's own pages become noise.
    std::string bytes = kit::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    std::fill(bytes.begin() + 4096, bytes.end(), '\xA5');
    kit::WriteFileBytes(path, bytes);

    TSQLiteDatabase db = SqliteOpenDatabase(path);
    struct Case {
        const char* sql;
        std::string message;
    };
    const Case cases[] = {
        {"SELECT v FROM t",
         "Could not retrieve data.\rError [11]: The database disk image is malformed.\r"
         "\"SELECT v FROM t\": database disk image is malformed"},
        {"SELECT abs(-9223372036854775807 - 1)",
         "Could not retrieve data.\rError [1]: SQL error or missing database.\r"
         "\"SELECT abs(-9223372036854775807 - 1)\": integer overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SqliteErrorOf([&] { SqliteQueryTable(db, c.sql); }), c.message);
        ExpectNothingOpen(db);
    }
    EXPECT_EQ(kit::ReadFileBytes(path), bytes);
}

// A second connection holds the file's write lock for as long as the object lives.
class LockHolder {
public:
    LockHolder(const std::string& path, const char* begin) : m_db(SqliteOpenDatabase(path)) {
        SqliteExecStatement(m_db, begin);
    }
    ~LockHolder() { sqlite3_exec(m_db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    TSQLiteDatabase m_db;
};

TEST_F(SqliteFileTest, WriteToAFileLockedElsewhereFailsAtOnce) {
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    {
        LockHolder holder(m_dbPath, "BEGIN IMMEDIATE");
        const char* sql = "INSERT INTO t (TN) VALUES (\"x\")";
        EXPECT_EQ(SqliteErrorOf([&] { SqliteExecStatement(db, sql); }),
                  std::string("Error executing SQL statement.\rError [5]: The database file is "
                              "locked.\r\"") +
                      sql + "\": database is locked");
        ExpectNothingOpen(db);
        // Reading is still allowed while the other connection only intends to write.
        EXPECT_EQ(SqliteTableRowCount(SqliteQueryTable(db, "SELECT * FROM t")), 1);
    }
    EXPECT_EQ(RowsOfT(), 1);
}

TEST_F(SqliteFileTest, QueryOfAFileLockedExclusivelyIsBusy) {
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    TSQLiteDatabase fresh = SqliteOpenDatabase(m_dbPath);
    EXPECT_TRUE(SqliteTableExists(db, "t")); // db knows the schema, fresh does not yet
    LockHolder holder(m_dbPath, "BEGIN EXCLUSIVE");

    EXPECT_EQ(SqliteErrorOf([&] { SqliteQueryTable(db, "SELECT * FROM t"); }),
              "Could not prepare SQL statement");
    ExpectNothingOpen(db);
    // Without the schema the query cannot even be compiled.
    EXPECT_EQ(SqliteErrorOf([&] { SqliteQueryTable(fresh, "SELECT * FROM t"); }),
              "Error executing SQL.\rError [5]: The database file is locked.\r"
              "\"SELECT * FROM t\": database is locked");
    ExpectNothingOpen(fresh);
}

// Runs check in a child process that has given up root, so that file permissions hold; gives
// what check returned, or nothing when the process cannot give up root.
std::optional<std::string> RunWithoutRoot(const std::function<std::string()>& check) {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        constexpr uid_t kNobody = 65534;
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(77);
        }
        const std::string result = check();
        const bool written =
            write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        result.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return result;
}

TEST_F(SqliteFileTest, ReadOnlyFileCanBeReadButNotWritten) {
    std::filesystem::permissions(m_dbPath, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    std::filesystem::permissions(
        m_folder.Path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    const std::string bytes = kit::ReadFileBytes(m_dbPath);
    const char* sql = "INSERT INTO t (TN) VALUES (\"x\")";
    const auto check = [&] {
        TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
        std::string seen =
            std::to_string(SqliteTableRowCount(SqliteQueryTable(db, "SELECT * FROM t")));
        seen += "|" + SqliteErrorOf([&] { SqliteExecStatement(db, sql); });
        seen += sqlite3_next_stmt(db.Handle(), nullptr) == nullptr ? "" : "|statement left open";
        return seen;
    };
    std::optional<std::string> seen;
    if (geteuid() == 0) {
        seen = RunWithoutRoot(check);
        if (!seen) {
            GTEST_SKIP() << "running as root and unable to give it up: permissions do not hold";
        }
    } else {
        seen = check();
    }
    EXPECT_EQ(*seen, std::string("1|Error executing SQL statement.\rError [8]: Attempt to write a "
                                 "readonly database.\r\"") +
                         sql + "\": attempt to write a readonly database");
    EXPECT_EQ(kit::ReadFileBytes(m_dbPath), bytes);
}

TEST_F(SqliteFileTest, TableExistsIgnoresTheCaseOfAsciiLetters) {
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    SqliteExecStatement(db, "CREATE TABLE t1 (x)");
    SqliteExecStatement(db, "CREATE TABLE [it's] (x)");
    SqliteExecStatement(db, "CREATE VIEW v1 AS SELECT * FROM t1");
    struct Case {
        const char* name;
        bool exists;
    };
    for (const Case& c : {Case{"t1", true}, Case{"T1", true}, Case{"t2", false}, Case{"IT'S", true},
                          Case{"v1", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SqliteTableExists(db, c.name), c.exists);
    }
    ExpectNothingOpen(db);
}

TEST(SqliteTableExistsSqlTest, IsTheLayersQueryWithTheNameLowerCased) {
    EXPECT_EQ(SqliteTableExistsSql("ZDatabase_User"),
              "select [sql] from sqlite_master where [type] = 'table' and lower(name) = "
              "'zdatabase_user' ");
}

TEST_F(SqliteFileTest, BackupCopiesTheWholeDatabase) {
    const std::string copyPath = m_folder.File("copy.db");
    {
        TSQLiteDatabase source = SqliteOpenDatabase(m_dbPath);
        TSQLiteDatabase target = SqliteOpenDatabase(copyPath);
        SqliteExecStatement(target, "CREATE TABLE old (x)");
        EXPECT_EQ(SqliteBackupDatabase(source, target), 101);
        ExpectNothingOpen(target);
    }
    TSQLiteDatabase copy = SqliteOpenDatabase(copyPath);
    EXPECT_FALSE(SqliteTableExists(copy, "old"));
    TSQLiteTable rows = SqliteQueryTable(copy, "SELECT TN FROM t");
    ASSERT_EQ(SqliteTableRowCount(rows), 1);
    EXPECT_EQ(SqliteFieldAsString(rows, 0), "first");
}

TEST_F(SqliteFileTest, BackupIntoALockedTargetGivesItsCode) {
    const std::string copyPath = m_folder.File("copy.db");
    TSQLiteDatabase source = SqliteOpenDatabase(m_dbPath);
    TSQLiteDatabase target = SqliteOpenDatabase(copyPath);
    SqliteExecStatement(target, "CREATE TABLE old (x)");
    {
        LockHolder holder(copyPath, "BEGIN EXCLUSIVE");
        EXPECT_EQ(SqliteBackupDatabase(source, target), SQLITE_BUSY);
    }
    EXPECT_TRUE(SqliteTableExists(target, "old"));
}

TEST_F(SqliteFileTest, BackupOfAConnectionIntoItselfCannotStart) {
    TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
    EXPECT_EQ(SqliteErrorOf([&] { SqliteBackupDatabase(db, db); }), "Could not initialize backup");
    EXPECT_EQ(RowsOfT(), 1);
}

} // namespace
