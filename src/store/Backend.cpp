#include "store/Backend.h"

#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/FileQueries.h"
#include "platform/FolderTree.h"
#include "platform/IntegerText.h"
#include "platform/Paths.h"
#include "store/AttachmentNames.h"
#include "store/Bridge.h"
#include "store/BridgeQueryReply.h"
#include "store/RecordSql.h"

#include <exception>

namespace store {

std::string QueryRow::Value(std::size_t column) const {
    if (m_reply != nullptr) {
        return m_reply->Value(m_row, column);
    }
    return m_table->FieldAsString(LocalColumn(column));
}

std::string QueryRow::ValueOrEmpty(std::size_t column) const {
    if (m_reply != nullptr) {
        return m_reply->ValueOrEmpty(m_row, column);
    }
    return m_table->FieldAsString(LocalColumn(column));
}

int QueryRow::LocalColumn(std::size_t column) const {
    return m_names != nullptr ? m_table->FieldIndex((*m_names)[column]) : (*m_positions)[column];
}

std::optional<std::int64_t> StreamedRow::BridgeInteger(std::size_t column) const {
    if (!m_reply->HasValue(0, column)) {
        return std::nullopt;
    }
    return StrToInt(m_reply->Value(0, column));
}

bool QueryRow::Has(std::size_t column) const {
    return m_reply == nullptr || column < m_reply->ColumnCount(m_row);
}

std::optional<std::string> QueryRow::ValueIfAny(std::size_t column) const {
    if (m_reply != nullptr && !m_reply->HasValue(m_row, column)) {
        return std::nullopt;
    }
    return Value(column);
}

Backend Backend::Quietly() && {
    m_quiet = true;
    return std::move(*this);
}

TSQLiteDatabase& Backend::Local() const {
    if (m_db == nullptr) {
        m_opened = std::make_unique<TSQLiteDatabase>(SqliteOpenDatabase(m_dbPath));
        m_db = m_opened.get();
    }
    return *m_db;
}

void Backend::OpenLocalFile() const {
    if (!m_bridge) {
        (void)Local();
    }
}

void Backend::CloseLocalFile() const {
    if (m_opened) {
        m_opened.reset();
        m_db = nullptr;
    }
}

bool Backend::Exec(std::string_view dbtable, std::string_view sql) const {
    if (m_bridge) {
        return m_quiet ? m_session.ExecQuietly(dbtable, sql) : m_session.Exec(dbtable, sql);
    }
    SqliteExecStatement(Local(), sql);
    return true;
}

bool Backend::CreateTable(std::string_view table, std::string_view sql) const {
    if (m_bridge) {
        return Exec(table, sql);
    }
    if (!SqliteTableExists(Local(), table)) {
        SqliteExecStatement(Local(), sql);
    }
    return true;
}

bool Backend::CreateTables(const std::vector<SystemTable>& tables) const {
    for (const SystemTable& table : tables) {
        if (!CreateTable(table.name, table.createSql)) {
            return false;
        }
    }
    return true;
}

bool Backend::DropTable(std::string_view dbtable, std::string_view table,
                        std::string_view sql) const {
    if (m_bridge) {
        return Exec(dbtable, sql);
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

bool Backend::LocalFileLacks(std::string_view table) const {
    return !m_bridge && !SqliteTableExists(Local(), table);
}

bool Backend::TakesAttachment(std::uint64_t size) const {
    return !m_bridge || size <= kBridgeAttachmentLimit;
}

std::optional<QueryRows> Backend::Query(std::string_view dbtable, std::string_view sql,
                                        std::initializer_list<std::string_view> columns,
                                        std::string_view notXmlMessage,
                                        BridgeQueryReply* into) const {
    QueryRows rows;
    const std::size_t count = columns.size();
    if (!ForEachRow(dbtable, sql, columns, notXmlMessage, into, [&](const QueryRow& row) {
            std::vector<std::string>& values = rows.emplace_back();
            values.reserve(count);
            for (std::size_t column = 0; column < count; ++column) {
                values.push_back(row.ValueOrEmpty(column));
            }
        })) {
        return std::nullopt;
    }
    return rows;
}

bool Backend::ForEachRow(std::string_view dbtable, std::string_view sql,
                         std::initializer_list<std::string_view> columns,
                         std::string_view notXmlMessage, BridgeQueryReply* into,
                         const std::function<void(const QueryRow&)>& visit) const {
    if (m_bridge) {
        BridgeQueryReply own;
        BridgeQueryReply& reply = into != nullptr ? *into : own;
        const bool loaded = m_quiet ? m_session.QueryQuietly(dbtable, sql, reply)
                                    : m_session.QueryWithNotice(dbtable, sql, reply, notXmlMessage);
        if (!loaded) {
            return false;
        }
        for (std::size_t row = 0; row < reply.RowCount(); ++row) {
            visit(QueryRow(reply, row));
        }
        return true;
    }
    TSQLiteTable table = SqliteQueryTable(Local(), sql);
    std::vector<int> positions;
    positions.reserve(columns.size());
    for (const std::string_view name : columns) {
        positions.push_back(table.FieldIndex(name));
    }
    for (; !table.Eof(); table.Next()) {
        visit(QueryRow(table, positions));
    }
    return true;
}

bool Backend::StreamBridgeRows(std::string_view dbtable, std::string_view sql,
                               std::string_view notXmlMessage, BridgeQueryReply& into,
                               const std::function<void(const StreamedRow&)>& visit) const {
    std::exception_ptr rowError;
    const auto sink = [&](const BridgeQueryReply& row) {
        if (rowError) {
            return;
        }
        try {
            visit(StreamedRow(row));
        } catch (...) {
            rowError = std::current_exception();
        }
    };
    if (!m_session.QueryRowsWithNotice(dbtable, sql, into, notXmlMessage, sink)) {
        return false;
    }
    if (rowError) {
        std::rethrow_exception(rowError);
    }
    return true;
}

bool Backend::Insert(std::string_view dbtable, std::string_view sql,
                     std::optional<std::string>& id) const {
    if (m_bridge) {
        const std::optional<std::string> reply = m_session.ExecForReply(dbtable, sql);
        if (!reply) {
            return false;
        }
        id = InsertedRecordId(*reply);
        return true;
    }
    SqliteExecStatement(Local(), sql);
    id = std::to_string(SqliteLastInsertRowId(Local()));
    return true;
}

void Backend::PrepareAttachments(const AttachmentPlace& place) const {
    if (!m_bridge) {
        platform::ForceFolder(place.folder);
    }
}

void Backend::PutAttachment(const AttachmentPlace& place, const std::string& source,
                            const std::string& stored) const {
    if (!m_bridge) {
        platform::CopyFileReplacing(source, platform::JoinPath(place.folder, stored));
        return;
    }
    BridgeUploadFile(m_session.Url(), stored, place.records, source);
    if (!place.cache.empty()) {
        platform::RemoveFile(platform::JoinPath(place.cache, stored));
    }
}

void Backend::RemoveAttachments(const AttachmentPlace& place, const std::string& stem) const {
    if (!m_bridge) {
        platform::DeleteFilesByMask(platform::JoinPath(place.folder, stem + ".*"));
        return;
    }
    BridgeDeleteFile(m_session.Url(), actDeleteFile, place.records, stem);
    if (!place.cache.empty() && platform::FolderExists(place.cache)) {
        platform::DeleteFilesByMask(platform::JoinPath(place.cache, stem + ".*"));
    }
}

void Backend::CopyAttachment(const AttachmentPlace& from, const std::string& source,
                             const AttachmentPlace& to, const std::string& target) const {
    if (!m_bridge) {
        platform::CopyFileReplacing(platform::JoinPath(from.folder, source),
                                    platform::JoinPath(to.folder, target));
        return;
    }
    const std::string reply =
        BridgeCopyFile(m_session.Url(), actCopyFile, to.records, from.records + "/" + source,
                       to.records + "/" + target);
    if (reply != "ok") {
        throw Exception(reply);
    }
}

void Backend::ForgetPreviews(const AttachmentPlace& place, std::string_view prefix) const {
    // No cache folder named: nothing of ours to forget (an empty folder would be the current one).
    if (m_bridge && !place.cache.empty()) {
        platform::DeleteFilesByMask(platform::JoinPath(place.cache, std::string(prefix) + "*"));
    }
}

void Backend::ForgetAllPreviews(const AttachmentPlace& place) const {
    if (m_bridge && !place.cache.empty()) {
        DeleteFolderTree(place.cache);
    }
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
