#pragma once

// The local database: one connection to one database file, opened by a handler at its start and
// closed when the handler's TSQLiteDatabase goes out of scope. Statements take effect one by one
// as they run; no transaction is held open.

#include "store/SQLiteError.h"
#include "store/SQLiteTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace store {

struct ConnectionCloser {
    void operator()(sqlite3* db) const noexcept;
};

// Reads the connection's file through a memory map of up to 1 GB.
void ReadThroughMemoryMap(sqlite3* db);

} // namespace store

class TSQLiteDatabase {
public:
    // Opens the file for reading and writing and creates it empty when it does not exist. The
    // name is program text; raises `Failed to open database "<name>" : <reason>`.
    explicit TSQLiteDatabase(const std::string& fileName);

    // The connection, for the layer's own operations.
    sqlite3* Handle() const { return m_db.get(); }

private:
    std::unique_ptr<sqlite3, store::ConnectionCloser> m_db;
};

TSQLiteDatabase SqliteOpenDatabase(const std::string& fileName);

// Runs the first statement of sql, which returns no rows; a trailing ";" or blank is allowed.
void SqliteExecStatement(TSQLiteDatabase& db, std::string_view sql);

// The row ID of the last row inserted on this connection (0 before any insert).
std::int64_t SqliteLastInsertRowId(TSQLiteDatabase& db);
TSQLiteTable SqliteQueryTable(TSQLiteDatabase& db, std::string_view sql);

// Whether a table of that name exists, without regard to the case of ASCII letters.
bool SqliteTableExists(TSQLiteDatabase& db, std::string_view tableName);

// The query SqliteTableExists runs for a table name.
std::string SqliteTableExistsSql(std::string_view tableName);

// Copies the whole main database of source into that of target in one step. Gives SQLite's
// result code: 101 when done, any other code when the copy failed. Raises "Could not initialize
// backup" when the copy cannot start.
int SqliteBackupDatabase(TSQLiteDatabase& source, TSQLiteDatabase& target);
