#include "store/RecordReaders.h"

#include "store/BridgeQueryReply.h"
#include "store/RecordSql.h"

namespace store {

namespace {

// Loads the bridge's reply to a query into `into`, telling the user as the backend's queries do.
bool LoadBridgeReply(const Backend& backend, std::string_view dbtable, std::string_view sql,
                     std::string_view notXmlMessage, BridgeQueryReply& into) {
    return backend.ForEachRow(dbtable, sql, {}, notXmlMessage, &into, [](const QueryRow&) {});
}

// The field's stored value in the local file's row of the record; the column is looked up only
// now, so that a field the records table lacks raises when it is read.
std::string LocalValue(const TSQLiteTable& record, std::string_view itemName) {
    return record.FieldAsString(record.FieldIndex(FieldColumnName(itemName)));
}

} // namespace

std::optional<WholeRecord> WholeRecord::Read(const Backend& backend, std::string_view table,
                                             std::span<const std::string> itemNames,
                                             std::int64_t id, std::string_view notXmlMessage,
                                             BridgeQueryReply& into) {
    const std::string sql = SelectWholeRecordSql(backend.Dialect(), table, itemNames, id);
    WholeRecord record;
    if (backend.IsBridge()) {
        if (!LoadBridgeReply(backend, RecordsTableName(table), sql, notXmlMessage, into)) {
            return std::nullopt;
        }
        record.m_reply = &into;
        return record;
    }
    record.m_local.emplace(backend.Local(), sql);
    record.m_itemNames.assign(itemNames.begin(), itemNames.end());
    return record;
}

std::string WholeRecord::Value(std::size_t index) const {
    if (m_reply != nullptr) {
        // The reply's column 0 is the ID.
        return m_reply->ValueOrEmpty(0, index + 1);
    }
    return LocalValue(*m_local, m_itemNames[index]);
}

std::optional<std::string> RecordFields::Value(const std::string& itemName) {
    if (m_backend.IsBridge()) {
        if (!LoadBridgeReply(m_backend, m_dbtable,
                             SelectRecordFieldSql(Dialect::Bridge, m_table, itemName, m_id),
                             m_notXmlMessage, m_into)) {
            return std::nullopt;
        }
        return m_into.ValueOrEmpty(0, 0);
    }
    if (!m_local) {
        m_local.emplace(m_backend.Local(),
                        SelectRecordFieldSql(Dialect::Local, m_table, itemName, m_id));
    }
    return LocalValue(*m_local, itemName);
}

} // namespace store
