#include "store/FieldDefinitions.h"

#include "store/BridgeQueryReply.h"
#include "store/SQLiteDatabase.h"

namespace store {

FieldDefinitions::FieldDefinitions(const Backend& backend, std::string_view table,
                                   std::initializer_list<std::string_view> columns,
                                   BridgeQueryReply& into)
    : m_backend(&backend), m_table(table), m_reply(&into) {
    for (const std::string_view column : columns) {
        if (column == "NoId") {
            m_noIdColumn = m_columns.size();
        }
        m_columns.emplace_back(column);
    }
}

std::optional<FieldDefinitions>
FieldDefinitions::Read(const Backend& backend, std::string_view table, std::string_view sql,
                       std::initializer_list<std::string_view> columns,
                       std::string_view notXmlMessage, BridgeQueryReply& into) {
    FieldDefinitions definitions(backend, table, columns, into);
    // Only counted: no column is looked up in the local file's rows here.
    int count = 0;
    if (!backend.ForEachRow(table, sql, {}, notXmlMessage, &into,
                            [&count](const QueryRow&) { ++count; })) {
        return std::nullopt;
    }
    definitions.m_count = count;
    return definitions;
}

void FieldDefinitions::ForField(int field,
                                const std::function<void(const QueryRow&)>& visit) const {
    if (!m_backend->IsBridge()) {
        const TSQLiteTable row(m_backend->Local(), SelectFieldDefSql(m_table, field));
        visit(QueryRow(row, m_columns));
        return;
    }
    const BridgeQueryReply& reply = *m_reply;
    if (!m_noIdColumn) {
        visit(QueryRow(reply, static_cast<std::size_t>(field - 1)));
        return;
    }
    const std::string noId = std::to_string(field);
    for (std::size_t row = 0; row < reply.RowCount(); ++row) {
        if (reply.ValueOrEmpty(row, *m_noIdColumn) == noId) {
            visit(QueryRow(reply, row));
        }
    }
}

} // namespace store
