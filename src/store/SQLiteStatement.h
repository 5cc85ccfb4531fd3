#pragma once

// Compiled statements of the local database layer, owned so that no path can leak one.

#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept;
};

using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Raises the layer's error with SQLite's current code and message on the connection.
[[noreturn]] void RaiseSqliteError(sqlite3* db, std::string_view firstText, std::string_view sql);

// Compiles the first statement of sql; the rest of the text is ignored. A statement that does
// not compile raises "Error executing SQL", a text without a statement "Could not prepare SQL
// statement", each with its detail.
StatementHandle PrepareStatement(sqlite3* db, std::string_view sql);

} // namespace store
