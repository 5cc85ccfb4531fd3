#pragma once

// The statements with which the main window opens a register, in the two dialects. The
// creating and field-definition statements are those of store/Schema.h.

#include "store/Schema.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace store {

// The bridge's test that a register's field-definition table answers.
std::string RegisterExistsSql(std::string_view tableName);

// Records tableName as the last register of the user (userHex in HexText form).
std::string UpdateLastRegisterSql(std::string_view userHex, std::string_view tableName);

// Display name and template of a register from the index table.
std::string SelectRegisterTitleSql(Dialect dialect, std::string_view tableName);

// The last-N filters of a row query: the date field's stored name and the cut-off date
// ("yyyyMMdd") when the day filter applies, the row limit (decimal digits) when the record
// filter applies.
struct RowFilter {
    std::optional<std::string> dateFieldName;
    std::string cutOff;
    std::optional<std::string> limit;
};

// "SELECT `ID`,`x_<h1>`,…,`x_<hn>`,`x101` FROM ": the bridge dialect selects a register's
// records column by column, the ID first and x101 last.
std::string BridgeRecordsSelect(std::span<const std::string> itemNames);

// The register's records, newest first. itemNames are the fields' stored names in field order.
std::string SelectRecordsSql(Dialect dialect, std::string_view tableName,
                             std::span<const std::string> itemNames, const RowFilter& filter);

} // namespace store
