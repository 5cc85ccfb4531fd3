#pragma once

// A database file in a temporary folder, and a way to catch the layer's errors.

#include "kit/Files.h"
#include "store/SQLiteDatabase.h"

#include <gtest/gtest.h>
#include <string>

namespace sqlitetest {

// The message of the ESQLiteException that action raises, or "<no error>".
template <class Action> std::string SqliteErrorOf(Action&& action) {
    try {
        action();
    } catch (const ESQLiteException& error) {
        return error.Message();
    }
    return "<no error>";
}

// A database file holding one table.
class SqliteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
        SqliteExecStatement(db, "CREATE TABLE t ([ID] INTEGER PRIMARY KEY, [TN] VARCHAR (255))");
        SqliteExecStatement(db, "INSERT INTO t (TN) VALUES (\"first\")");
    }

    int RowsOfT() {
        TSQLiteDatabase db = SqliteOpenDatabase(m_dbPath);
        return SqliteTableRowCount(SqliteQueryTable(db, "SELECT * FROM t"));
    }

    kit::TempFolder m_folder;
    std::string m_dbPath = m_folder.File("database.db");
};

} // namespace sqlitetest
