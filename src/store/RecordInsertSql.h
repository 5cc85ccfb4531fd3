#pragma once

// The statement that adds one record with given stored values, the same text in both
// dialects: INSERT INTO <TN>_database(`x_<name 1>`,...,`x101`) VALUES ("<value 1>",...,"");

#include <span>
#include <string>
#include <string_view>

namespace store {

// itemNames are the fields' stored names (HexText) in field order, values their stored values
// (HexText, or the digits of a stored date or time), one per field. Values never hold a double
// quote: stored forms are hex digits or decimal digits.
std::string InsertStoredRecordSql(std::string_view tableName,
                                  std::span<const std::string> itemNames,
                                  std::span<const std::string> values);
// The same for a record copied into another register, with the records table's name in
// backticks too: INSERT INTO `<TN>_database`(`x_<name 1>`,...,`x101`) VALUES (...,"");
std::string InsertCopiedRecordSql(std::string_view tableName,
                                  std::span<const std::string> itemNames,
                                  std::span<const std::string> values);

} // namespace store
