#include "store/SQLiteError.h"

#include <array>

namespace store {

namespace {

// Descriptions of the result codes 0 to 26, by code.
constexpr std::array<std::string_view, 27> kCodeTexts = {
    "Successful result",
    "SQL error or missing database",
    "An internal logic error in SQLite",
    "Access permission denied",
    "Callback routine requested an abort",
    "The database file is locked",
    "A table in the database is locked",
    "A malloc() failed",
    "Attempt to write a readonly database",
    "Operation terminated by sqlite3_interrupt()",
    "Some kind of disk I/O error occurred",
    "The database disk image is malformed",
    "(Internal Only) Table or record not found",
    "Insertion failed because database is full",
    "Unable to open the database file",
    "Database lock protocol error",
    "Database is empty",
    "The database schema changed",
    "Too much data for one row of a table",
    "Abort due to contraint violation",
    "Data type mismatch",
    "Library used incorrectly",
    "Uses OS features not supported on host",
    "Authorization denied",
    "Auxiliary database format error",
    "2nd parameter to sqlite3_bind out of range",
    "File opened that is not a database file",
};

constexpr int kRowReady = 100;
constexpr int kDone = 101;

} // namespace

std::string SqliteCodeText(int code) {
    if (code >= 0 && code < static_cast<int>(kCodeTexts.size())) {
        return std::string(kCodeTexts[static_cast<std::size_t>(code)]);
    }
    if (code == kRowReady) {
        return "sqlite3_step() has another row ready";
    }
    if (code == kDone) {
        return "sqlite3_step() has finished executing";
    }
    return "Unknown SQLite Error Code \"" + std::to_string(code) + "\"";
}

std::string SqliteErrorMessage(std::string_view firstText, int code, std::string_view statement,
                               std::string_view sqliteMessage) {
    std::string message(firstText);
    if (code == 0) {
        return message;
    }
    message += ".\rError [";
    message += std::to_string(code);
    message += "]: ";
    message += SqliteCodeText(code);
    message += ".\r\"";
    message += statement;
    message += "\": ";
    message += sqliteMessage;
    return message;
}

} // namespace store
