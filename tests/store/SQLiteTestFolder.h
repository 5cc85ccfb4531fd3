#pragma once

// A temporary folder per test for real database files, and a way to catch the layer's errors.

#include "store/SQLiteDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace sqlitetest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qv-sqlite-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& fileName, const std::string& bytes) {
    std::ofstream(fileName, std::ios::binary) << bytes;
}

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

    TempFolder m_folder;
    std::string m_dbPath = m_folder.File("database.db");
};

} // namespace sqlitetest
