#pragma once

// The statements on a register's records table with which the record window reads, checks and
// saves one record. Values are stored forms (HexText, "yyyyMMdd", "hhmmss"), which hold only
// digits and letters and so stand in double quotes unescaped; the same text serves both
// dialects unless a dialect is asked for.

#include "store/Schema.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// A record ID as the list or a reply gives it; raises EConvertError
// "'<text>' is not a valid integer value" for anything but decimal digits.
std::int64_t ParseRecordId(std::string_view text);

// A new record: one column per field in field order; ID is given by the database.
// itemNames and storedValues are in field order and equally long.
std::string InsertRecordSql(std::string_view tableName, std::span<const std::string> itemNames,
                            std::span<const std::string> storedValues);
// Many new records in one statement, each given as InsertRecordSql takes one (bulk loads).
std::string InsertRecordsSql(std::string_view tableName, std::span<const std::string> itemNames,
                             std::span<const std::vector<std::string>> records);
// Rewrites every field of record `id`.
std::string UpdateRecordSql(std::string_view tableName, std::span<const std::string> itemNames,
                            std::span<const std::string> storedValues, std::int64_t id);

// The IDs of the records whose field itemName holds valueHex.
std::string SelectRecordIdsByValueSql(std::string_view tableName, std::string_view itemName,
                                      std::string_view valueHex);

// One record again by its ID: the bridge selects the one field's column, the local file the
// whole row.
std::string SelectRecordFieldSql(Dialect dialect, std::string_view tableName,
                                 std::string_view itemName, std::int64_t id);

// One whole record by its ID: the bridge selects `ID`, every field's column in field order and
// `x101`; the local file selects the whole row.
std::string SelectWholeRecordSql(Dialect dialect, std::string_view tableName,
                                 std::span<const std::string> itemNames, std::int64_t id);

// The new record's ID from the bridge's answer to an insert, "id:(<n>)" in either letter case;
// nothing for any other answer. An ID that is not decimal digits raises as ParseRecordId does.
std::optional<std::string> InsertedRecordId(std::string_view reply);

} // namespace store
