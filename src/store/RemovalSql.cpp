#include "store/RemovalSql.h"

namespace store {

std::string DeleteRecordSql(std::string_view tableName, std::int64_t id) {
    return "delete from " + RecordsTableName(tableName) + " where id=" + std::to_string(id) + "; ";
}

std::string DropRecordsTableSql(Dialect dialect, std::string_view tableName) {
    const std::string_view drop =
        dialect == Dialect::Bridge ? "DROP TABLE IF EXISTS " : "DROP TABLE ";
    return std::string(drop) + RecordsTableName(tableName);
}

std::string DeleteRegisterIndexSql(std::string_view tableName) {
    return "delete from " + std::string(kIndexTable) + " where TN=\"" + std::string(tableName) +
           "\"";
}

std::string DropTableSql(std::string_view table) {
    return "DROP TABLE " + std::string(table);
}

std::string DeleteRightSql(std::string_view userHex, std::string_view tableName) {
    return "delete from " + RightsTableName(userHex) + " where TN=\"" + std::string(tableName) +
           "\"; ";
}

} // namespace store
