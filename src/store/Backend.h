#pragma once

// A handler's view of the backend the login chose, for the steps whose two paths have the same
// shape: one statement, or one creating statement. With the bridge backend the step is a
// request of the handler's bridge session (boxes and all, see BridgeSession.h); with the local
// backend it runs on the database file the handler opened at its start, whose errors reach the
// default error box.
//
//   TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
//   const store::Backend backend = LoginForm->BackendFor(this, db);
//   if (!backend.Exec(store::kUserTable, store::UpdateLastRegisterSql(userHex, table)))
//       return;
//   if (!backend.CreateTable(records, store::CreateRecordsTableSql(backend.Dialect(), ...)))
//       return;
//
// Queries differ between the two paths (the bridge reads a reply by position, the local file
// by column name), so a handler reads them through Bridge() or Local() itself.

#include "store/BridgeSession.h"
#include "store/Schema.h"

#include <string_view>
#include <utility>

class TSQLiteDatabase;

namespace store {

class Backend {
public:
    Backend(bool bridge, BridgeSession session, TSQLiteDatabase& db)
        : m_bridge(bridge), m_session(std::move(session)), m_db(db) {}

    bool IsBridge() const { return m_bridge; }
    store::Dialect Dialect() const { return m_bridge ? Dialect::Bridge : Dialect::Local; }
    const BridgeSession& Bridge() const { return m_session; }
    TSQLiteDatabase& Local() const { return m_db; }

    // Runs a statement written in Dialect(); dbtable is the table the bridge request concerns.
    // False only after the bridge's network box.
    [[nodiscard]] bool Exec(std::string_view dbtable, std::string_view sql) const;
    // Runs a creating statement written in Dialect() for `table`. The bridge dialect's says
    // "IF NOT EXISTS" itself; the local one runs only when the table-exists test says no.
    [[nodiscard]] bool CreateTable(std::string_view table, std::string_view sql) const;

private:
    bool m_bridge;
    BridgeSession m_session;
    TSQLiteDatabase& m_db;
};

} // namespace store
