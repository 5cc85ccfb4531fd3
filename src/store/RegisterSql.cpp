#include "store/RegisterSql.h"

namespace store {

std::string RegisterExistsSql(std::string_view tableName) {
    return "SELECT `ID` FROM " + std::string(tableName);
}

std::string UpdateLastRegisterSql(std::string_view userHex, std::string_view tableName) {
    std::string sql = "update ";
    sql += kUserTable;
    sql += " set X=\"";
    sql += tableName;
    sql += "\" where User=\"";
    sql += userHex;
    sql += "\";";
    return sql;
}

std::string SelectRegisterTitleSql(Dialect dialect, std::string_view tableName) {
    const std::string_view columns =
        dialect == Dialect::Bridge ? "SELECT `PN`,`MB` FROM " : "SELECT * FROM ";
    std::string sql(columns);
    sql += kIndexTable;
    sql += "  where TN=\"";
    sql += tableName;
    sql += "\";";
    return sql;
}

std::string BridgeRecordsSelect(std::span<const std::string> itemNames) {
    std::string sql = "SELECT `ID`,";
    for (const std::string& itemName : itemNames) {
        sql += '`' + FieldColumnName(itemName) + "`,";
    }
    sql += "`x101` FROM ";
    return sql;
}

std::string SelectRecordsSql(Dialect dialect, std::string_view tableName,
                             std::span<const std::string> itemNames, const RowFilter& filter) {
    const bool bridge = dialect == Dialect::Bridge;
    const std::string records = RecordsTableName(tableName);
    std::string sql;
    if (bridge) {
        sql = BridgeRecordsSelect(itemNames) + '`' + records + '`';
    } else {
        sql = "SELECT * FROM " + records;
    }
    if (filter.dateFieldName) {
        const std::string column = FieldColumnName(*filter.dateFieldName);
        sql += bridge ? " WHERE `" + column + '`' : " WHERE " + column;
        // Unquoted on purpose: a stored date compares as a number, and an empty one never passes.
        sql += '>' + filter.cutOff;
    }
    sql += " order by ID desc";
    if (filter.limit) {
        sql += " limit 0," + *filter.limit;
    }
    return sql;
}

} // namespace store
