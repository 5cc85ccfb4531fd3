#include "store/RecordInsertSql.h"

#include "store/Schema.h"

#include <stdexcept>

namespace store {

namespace {

// "INSERT INTO <records>(`x_<name 1>`,...,`x101`) VALUES ("<value 1>",...,"");"
std::string InsertIntoSql(std::string_view records, std::span<const std::string> itemNames,
                          std::span<const std::string> values) {
    if (itemNames.size() != values.size()) {
        throw std::invalid_argument("one stored value per field");
    }
    std::string sql = "INSERT INTO ";
    sql += records;
    sql += '(';
    for (const std::string& itemName : itemNames) {
        sql += '`';
        sql += FieldColumnName(itemName);
        sql += "`,";
    }
    sql += "`x101`) VALUES (";
    for (const std::string& value : values) {
        sql += '"';
        sql += value;
        sql += "\",";
    }
    sql += "\"\");";
    return sql;
}

} // namespace

std::string InsertStoredRecordSql(std::string_view tableName,
                                  std::span<const std::string> itemNames,
                                  std::span<const std::string> values) {
    return InsertIntoSql(RecordsTableName(tableName), itemNames, values);
}

std::string InsertCopiedRecordSql(std::string_view tableName,
                                  std::span<const std::string> itemNames,
                                  std::span<const std::string> values) {
    return InsertIntoSql('`' + RecordsTableName(tableName) + '`', itemNames, values);
}

} // namespace store
