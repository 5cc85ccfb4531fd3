#pragma once

// The complete result of one query on the local database, read to its end when it is made and
// held in memory, with a row cursor that starts on the first row.

#include "store/SQLiteRowArena.h"
#include "store/SQLiteRowReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSQLiteDatabase;

class TSQLiteTable {
public:
    // Runs the query on the connection and reads every row. Raises ESQLiteException with the
    // layer's message when the query does not compile, holds no statement, or a row cannot be
    // read ("Could not prepare SQL statement" alone when the file is busy).
    TSQLiteTable(TSQLiteDatabase& db, std::string_view sql);

    TSQLiteTable(TSQLiteTable&&) noexcept = default;
    TSQLiteTable& operator=(TSQLiteTable&&) noexcept = default;
    TSQLiteTable(const TSQLiteTable&) = delete;
    TSQLiteTable& operator=(const TSQLiteTable&) = delete;
    ~TSQLiteTable() = default;

    int RowCount() const { return static_cast<int>(m_rowStart.size()); }
    int ColumnCount() const { return static_cast<int>(m_names.size()); }
    // True when the cursor stands past the last row; an empty result is at its end from the start.
    bool Eof() const { return m_row >= m_rowStart.size(); }

    // The column whose name equals name without regard to the case of ASCII letters.
    int FieldIndex(std::string_view name) const;
    // The value in the cursor's row as text; no value gives the empty text.
    std::string FieldAsString(int column) const;
    // FieldAsString without a copy: text and blobs are viewed where the table holds them (valid
    // while the table lives); a number's text is written to numberText and viewed there.
    std::string_view FieldAsText(int column, std::string& numberText) const;
    // The value in the cursor's row of an integer column (a number column's value is truncated);
    // no value gives 0.
    std::int64_t FieldAsInteger(int column) const;
    bool IsNull(int column) const;

    bool Next();
    bool Previous();
    bool Last();

private:
    using ColumnKind = store::ColumnKind;

    void AppendRow(const store::RowReader& reader, std::string& scratch);
    void ReleaseSpare();
    // The cursor's row's value of the column; raises when the column or the row does not exist.
    store::CellValue Cell(int column) const;

    std::vector<std::string> m_names; // upper case, in the order of the SELECT list
    std::vector<ColumnKind> m_kinds;  // fixed when the first row is read
    // Each row's values one after another: text and blobs as read, integers and numbers as
    // their 8 bytes.
    store::RowArena m_arena;
    std::vector<const char*> m_rowStart; // where each row's first value stands in m_arena
    // Per cell: where its value ends, counted from its row's start; the top bit marks no value.
    std::vector<std::uint32_t> m_cellEnd;
    std::size_t m_row = 0;
};

int SqliteTableRowCount(const TSQLiteTable& table);
int SqliteFieldIndex(const TSQLiteTable& table, std::string_view name);
std::string SqliteFieldAsString(const TSQLiteTable& table, int column);
std::int64_t SqliteFieldAsInteger(const TSQLiteTable& table, int column);
bool SqliteTableNext(TSQLiteTable& table);
bool SqliteTablePrevious(TSQLiteTable& table);
bool SqliteTableLast(TSQLiteTable& table);
