#include "store/SQLiteDatabase.h"

#include "platform/CodePage.h"
#include "platform/TextBytes.h"
#include "store/SQLiteStatement.h"

#include <sqlite3.h>

namespace store {

void ConnectionCloser::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}

namespace {

struct BackupFinisher {
    void operator()(sqlite3_backup* backup) const noexcept { sqlite3_backup_finish(backup); }
};

// Every WHERE clause of the local dialect writes its string values in double quotes, so they
// must be taken as literals where no column of that name exists, whatever the build's default.
void AcceptDoubleQuotedStrings(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, static_cast<int*>(nullptr));
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 1, static_cast<int*>(nullptr));
}

} // namespace

// A register's row query reads the whole records table; mapping the file spares the kernel
// copying every page into SQLite's cache (a tenth of an open's processor time). A connection
// that cannot map reads as before, so the setting's outcome does not matter.
void ReadThroughMemoryMap(sqlite3* db) {
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
}

} // namespace store

TSQLiteDatabase::TSQLiteDatabase(const std::string& fileName) {
    sqlite3* raw = nullptr;
    // Every statement runs on the window thread: the connection needs none of SQLite's mutexes.
    const int rc =
        sqlite3_open_v2(platform::ProgramToUtf8(fileName).c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK) {
        const std::string reason = raw != nullptr ? sqlite3_errmsg(raw) : "unknown error";
        throw ESQLiteException("Failed to open database \"" + fileName + "\" : " + reason, rc);
    }
    store::AcceptDoubleQuotedStrings(raw);
    store::ReadThroughMemoryMap(raw);
}

TSQLiteDatabase SqliteOpenDatabase(const std::string& fileName) {
    return TSQLiteDatabase(fileName);
}

void SqliteExecStatement(TSQLiteDatabase& db, std::string_view sql) {
    const store::StatementHandle statement = store::PrepareStatement(db.Handle(), sql);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        store::RaiseSqliteError(db.Handle(), "Error executing SQL statement", sql);
    }
}

std::int64_t SqliteLastInsertRowId(TSQLiteDatabase& db) {
    return sqlite3_last_insert_rowid(db.Handle());
}

TSQLiteTable SqliteQueryTable(TSQLiteDatabase& db, std::string_view sql) {
    return TSQLiteTable(db, sql);
}

std::string SqliteTableExistsSql(std::string_view tableName) {
    std::string sql = "select [sql] from sqlite_master where [type] = 'table' and lower(name) = '";
    for (const char c : tableName) {
        sql += platform::AsciiLower(c);
        // A quote inside the name stays part of the compared name.
        if (c == '\'') {
            sql += '\'';
        }
    }
    sql += "' ";
    return sql;
}

bool SqliteTableExists(TSQLiteDatabase& db, std::string_view tableName) {
    return SqliteQueryTable(db, SqliteTableExistsSql(tableName)).RowCount() > 0;
}

int SqliteBackupDatabase(TSQLiteDatabase& source, TSQLiteDatabase& target) {
    const std::unique_ptr<sqlite3_backup, store::BackupFinisher> backup(
        sqlite3_backup_init(target.Handle(), "main", source.Handle(), "main"));
    if (!backup) {
        throw ESQLiteException("Could not initialize backup", sqlite3_errcode(target.Handle()));
    }
    return sqlite3_backup_step(backup.get(), -1);
}
