#include "store/RecordSql.h"

#include "platform/Errors.h"
#include "platform/TextBytes.h"
#include "platform/TextPieces.h"
#include "store/RegisterSql.h"

#include <algorithm>
#include <charconv>

namespace store {

std::int64_t ParseRecordId(std::string_view text) {
    std::int64_t id = 0;
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (!digits || error != std::errc() || end != text.data() + text.size()) {
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    }
    return id;
}

namespace {

// "INSERT INTO <TN>_database(x_<name 1>,...) VALUES "
std::string InsertHead(std::string_view tableName, std::span<const std::string> itemNames) {
    std::string sql = "INSERT INTO " + RecordsTableName(tableName) + "(";
    for (std::size_t i = 0; i < itemNames.size(); ++i) {
        sql += (i > 0 ? "," : "") + FieldColumnName(itemNames[i]);
    }
    sql += ") VALUES ";
    return sql;
}

// ("<value 1>",...)
void AppendValues(std::string& sql, std::span<const std::string> storedValues) {
    sql += '(';
    for (std::size_t i = 0; i < storedValues.size(); ++i) {
        sql += i > 0 ? ",\"" : "\"";
        sql += storedValues[i];
        sql += '"';
    }
    sql += ')';
}

} // namespace

std::string InsertRecordSql(std::string_view tableName, std::span<const std::string> itemNames,
                            std::span<const std::string> storedValues) {
    std::string sql = InsertHead(tableName, itemNames);
    AppendValues(sql, storedValues);
    sql += ';';
    return sql;
}

std::string InsertRecordsSql(std::string_view tableName, std::span<const std::string> itemNames,
                             std::span<const std::vector<std::string>> records) {
    std::string sql = InsertHead(tableName, itemNames);
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (r > 0) {
            sql += ',';
        }
        AppendValues(sql, records[r]);
    }
    sql += ';';
    return sql;
}

std::string UpdateRecordSql(std::string_view tableName, std::span<const std::string> itemNames,
                            std::span<const std::string> storedValues, std::int64_t id) {
    std::string sql = "update " + RecordsTableName(tableName) + " set ";
    for (std::size_t i = 0; i < itemNames.size(); ++i) {
        sql += (i > 0 ? "," : "") + FieldColumnName(itemNames[i]) + "=\"";
        sql += storedValues[i];
        sql += '"';
    }
    sql += " where id=" + std::to_string(id) + ";";
    return sql;
}

std::string SelectRecordIdsByValueSql(std::string_view tableName, std::string_view itemName,
                                      std::string_view valueHex) {
    std::string sql = "SELECT ID FROM " + RecordsTableName(tableName) + "  where ";
    sql += FieldColumnName(itemName) + "=\"";
    sql += valueHex;
    sql += "\";";
    return sql;
}

std::string SelectRecordFieldSql(Dialect dialect, std::string_view tableName,
                                 std::string_view itemName, std::int64_t id) {
    const std::string columns =
        dialect == Dialect::Bridge ? "SELECT " + FieldColumnName(itemName) : "SELECT *";
    return columns + " FROM " + RecordsTableName(tableName) + " where id=" + std::to_string(id);
}

std::string SelectWholeRecordSql(Dialect dialect, std::string_view tableName,
                                 std::span<const std::string> itemNames, std::int64_t id) {
    const std::string records = RecordsTableName(tableName);
    const std::string columns = dialect == Dialect::Bridge
                                    ? BridgeRecordsSelect(itemNames) + '`' + records + '`'
                                    : "SELECT * FROM " + records;
    return columns + " where id=" + std::to_string(id);
}

std::optional<std::string> InsertedRecordId(std::string_view reply) {
    if (!platform::StartsWithNoCase(reply, "id:(")) {
        return std::nullopt;
    }
    const std::string id = GetDelimitedField(GetDelimitedField(reply, 2, "("), 1, ")");
    if (id.empty()) {
        return std::nullopt;
    }
    ParseRecordId(id);
    return id;
}

} // namespace store
