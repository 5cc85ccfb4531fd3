#include "store/SQLiteStatement.h"

#include "store/SQLiteError.h"

#include <climits>
#include <sqlite3.h>

namespace store {

void StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

void RaiseSqliteError(sqlite3* db, std::string_view firstText, std::string_view sql) {
    const int code = sqlite3_errcode(db);
    throw ESQLiteException(SqliteErrorMessage(firstText, code, sql, sqlite3_errmsg(db)), code);
}

StatementHandle PrepareStatement(sqlite3* db, std::string_view sql) {
    if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
        // SQLite takes the length as an int; a longer text cannot be handed over whole.
        throw ESQLiteException(SqliteErrorMessage("Error executing SQL", SQLITE_TOOBIG, sql,
                                                  sqlite3_errstr(SQLITE_TOOBIG)),
                               SQLITE_TOOBIG);
    }
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    StatementHandle statement(raw);
    if (rc != SQLITE_OK) {
        RaiseSqliteError(db, "Error executing SQL", sql);
    }
    if (!statement) {
        RaiseSqliteError(db, "Could not prepare SQL statement", sql);
    }
    return statement;
}

} // namespace store
