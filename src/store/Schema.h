#pragma once

// The statements that create, drop, fill and update the system's tables, in the two dialects:
// the bridge dialect (MySQL behind the HTTP bridge) and the local dialect (the SQLite file).
// Every window builds these texts here instead of writing them again.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

enum class Dialect { Bridge, Local };

inline constexpr std::string_view kIndexTable = "ZDatabase_index";
// The four document registers (received, received lite, issued, minutes): only they check
// their numbering fields for duplicates and take barcode scans.
bool IsDocumentRegister(std::string_view tableName);
inline constexpr std::string_view kUserTable = "ZDatabase_User";
// The built-in user (plain, before HexText) and its password when it is first inserted.
inline constexpr std::string_view kAdministratorName = "Administrator";
inline constexpr std::string_view kDefaultAdministratorPassword = "604173";

// Names. userHex, itemName and all values ending in Hex are already in HexText form; a table
// name tableName (TN) is plain.
std::string RightsTableName(std::string_view userHex);    // "ZDatabase_User_<user>"
std::string RecordsTableName(std::string_view tableName); // "<TN>_database"
std::string FieldColumnName(std::string_view itemName);   // "x_<ItemName>"

// The local dialect's creating statements are run only after a table-exists test says no.
std::string CreateIndexTableSql(Dialect dialect);
std::string CreateUserTableSql(Dialect dialect);
// A system table and the statement that creates it.
struct SystemTable {
    std::string_view name;
    std::string createSql;
};
// The system tables the login's user check makes before it reads the user: the bridge both, the
// local file the user table alone.
std::vector<SystemTable> UserCheckTables(Dialect dialect);
// The system tables the login's register menu makes before it reads the registers: the local
// file's index table; the bridge's came with the user check.
std::vector<SystemTable> RegisterMenuTables(Dialect dialect);
// Same text in both dialects; also used for every other user.
std::string InsertUserSql(std::string_view userHex, std::string_view passwordDigest);
// A user's row: bridge `Password` and `X` (the last register) by position, local every column.
std::string SelectUserSql(Dialect dialect, std::string_view userHex);
// Bridge dialect: a user's `Password` alone.
std::string SelectPasswordSql(std::string_view userHex);
// A user's `Password` as each dialect asks for it: the bridge the column alone, the local file
// the whole row.
std::string SelectStoredPasswordSql(Dialect dialect, std::string_view userHex);
// Every user: bridge `User` alone, local every column.
std::string SelectUsersSql(Dialect dialect);
// Local dialect: deletes the rows whose stored User is storedUser exactly (a value that does not
// decode, so not HexText: a double quote in it is doubled and the value stays one string).
std::string DeleteStoredUserSql(std::string_view storedUser);

// The registers a user may open, `PN` and `TN` (bridge by position, local by name): the whole
// index table for the Administrator, the user's rights table for anybody else.
std::string SelectRegisterListSql(Dialect dialect, std::string_view userHex);
// The table that query reads.
std::string RegisterListTableName(std::string_view userHex);

// The local dialect's drop is run only when the table exists.
std::string DropRightsTableSql(Dialect dialect, std::string_view userHex);
std::string CreateRightsTableSql(Dialect dialect, std::string_view userHex);
std::string InsertRightSql(std::string_view userHex, std::string_view tableName,
                           std::string_view displayNameHex);

// itemNames: the register's fields' ItemName values in NoId order.
std::string CreateRecordsTableSql(Dialect dialect, std::string_view tableName,
                                  std::span<const std::string> itemNames);

// Reading a register's field definitions: every row (bridge: the seven columns by name) ...
std::string SelectFieldDefsSql(Dialect dialect, std::string_view tableName);
// ... and, local dialect, the row of field fieldNo (1-based NoId).
std::string SelectFieldDefSql(std::string_view tableName, int fieldNo);
// The definitions of the register a record is copied into: the bridge's five columns the copy
// form reads by position, the local file every row (which it counts) as SelectFieldDefsSql.
std::string SelectCopyTargetFieldDefsSql(Dialect dialect, std::string_view tableName);
std::string UpdateFieldDefaultSql(std::string_view tableName, int fieldNo,
                                  std::string_view defaultValueHex);
std::string UpdateFieldWidthSql(std::string_view tableName, int fieldNo, int width);

} // namespace store
