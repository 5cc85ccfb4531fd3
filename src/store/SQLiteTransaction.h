#pragma once

// A transaction on the local database for a command that runs many statements: they reach the
// file together, in one write instead of one per statement. Leaving the scope without Commit
// rolls back what ran.

class TSQLiteDatabase;

class TSQLiteTransaction {
public:
    // Begins the transaction; raises the layer's error when it cannot.
    explicit TSQLiteTransaction(TSQLiteDatabase& db);
    ~TSQLiteTransaction();
    TSQLiteTransaction(const TSQLiteTransaction&) = delete;
    TSQLiteTransaction& operator=(const TSQLiteTransaction&) = delete;

    // Makes what ran so far lasting; raises the layer's error when the file refuses it (the
    // transaction is then rolled back).
    void Commit();

private:
    TSQLiteDatabase& m_db;
    bool m_open = true;
};
