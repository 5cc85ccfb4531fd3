#include "store/SQLiteRowReader.h"

#include "store/SQLiteDatabase.h"
#include "store/SQLiteFloatText.h"

#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace store {

namespace {

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view upper) {
    return a.size() == upper.size() && AsciiUpper(a) == upper;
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

ColumnKind KindOfDeclaredType(const char* declared) {
    const std::string type = AsciiUpper(declared);
    if (type == "INTEGER" || type == "BOOLEAN") {
        return ColumnKind::Integer;
    }
    if (type == "NUMERIC" || type == "FLOAT" || type == "DOUBLE" || type == "REAL") {
        return ColumnKind::Number;
    }
    return type == "BLOB" ? ColumnKind::Blob : ColumnKind::Text;
}

ColumnKind KindOfValue(int type) {
    switch (type) {
    case SQLITE_INTEGER:
        return ColumnKind::Integer;
    case SQLITE_FLOAT:
        return ColumnKind::Number;
    case SQLITE_BLOB:
        return ColumnKind::Blob;
    default:
        return ColumnKind::Text;
    }
}

} // namespace

std::string_view CellNumberText(const CellValue& cell, std::string& numberText) {
    if (cell.kind == ColumnKind::Integer) {
        numberText = std::to_string(cell.integer);
    } else {
        numberText = FloatToStr(cell.number);
    }
    return numberText;
}

std::int64_t CellInteger(const CellValue& cell) {
    if (cell.isNull) {
        return 0;
    }
    switch (cell.kind) {
    case ColumnKind::Integer:
        return cell.integer;
    case ColumnKind::Number:
        return TruncateToInteger(cell.number);
    case ColumnKind::Text:
    case ColumnKind::Blob:
        break;
    }
    throw ESQLiteException("Not an integer or numeric field");
}

int FindColumn(const std::vector<std::string>& upperNames, std::string_view name) {
    if (upperNames.empty()) {
        throw ESQLiteException("Field " + std::string(name) + " Not found. Empty dataset");
    }
    for (std::size_t column = 0; column < upperNames.size(); ++column) {
        if (EqualsIgnoringCase(name, upperNames[column])) {
            return static_cast<int>(column);
        }
    }
    throw ESQLiteException("Field not found in dataset: " + std::string(name));
}

RowReader::RowReader(TSQLiteDatabase& db, std::string_view sql)
    : m_db(db.Handle()), m_sql(sql), m_statement(PrepareStatement(m_db, sql)) {
    const int count = sqlite3_column_count(m_statement.get());
    m_names.reserve(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
        const char* name = sqlite3_column_name(m_statement.get(), column);
        m_names.push_back(AsciiUpper(name != nullptr ? name : ""));
    }
}

bool RowReader::Next() {
    const int rc = sqlite3_step(m_statement.get());
    if (rc == SQLITE_DONE) {
        return false;
    }
    if (rc == SQLITE_BUSY) {
        throw ESQLiteException("Could not prepare SQL statement");
    }
    if (rc != SQLITE_ROW) {
        RaiseSqliteError(m_db, "Could not retrieve data", m_sql);
    }
    if (m_kinds.empty()) {
        FixColumnKinds();
    }
    return true;
}

void RowReader::FixColumnKinds() {
    m_kinds.reserve(m_names.size());
    for (int column = 0; column < ColumnCount(); ++column) {
        const char* declared = sqlite3_column_decltype(m_statement.get(), column);
        m_kinds.push_back(declared != nullptr
                              ? KindOfDeclaredType(declared)
                              : KindOfValue(sqlite3_column_type(m_statement.get(), column)));
    }
}

void RowReader::RaiseReadError() const {
    RaiseSqliteError(m_db, "Could not retrieve data", m_sql);
}

bool RowReader::Read(int column, CellValue& cell) const {
    sqlite3_stmt* statement = m_statement.get();
    cell.kind = m_kinds[static_cast<std::size_t>(column)];
    if (cell.kind == ColumnKind::Text) {
        // No text is no value or a value SQLite could not convert; a missing value is never
        // converted, so its type still tells which.
        const unsigned char* text = sqlite3_column_text(statement, column);
        if (text == nullptr) {
            return sqlite3_column_type(statement, column) == SQLITE_NULL;
        }
        cell.isNull = false;
        cell.bytes = {reinterpret_cast<const char*>(text),
                      static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
        return true;
    }
    // The stored type must be asked before any conversion by the readers below.
    cell.isNull = sqlite3_column_type(statement, column) == SQLITE_NULL;
    if (cell.isNull) {
        return true;
    }
    switch (cell.kind) {
    case ColumnKind::Integer:
        cell.integer = sqlite3_column_int64(statement, column);
        break;
    case ColumnKind::Number:
        cell.number = sqlite3_column_double(statement, column);
        break;
    case ColumnKind::Blob: {
        const void* blob = sqlite3_column_blob(statement, column);
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        if (blob == nullptr && size > 0) {
            return false;
        }
        cell.bytes = {static_cast<const char*>(blob), size};
        break;
    }
    case ColumnKind::Text:
        break;
    }
    return true;
}

} // namespace store
