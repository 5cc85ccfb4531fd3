#pragma once

// A query's rows read one at a time as SQLite steps to them, and the value rules every reader of
// the local database shares: a column's kind comes from its declared type (an expression's from
// its value in the first row); no value reads as the empty text and as 0; an integer's text is
// its decimal form, a number's its shortest form; a number read as an integer is truncated.

#include "store/SQLiteStatement.h"

#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

class TSQLiteDatabase;

namespace store {

enum class ColumnKind : std::uint8_t { Integer, Number, Text, Blob };

// One value as read; the field of its kind holds it (text and blobs as their bytes).
struct CellValue {
    ColumnKind kind = ColumnKind::Text;
    bool isNull = true;
    std::int64_t integer = 0;
    double number = 0;
    std::string_view bytes;
};

// A number's text, written to numberText and viewed there.
std::string_view CellNumberText(const CellValue& cell, std::string& numberText);

// Text and blobs as their bytes (the same view); a number's text is written to numberText and
// viewed there. Inline: lists read millions of values.
inline std::string_view CellText(const CellValue& cell, std::string& numberText) {
    if (cell.isNull) {
        return {};
    }
    if (cell.kind == ColumnKind::Text || cell.kind == ColumnKind::Blob) {
        return cell.bytes;
    }
    return CellNumberText(cell, numberText);
}
// Raises ESQLiteException "Not an integer or numeric field" for text and blobs.
std::int64_t CellInteger(const CellValue& cell);

// The column whose name equals name without regard to the case of ASCII letters; names are held
// in upper case.
int FindColumn(const std::vector<std::string>& upperNames, std::string_view name);

class RowReader {
public:
    // Compiles the query; raises as PrepareStatement does.
    RowReader(TSQLiteDatabase& db, std::string_view sql);

    // Upper case, in the order of the SELECT list.
    const std::vector<std::string>& Names() const { return m_names; }
    int ColumnCount() const { return static_cast<int>(m_names.size()); }
    // Fixed when the first row is read.
    const std::vector<ColumnKind>& Kinds() const { return m_kinds; }

    // Steps to the next row; false after the last. Raises ESQLiteException "Could not prepare
    // SQL statement" alone when the file is busy, and the layer's error "Could not retrieve
    // data" when a row cannot be read.
    bool Next();
    // A value of the current row, valid until the next step; the column must exist. Raises
    // "Could not retrieve data" when SQLite cannot hand the value over (out of memory).
    CellValue Value(int column) const {
        CellValue cell;
        cell.kind = m_kinds[static_cast<std::size_t>(column)];
        // Inline for text, nearly every value a list reads.
        if (cell.kind == ColumnKind::Text) {
            if (const unsigned char* text = sqlite3_column_text(m_statement.get(), column)) {
                cell.isNull = false;
                cell.bytes = {
                    reinterpret_cast<const char*>(text),
                    static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column))};
                return cell;
            }
        }
        if (!Read(column, cell)) {
            RaiseReadError();
        }
        return cell;
    }

    // A value as CellText gives it, and as CellInteger reads it, without the CellValue: a
    // search reads every value of millions of rows.
    std::string_view Text(int column, std::string& numberText) const {
        if (m_kinds[static_cast<std::size_t>(column)] == ColumnKind::Text) {
            if (const unsigned char* text = sqlite3_column_text(m_statement.get(), column)) {
                return {reinterpret_cast<const char*>(text),
                        static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column))};
            }
        }
        return CellText(Value(column), numberText);
    }
    std::int64_t Integer(int column) const {
        // SQLite reads no value as 0 too.
        if (m_kinds[static_cast<std::size_t>(column)] == ColumnKind::Integer) {
            return sqlite3_column_int64(m_statement.get(), column);
        }
        return CellInteger(Value(column));
    }

private:
    void FixColumnKinds();
    // False when SQLite could not hand the value over.
    bool Read(int column, CellValue& cell) const;
    [[noreturn]] void RaiseReadError() const;

    sqlite3* m_db;
    std::string m_sql;
    StatementHandle m_statement;
    std::vector<std::string> m_names;
    std::vector<ColumnKind> m_kinds;
};

} // namespace store
