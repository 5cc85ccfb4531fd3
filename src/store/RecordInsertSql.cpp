#include "store/RecordInsertSql.h"

#include "store/Schema.h"

#include <stdexcept>

namespace store {

std::string InsertStoredRecordSql(std::string_view tableName,
                                  std::span<const std::string> itemNames,
                                  std::span<const std::string> values) {
    if (itemNames.size() != values.size()) {
        throw std::invalid_argument("one stored value per field");
    }
    std::string sql = "INSERT INTO ";
    sql += RecordsTableName(tableName);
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

} // namespace store
