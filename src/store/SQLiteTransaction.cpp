#include "store/SQLiteTransaction.h"

#include "store/SQLiteDatabase.h"

TSQLiteTransaction::TSQLiteTransaction(TSQLiteDatabase& db) : m_db(db) {
    SqliteExecStatement(m_db, "BEGIN");
}

TSQLiteTransaction::~TSQLiteTransaction() {
    if (!m_open) {
        return;
    }
    try {
        SqliteExecStatement(m_db, "ROLLBACK");
    } catch (...) {
        // SQLite has already rolled back when a statement ended the transaction on its own.
    }
}

void TSQLiteTransaction::Commit() {
    m_open = false;
    try {
        SqliteExecStatement(m_db, "COMMIT");
    } catch (...) {
        m_open = true;
        throw;
    }
}
