#pragma once

// A handler's view of the backend the login chose. Each step is stated once: with the bridge
// backend it is a request of the handler's bridge session (boxes and all, see BridgeSession.h);
// with the local backend it runs on the handler's database file, whose errors reach the default
// error box. Where the two dialects differ, the statement comes from a store function of
// Dialect().
//
//   const store::Backend backend = LoginForm->BackendFor(this, mainForm->DbPath);
//   if (!backend.Exec(store::kUserTable, store::UpdateLastRegisterSql(userHex, table)))
//       return;
//   const auto users = backend.Query(store::kUserTable, store::SelectUsersSql(backend.Dialect()),
//                                    {"User"}, "err:0303)");
//
// A handler that opened the database file at its start hands it over instead of the path.

#include "store/BridgeSession.h"
#include "store/SQLiteDatabase.h"
#include "store/SQLiteRowReader.h"
#include "store/SQLiteTransaction.h"
#include "store/Schema.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace store {

// A query's rows, each with the values of the columns asked for, in that order.
using QueryRows = std::vector<std::vector<std::string>>;

// One row of a query read where it stands, its columns in the order they were asked for.
class QueryRow {
public:
    QueryRow(const BridgeQueryReply& reply, std::size_t row) : m_reply(&reply), m_row(row) {}
    QueryRow(const TSQLiteTable& table, const std::vector<int>& positions)
        : m_table(&table), m_positions(&positions) {}
    // A local row whose columns are found by these names as each value is read, so that a
    // column the file lacks raises only when it is read.
    QueryRow(const TSQLiteTable& table, const std::vector<std::string>& names)
        : m_table(&table), m_names(&names) {}

    // The column's value. A bridge column without one raises the framework's error for a null
    // value, as reading the reply does; the local file gives the empty text for NULL.
    std::string Value(std::size_t column) const;
    // Value, or the empty text when the column has none.
    std::string ValueOrEmpty(std::size_t column) const;
    // Whether the row has the column at all: a bridge row may have fewer than asked for.
    bool Has(std::size_t column) const;
    // Value, or nothing when a bridge column has none; the local file always has one.
    std::optional<std::string> ValueIfAny(std::size_t column) const;

private:
    const BridgeQueryReply* m_reply = nullptr;
    std::size_t m_row = 0;
    // The local column of the column asked for.
    int LocalColumn(std::size_t column) const;

    const TSQLiteTable* m_table = nullptr;
    const std::vector<int>* m_positions = nullptr;
    const std::vector<std::string>* m_names = nullptr;
};

// A row of a streamed query, valid during its visit only: the bridge's row read by position, the
// local file's by the columns found by name.
class StreamedRow {
public:
    explicit StreamedRow(const BridgeQueryReply& reply) : m_reply(&reply) {}
    StreamedRow(const RowReader& rows, const std::vector<int>& positions)
        : m_rows(&rows), m_positions(&positions) {}

    // The column's value, the empty text when it has none; a local number's text is written to
    // numberText and viewed there.
    std::string_view Text(std::size_t column, std::string& numberText) const {
        if (m_reply != nullptr) {
            return m_reply->ValueOrEmptyView(0, column);
        }
        return m_rows->Text((*m_positions)[column], numberText);
    }
    // The column as an integer; nothing when a bridge column has no value.
    std::optional<std::int64_t> Integer(std::size_t column) const {
        if (m_reply == nullptr) {
            return m_rows->Integer((*m_positions)[column]);
        }
        return BridgeInteger(column);
    }

private:
    std::optional<std::int64_t> BridgeInteger(std::size_t column) const;

    const BridgeQueryReply* m_reply = nullptr;
    const RowReader* m_rows = nullptr;
    const std::vector<int>* m_positions = nullptr;
};

// A register's attachment files where the backend keeps them: `folder` in the local attachment
// folder, or on the bridge's web server in the folder named by the records table, whose previews
// this program caches in `cache` (empty: no preview to forget).
struct AttachmentPlace {
    std::string records;
    std::string folder;
    std::string cache;
};

class Backend {
public:
    // On the database file the handler opened.
    Backend(bool bridge, BridgeSession session, TSQLiteDatabase& db)
        : m_bridge(bridge), m_session(std::move(session)), m_db(&db) {}
    // On the database file at dbPath, opened when a local step first needs it (the bridge
    // backend never opens it).
    Backend(bool bridge, BridgeSession session, std::string dbPath)
        : m_bridge(bridge), m_session(std::move(session)), m_dbPath(std::move(dbPath)) {}

    // The same backend whose statements and queries (Exec, the table creations and drops, Query,
    // ForEachRow) tell nobody of a failed bridge request: the login's start-up and the saves made
    // while a window closes end silently instead. TableExists, StreamRows and Insert still tell.
    // Local errors are raised as ever.
    //   const store::Backend backend = LoginForm->BackendFor(this, dbPath).Quietly();
    Backend Quietly() &&;

    bool IsBridge() const { return m_bridge; }
    store::Dialect Dialect() const { return m_bridge ? Dialect::Bridge : Dialect::Local; }
    const BridgeSession& Bridge() const { return m_session; }
    TSQLiteDatabase& Local() const;
    // Opens the local file now, for a handler that opens it at a step of its own; the bridge
    // backend opens nothing.
    void OpenLocalFile() const;
    // Frees the local file the backend opened itself, before the handler ends.
    void CloseLocalFile() const;

    // Runs a statement written in Dialect(); dbtable is the table the bridge request concerns.
    // False only after the bridge's network box.
    [[nodiscard]] bool Exec(std::string_view dbtable, std::string_view sql) const;
    // Runs a creating statement written in Dialect() for `table`. The bridge dialect's says
    // "IF NOT EXISTS" itself; the local one runs only when the table-exists test says no.
    [[nodiscard]] bool CreateTable(std::string_view table, std::string_view sql) const;
    // CreateTable for each table in turn; false after the first failed bridge request.
    [[nodiscard]] bool CreateTables(const std::vector<SystemTable>& tables) const;
    // Runs a dropping statement written in Dialect() for `table`; dbtable is the table the bridge
    // request concerns. The bridge dialect's says "IF EXISTS" itself; the local one runs only
    // when the table exists.
    [[nodiscard]] bool DropTable(std::string_view dbtable, std::string_view table,
                                 std::string_view sql) const;
    // Whether the table exists; nothing after the bridge's network box.
    [[nodiscard]] std::optional<bool> TableExists(std::string_view table) const;
    // True only when the local file has no such table. The bridge is asked nothing: its next
    // request on the table tells.
    [[nodiscard]] bool LocalFileLacks(std::string_view table) const;
    // Whether a chosen file of `size` bytes may become an attachment: the bridge takes at most
    // kBridgeAttachmentLimit bytes in an upload, the attachment folder any size.
    bool TakesAttachment(std::uint64_t size) const;

    // Runs a query written in Dialect() and reads `columns` of every row: the bridge dialect's
    // statement selects them in this order and its reply is read by position; the local one may
    // select more and is read by these names. Nothing after the bridge's network box, or after
    // the plain message notXmlMessage when the reply is not XML. The bridge's reply is loaded into
    // `into` (the window's XML document) when one is given.
    [[nodiscard]] std::optional<QueryRows> Query(std::string_view dbtable, std::string_view sql,
                                                 std::initializer_list<std::string_view> columns,
                                                 std::string_view notXmlMessage,
                                                 BridgeQueryReply* into = nullptr) const;
    // The same, handing each row to `visit` where it stands instead of copying the rows: what
    // visit raises leaves with the rows before it handled.
    [[nodiscard]] bool ForEachRow(std::string_view dbtable, std::string_view sql,
                                  std::initializer_list<std::string_view> columns,
                                  std::string_view notXmlMessage, BridgeQueryReply* into,
                                  const std::function<void(const QueryRow&)>& visit) const;

    // Runs a query handing each row to `visit` as it is read, so that the reply is never held
    // whole, for as long as `wanted()` says so (the bridge's later rows are passed over). The
    // bridge dialect's statement selects `columns` in this order; the local one is read by these
    // names. Nothing after the bridge's network box or the plain message notXmlMessage (the
    // bridge's requests here always tell); `into` is left without rows. What visit raises leaves
    // once the bridge's reply is known whole, since a reply that is not XML is told instead.
    template <class Wanted, class Visit>
    [[nodiscard]] bool StreamRows(std::string_view dbtable, std::string_view sql,
                                  std::span<const std::string> columns,
                                  std::string_view notXmlMessage, BridgeQueryReply& into,
                                  Wanted&& wanted, Visit&& visit) const;

    // Runs an inserting statement written in Dialect() and gives the new row's ID: the local
    // file's last row ID, or the one the bridge's reply names ("id:(<n>)"). False after the
    // bridge's network box (also for a quiet backend); `id` stays empty when the bridge's reply
    // names none.
    [[nodiscard]] bool Insert(std::string_view dbtable, std::string_view sql,
                              std::optional<std::string>& id) const;

    // The file actions of the attachments. Each raises what its transfer or file operation
    // raises.
    // Makes the local folder of the register's files; the web server keeps its own.
    void PrepareAttachments(const AttachmentPlace& place) const;
    // Stores the file at `source` as `stored`: uploaded, with its cached preview forgotten, or
    // copied into the folder over a file of that name.
    void PutAttachment(const AttachmentPlace& place, const std::string& source,
                       const std::string& stored) const;
    // Deletes the register's files named `stem` with any extension, and their cached previews.
    void RemoveAttachments(const AttachmentPlace& place, const std::string& stem) const;
    // Copies the stored file `source` of one register as the stored file `target` of another:
    // on the web server (raising the reply when it is not "ok"), or between the local folders.
    void CopyAttachment(const AttachmentPlace& from, const std::string& source,
                        const AttachmentPlace& to, const std::string& target) const;

    // Forgets the cached previews of the register's files whose names begin with `prefix`, or
    // every cached preview of the register; only the bridge's files are cached. A preview that
    // stays is only fetched again, so a failure is not worth a word.
    void ForgetPreviews(const AttachmentPlace& place, std::string_view prefix) const;
    void ForgetAllPreviews(const AttachmentPlace& place) const;

    // Statements of one command that reach the local file together: a local transaction for the
    // scope's life, rolled back unless committed. The bridge runs each statement on its own.
    class Transaction {
    public:
        explicit Transaction(const Backend& backend);
        void Commit();

    private:
        std::optional<TSQLiteTransaction> m_local;
    };

private:
    [[nodiscard]] bool StreamBridgeRows(std::string_view dbtable, std::string_view sql,
                                        std::string_view notXmlMessage, BridgeQueryReply& into,
                                        const std::function<void(const StreamedRow&)>& visit) const;

    bool m_bridge;
    bool m_quiet = false;
    BridgeSession m_session;
    mutable TSQLiteDatabase* m_db = nullptr;
    std::string m_dbPath;
    mutable std::unique_ptr<TSQLiteDatabase> m_opened;
};

template <class Wanted, class Visit>
bool Backend::StreamRows(std::string_view dbtable, std::string_view sql,
                         std::span<const std::string> columns, std::string_view notXmlMessage,
                         BridgeQueryReply& into, Wanted&& wanted, Visit&& visit) const {
    if (m_bridge) {
        return StreamBridgeRows(dbtable, sql, notXmlMessage, into, [&](const StreamedRow& row) {
            if (wanted()) {
                visit(row);
            }
        });
    }
    RowReader rows(Local(), sql);
    std::vector<int> positions;
    positions.reserve(columns.size());
    for (const std::string& name : columns) {
        positions.push_back(FindColumn(rows.Names(), name));
    }
    while (wanted() && rows.Next()) {
        visit(StreamedRow(rows, positions));
    }
    return true;
}

} // namespace store
