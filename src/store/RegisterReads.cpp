#include "store/RegisterReads.h"

#include "store/BridgeQueryReply.h"
#include "store/RegisterSql.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"

namespace store {

std::optional<bool> RegisterExists(const Backend& backend, std::string_view table,
                                   BridgeQueryReply& into) {
    if (!backend.IsBridge()) {
        return SqliteTableExists(backend.Local(), table);
    }
    // What the reply holds does not matter, only that the bridge answered with a document.
    if (!backend.Bridge().Query(table, RegisterExistsSql(table), into)) {
        return std::nullopt;
    }
    return true;
}

CopyTargetListing ForEachCopyTarget(
    const Backend& backend, std::string_view userHex, std::string_view open, BridgeQueryReply& into,
    const std::function<void(const std::string& table, const std::string& nameHex)>& visit) {
    const std::string listTable = RegisterListTableName(userHex);
    if (backend.LocalFileLacks(listTable)) {
        return listTable == kIndexTable ? CopyTargetListing::Stopped : CopyTargetListing::Empty;
    }
    // Offers one listed register, its display name read only when it is offered; false after
    // the bridge's box.
    const auto offer = [&](const std::string& table, const auto& nameHex) {
        if (table == open) {
            return true;
        }
        const std::optional<bool> exists = backend.TableExists(RecordsTableName(table));
        if (!exists) {
            return false;
        }
        if (*exists) {
            visit(table, nameHex());
        }
        return true;
    };
    const std::string sql = SelectRegisterListSql(backend.Dialect(), userHex);
    if (backend.IsBridge()) {
        // The bridge's columns by position: PN, TN.
        if (!backend.ForEachRow(kIndexTable, sql, {}, "ErrCode:0201", &into,
                                [](const QueryRow&) {})) {
            return CopyTargetListing::Stopped;
        }
        if (into.RowCount() == 0) {
            return CopyTargetListing::Empty;
        }
        for (std::size_t row = 0; row < into.RowCount(); ++row) {
            if (!offer(into.ValueOrEmpty(row, 1), [&] { return into.ValueOrEmpty(row, 0); })) {
                return CopyTargetListing::Stopped;
            }
        }
        return CopyTargetListing::Listed;
    }
    TSQLiteTable rows(backend.Local(), sql);
    if (rows.RowCount() <= 1) {
        return CopyTargetListing::Empty;
    }
    const int tableColumn = rows.FieldIndex("TN");
    const int nameColumn = rows.FieldIndex("PN");
    for (; !rows.Eof(); rows.Next()) {
        (void)offer(rows.FieldAsString(tableColumn),
                    [&] { return rows.FieldAsString(nameColumn); });
    }
    return CopyTargetListing::Listed;
}

} // namespace store
