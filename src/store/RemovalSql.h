#pragma once

// The statements that take data away: records ticked in the list, a cleared register, and a
// deleted register with its rows in every rights table. The same text in both dialects unless
// a function takes the dialect.

#include "store/Schema.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// "delete from <TN>_database where id=<ID>; ": the record number unquoted, as the database
// assigned it.
std::string DeleteRecordSql(std::string_view tableName, std::int64_t id);

// Empties a register by dropping its records table; the register loader creates it again.
// The local dialect's drop is run only when the table exists.
std::string DropRecordsTableSql(Dialect dialect, std::string_view tableName);

// A register's row of the index table.
std::string DeleteRegisterIndexSql(std::string_view tableName);
// "DROP TABLE <table>": a register's field-definition or records table.
std::string DropTableSql(std::string_view table);
// A register's row in one user's rights table (userHex in HexText form).
std::string DeleteRightSql(std::string_view userHex, std::string_view tableName);

} // namespace store
