#include "store/SQLiteTable.h"

#include "store/SQLiteDatabase.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr std::uint32_t kNoValue = 0x80000000u;

} // namespace

TSQLiteTable::TSQLiteTable(TSQLiteDatabase& db, std::string_view sql) {
    store::RowReader reader(db, sql);
    m_names = reader.Names();
    std::string scratch;
    while (reader.Next()) {
        AppendRow(reader, scratch);
    }
    m_kinds = reader.Kinds();
    ReleaseSpare();
}

void TSQLiteTable::AppendRow(const store::RowReader& reader, std::string& scratch) {
    scratch.clear();
    for (int column = 0; column < ColumnCount(); ++column) {
        const store::CellValue cell = reader.Value(column);
        if (!cell.isNull) {
            switch (cell.kind) {
            case ColumnKind::Integer:
                scratch.append(reinterpret_cast<const char*>(&cell.integer), sizeof cell.integer);
                break;
            case ColumnKind::Number:
                scratch.append(reinterpret_cast<const char*>(&cell.number), sizeof cell.number);
                break;
            case ColumnKind::Text:
            case ColumnKind::Blob:
                scratch.append(cell.bytes);
                break;
            }
        }
        const std::size_t end = scratch.size();
        if (end >= kNoValue) {
            throw std::length_error("A row of the query result is too large to hold");
        }
        m_cellEnd.push_back(static_cast<std::uint32_t>(end) | (cell.isNull ? kNoValue : 0));
    }
    m_rowStart.push_back(m_arena.Store(scratch));
}

void TSQLiteTable::ReleaseSpare() {
    m_rowStart.shrink_to_fit();
    m_cellEnd.shrink_to_fit();
}

store::CellValue TSQLiteTable::Cell(int column) const {
    if (column < 0 || column >= ColumnCount()) {
        throw Exception("List index out of bounds (" + std::to_string(column) + ")");
    }
    if (Eof()) {
        throw ESQLiteException("Table is at End of File");
    }
    const std::size_t first = m_row * m_names.size();
    const std::size_t index = first + static_cast<std::size_t>(column);
    const std::uint32_t end = m_cellEnd[index];
    const std::uint32_t start = column == 0 ? 0 : m_cellEnd[index - 1] & ~kNoValue;
    const std::uint32_t stop = end & ~kNoValue;
    store::CellValue cell;
    cell.kind = m_kinds[static_cast<std::size_t>(column)];
    cell.isNull = (end & kNoValue) != 0;
    const char* bytes = m_rowStart[m_row] + start;
    if (cell.isNull) {
        return cell;
    }
    switch (cell.kind) {
    case ColumnKind::Integer:
        std::memcpy(&cell.integer, bytes, sizeof cell.integer);
        break;
    case ColumnKind::Number:
        std::memcpy(&cell.number, bytes, sizeof cell.number);
        break;
    case ColumnKind::Text:
    case ColumnKind::Blob:
        cell.bytes = {bytes, stop - start};
        break;
    }
    return cell;
}

int TSQLiteTable::FieldIndex(std::string_view name) const {
    return store::FindColumn(m_names, name);
}

std::string TSQLiteTable::FieldAsString(int column) const {
    std::string numberText;
    return std::string(FieldAsText(column, numberText));
}

std::string_view TSQLiteTable::FieldAsText(int column, std::string& numberText) const {
    return store::CellText(Cell(column), numberText);
}

std::int64_t TSQLiteTable::FieldAsInteger(int column) const {
    return store::CellInteger(Cell(column));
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
