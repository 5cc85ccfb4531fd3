#include "store/SQLiteTable.h"

#include "store/SQLiteDatabase.h"
#include "store/SQLiteFloatText.h"
#include "store/SQLiteStatement.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>

namespace {

constexpr std::uint32_t kNoValue = 0x80000000u;

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// Toward zero, like SQLite's own reading of a real as an integer, held to the 64-bit range.
std::int64_t TruncateToInteger(double value) {
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiUpper(a) == b;
}

} // namespace

TSQLiteTable::TSQLiteTable(TSQLiteDatabase& db, std::string_view sql) {
    const store::StatementHandle statement = store::PrepareStatement(db.Handle(), sql);
    ReadColumnNames(statement.get());
    std::string scratch;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc == SQLITE_BUSY) {
            throw ESQLiteException("Could not prepare SQL statement");
        }
        if (rc != SQLITE_ROW) {
            store::RaiseSqliteError(db.Handle(), "Could not retrieve data", sql);
        }
        if (m_rowStart.empty()) {
            FixColumnKinds(statement.get());
        }
        if (!AppendRow(statement.get(), scratch)) {
            store::RaiseSqliteError(db.Handle(), "Could not retrieve data", sql);
        }
    }
    ReleaseSpare();
}

void TSQLiteTable::ReadColumnNames(sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    m_names.reserve(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
        const char* name = sqlite3_column_name(statement, column);
        m_names.push_back(AsciiUpper(name != nullptr ? name : ""));
    }
}

void TSQLiteTable::FixColumnKinds(sqlite3_stmt* statement) {
    m_kinds.reserve(m_names.size());
    for (int column = 0; column < ColumnCount(); ++column) {
        const char* declared = sqlite3_column_decltype(statement, column);
        ColumnKind kind = ColumnKind::Text;
        if (declared == nullptr) {
            // An expression: the kind of its value in the first row.
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                kind = ColumnKind::Integer;
                break;
            case SQLITE_FLOAT:
                kind = ColumnKind::Number;
                break;
            case SQLITE_BLOB:
                kind = ColumnKind::Blob;
                break;
            default:
                break;
            }
        } else {
            const std::string type = AsciiUpper(declared);
            if (type == "INTEGER" || type == "BOOLEAN") {
                kind = ColumnKind::Integer;
            } else if (type == "NUMERIC" || type == "FLOAT" || type == "DOUBLE" || type == "REAL") {
                kind = ColumnKind::Number;
            } else if (type == "BLOB") {
                kind = ColumnKind::Blob;
            }
        }
        m_kinds.push_back(kind);
    }
}

bool TSQLiteTable::AppendRow(sqlite3_stmt* statement, std::string& scratch) {
    scratch.clear();
    for (int column = 0; column < ColumnCount(); ++column) {
        bool isNull = false;
        if (!AppendValue(statement, column, scratch, isNull)) {
            return false;
        }
        const std::size_t end = scratch.size();
        if (end >= kNoValue) {
            throw std::length_error("A row of the query result is too large to hold");
        }
        m_cellEnd.push_back(static_cast<std::uint32_t>(end) | (isNull ? kNoValue : 0));
    }
    m_rowStart.push_back(m_arena.Store(scratch));
    return true;
}

bool TSQLiteTable::AppendValue(sqlite3_stmt* statement, int column, std::string& scratch,
                               bool& isNull) const {
    const ColumnKind kind = m_kinds[static_cast<std::size_t>(column)];
    if (kind == ColumnKind::Text) {
        // No text is no value or a value SQLite could not convert; a missing value is never
        // converted, so its type still tells which.
        const unsigned char* text = sqlite3_column_text(statement, column);
        if (text == nullptr) {
            isNull = true;
            return sqlite3_column_type(statement, column) == SQLITE_NULL;
        }
        scratch.append(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        return true;
    }
    // The stored type must be asked before any conversion by the readers below.
    isNull = sqlite3_column_type(statement, column) == SQLITE_NULL;
    if (isNull) {
        return true;
    }
    switch (kind) {
    case ColumnKind::Integer: {
        const std::int64_t value = sqlite3_column_int64(statement, column);
        scratch.append(reinterpret_cast<const char*>(&value), sizeof value);
        break;
    }
    case ColumnKind::Number: {
        const double value = sqlite3_column_double(statement, column);
        scratch.append(reinterpret_cast<const char*>(&value), sizeof value);
        break;
    }
    case ColumnKind::Blob: {
        const void* blob = sqlite3_column_blob(statement, column);
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        if (blob == nullptr && size > 0) {
            return false;
        }
        scratch.append(static_cast<const char*>(blob), size);
        break;
    }
    case ColumnKind::Text:
        break;
    }
    return true;
}

void TSQLiteTable::ReleaseSpare() {
    m_rowStart.shrink_to_fit();
    m_cellEnd.shrink_to_fit();
}

TSQLiteTable::CellBytes TSQLiteTable::Cell(int column) const {
    if (column < 0 || column >= ColumnCount()) {
        throw Exception("List index out of bounds (" + std::to_string(column) + ")");
    }
    if (Eof()) {
        throw ESQLiteException("Table is at End of File");
    }
    const std::size_t first = m_row * m_names.size();
    const std::size_t cell = first + static_cast<std::size_t>(column);
    const std::uint32_t end = m_cellEnd[cell];
    const std::uint32_t start = column == 0 ? 0 : m_cellEnd[cell - 1] & ~kNoValue;
    const std::uint32_t stop = end & ~kNoValue;
    return {m_rowStart[m_row] + start, stop - start, (end & kNoValue) != 0};
}

int TSQLiteTable::FieldIndex(std::string_view name) const {
    if (m_names.empty()) {
        throw ESQLiteException("Field " + std::string(name) + " Not found. Empty dataset");
    }
    for (std::size_t column = 0; column < m_names.size(); ++column) {
        if (EqualsIgnoringCase(name, m_names[column])) {
            return static_cast<int>(column);
        }
    }
    throw ESQLiteException("Field not found in dataset: " + std::string(name));
}

std::string TSQLiteTable::FieldAsString(int column) const {
    std::string numberText;
    return std::string(FieldAsText(column, numberText));
}

std::string_view TSQLiteTable::FieldAsText(int column, std::string& numberText) const {
    const CellBytes cell = Cell(column);
    if (cell.isNull) {
        return {};
    }
    const char* bytes = cell.data;
    switch (m_kinds[static_cast<std::size_t>(column)]) {
    case ColumnKind::Integer: {
        std::int64_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        numberText = std::to_string(value);
        return numberText;
    }
    case ColumnKind::Number: {
        double value = 0;
        std::memcpy(&value, bytes, sizeof value);
        numberText = store::FloatToStr(value);
        return numberText;
    }
    case ColumnKind::Text:
    case ColumnKind::Blob:
        break;
    }
    return {bytes, cell.size};
}

std::int64_t TSQLiteTable::FieldAsInteger(int column) const {
    const CellBytes cell = Cell(column);
    if (cell.isNull) {
        return 0;
    }
    const char* bytes = cell.data;
    switch (m_kinds[static_cast<std::size_t>(column)]) {
    case ColumnKind::Integer: {
        std::int64_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    case ColumnKind::Number: {
        double value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return TruncateToInteger(value);
    }
    case ColumnKind::Text:
    case ColumnKind::Blob:
        break;
    }
    throw ESQLiteException("Not an integer or numeric field");
}

bool TSQLiteTable::IsNull(int column) const {
    return Cell(column).isNull;
}

bool TSQLiteTable::Next() {
    if (Eof()) {
        return false;
    }
    ++m_row;
    return true;
}

bool TSQLiteTable::Previous() {
    if (m_row == 0) {
        return false;
    }
    --m_row;
    return true;
}

bool TSQLiteTable::Last() {
    if (m_rowStart.empty()) {
        return false;
    }
    m_row = m_rowStart.size() - 1;
    return true;
}

int SqliteTableRowCount(const TSQLiteTable& table) {
    return table.RowCount();
}

int SqliteFieldIndex(const TSQLiteTable& table, std::string_view name) {
    return table.FieldIndex(name);
}

std::string SqliteFieldAsString(const TSQLiteTable& table, int column) {
    return table.FieldAsString(column);
}

std::string_view SqliteFieldAsText(const TSQLiteTable& table, int column, std::string& numberText) {
    return table.FieldAsText(column, numberText);
}

std::int64_t SqliteFieldAsInteger(const TSQLiteTable& table, int column) {
    return table.FieldAsInteger(column);
}

bool SqliteTableNext(TSQLiteTable& table) {
    return table.Next();
}

bool SqliteTablePrevious(TSQLiteTable& table) {
    return table.Previous();
}

bool SqliteTableLast(TSQLiteTable& table) {
    return table.Last();
}
