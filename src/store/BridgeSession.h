#pragma once

// The one way a window talks to the bridge: a session on the bridge address (the login's
// PhpSqlUrl) and the window that owns the boxes a failure shows.
//
//   const store::BridgeSession bridge(LoginForm->PhpSqlUrl, this);
//   if (!bridge.Exec(store::kUserTable, store::UpdateLastRegisterSql(userHex, table)))
//       return;                                   // the network box was shown
//   if (!bridge.Query(store::kIndexTable, sql, XMLDocument1, "0402"))
//       return;                                   // network box, or "ErrCode:0402"
//
// Every call answers false after it has told the user; the handler then ends without further
// requests, as the handlers of the bridge backend do after a failed request. The quiet calls tell
// nobody: the login's start-up and the saves made while a window closes end silently instead.

#include "store/BridgeQueryReply.h"

#include <optional>
#include <string>
#include <string_view>

class TWinControl;

namespace store {

enum class BridgeQueryResult;
struct BridgeExecReply;

class BridgeSession {
public:
    // owner may be null: the boxes then have no owner window.
    BridgeSession(std::string_view url, const TWinControl* owner) : m_url(url), m_owner(owner) {}

    const std::string& Url() const { return m_url; }

    // Runs a statement (actExec) concerning dbtable. False after the shared network box (owned
    // by the owner window) when the request failed.
    [[nodiscard]] bool Exec(std::string_view dbtable, std::string_view sql) const;
    // The same, answering the reply text (the insert that wants "id:(<n>)" back); nothing after
    // the network box.
    [[nodiscard]] std::optional<std::string> ExecForReply(std::string_view dbtable,
                                                          std::string_view sql) const;

    // Runs a query (actQuery) and loads its reply into `into` (the window's XMLDocument1).
    // False after the network box when the request failed, or after the plain message
    // "ErrCode:<errorCode>" when the reply is not XML; `into` then has no rows.
    [[nodiscard]] bool Query(std::string_view dbtable, std::string_view sql, BridgeQueryReply& into,
                             std::string_view errorCode) const;
    // The same with a plain message of the caller's own for a reply that is not XML.
    [[nodiscard]] bool QueryWithNotice(std::string_view dbtable, std::string_view sql,
                                       BridgeQueryReply& into,
                                       std::string_view notXmlMessage) const;
    // Query handing each row to `rows` as it arrives, so that the reply is never held whole;
    // `into` is left without rows. The rows handed over count only when the answer is true.
    [[nodiscard]] bool QueryRows(std::string_view dbtable, std::string_view sql,
                                 BridgeQueryReply& into, std::string_view errorCode,
                                 BridgeQueryReply::Loader::RowSink rows) const;
    // The same with a plain message of the caller's own for a reply that is not XML.
    [[nodiscard]] bool QueryRowsWithNotice(std::string_view dbtable, std::string_view sql,
                                           BridgeQueryReply& into, std::string_view notXmlMessage,
                                           BridgeQueryReply::Loader::RowSink rows) const;
    // The same for a query that only tests that the bridge answers with a document: a reply
    // that is not XML ends the handler without a message.
    [[nodiscard]] bool Query(std::string_view dbtable, std::string_view sql,
                             BridgeQueryReply& into) const;

    // Whether the table exists (actTableExists: the reply "1"); nothing after the network box.
    [[nodiscard]] std::optional<bool> TableExists(std::string_view table) const;

    // The quiet forms: false when the request failed (or, for a query, the reply is not XML),
    // and no box at all.
    [[nodiscard]] bool ExecQuietly(std::string_view dbtable, std::string_view sql) const;
    // A statement quietly, with how its request ended: an insert that may have been stored
    // although its reply never came is told differently from one that surely was not.
    [[nodiscard]] BridgeExecReply ExecTellingHow(std::string_view dbtable,
                                                 std::string_view sql) const;
    [[nodiscard]] bool QueryQuietly(std::string_view dbtable, std::string_view sql,
                                    BridgeQueryReply& into) const;

private:
    // The reply, or nothing when the request failed ("444").
    std::optional<std::string> Send(std::string_view action, std::string_view dbtable,
                                    std::string_view sql) const;
    void ShowNetworkError() const;
    // True for Loaded; otherwise tells the user (notXmlMessage for a reply that is not XML).
    bool Told(BridgeQueryResult result, std::string_view notXmlMessage) const;

    std::string m_url;
    const TWinControl* m_owner;
};

} // namespace store
