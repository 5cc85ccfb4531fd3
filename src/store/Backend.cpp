#include "store/Backend.h"

#include "store/BridgeQueryReply.h"

namespace store {

TSQLiteDatabase& Backend::Local() const {
    if (m_db == nullptr) {
        m_opened = std::make_unique<TSQLiteDatabase>(SqliteOpenDatabase(m_dbPath));
        m_db = m_opened.get();
    }
    return *m_db;
}

bool Backend::Exec(std::string_view dbtable, std::string_view sql) const {
    if (m_bridge) {
        return m_session.Exec(dbtable, sql);
    }
    SqliteExecStatement(Local(), sql);
    return true;
}

bool Backend::CreateTable(std::string_view table, std::string_view sql) const {
    if (m_bridge) {
        return m_session.Exec(table, sql);
    }
    if (!SqliteTableExists(Local(), table)) {
        SqliteExecStatement(Local(), sql);
    }
    return true;
}

bool Backend::DropTable(std::string_view dbtable, std::string_view table,
                        std::string_view sql) const {
    if (m_bridge) {
        return m_session.Exec(dbtable, sql);
    }
    if (SqliteTableExists(Local(), table)) {
        SqliteExecStatement(Local(), sql);
    }
    return true;
}

std::optional<bool> Backend::TableExists(std::string_view table) const {
    if (m_bridge) {
        return m_session.TableExists(table);
    }
    return SqliteTableExists(Local(), table);
}

std::optional<QueryRows> Backend::Query(std::string_view dbtable, std::string_view sql,
                                        std::initializer_list<std::string_view> columns,
                                        std::string_view notXmlMessage,
                                        BridgeQueryReply* into) const {
    QueryRows rows;
    if (m_bridge) {
        BridgeQueryReply own;
        BridgeQueryReply& reply = into != nullptr ? *into : own;
        if (!m_session.QueryWithNotice(dbtable, sql, reply, notXmlMessage)) {
            return std::nullopt;
        }
        rows.reserve(reply.RowCount());
        for (std::size_t row = 0; row < reply.RowCount(); ++row) {
            std::vector<std::string>& values = rows.emplace_back();
            for (std::size_t column = 0; column < columns.size(); ++column) {
                values.push_back(reply.ValueOrEmpty(row, column));
            }
        }
        return rows;
    }
    TSQLiteTable table = SqliteQueryTable(Local(), sql);
    std::vector<int> positions;
    for (const std::string_view name : columns) {
        positions.push_back(table.FieldIndex(name));
    }
    for (; !table.Eof(); table.Next()) {
        std::vector<std::string>& values = rows.emplace_back();
        for (const int position : positions) {
            values.push_back(table.FieldAsString(position));
        }
    }
    return rows;
}

Backend::Transaction::Transaction(const Backend& backend) {
    if (!backend.IsBridge()) {
        m_local.emplace(backend.Local());
    }
}

void Backend::Transaction::Commit() {
    if (m_local) {
        m_local->Commit();
    }
}

} // namespace store
