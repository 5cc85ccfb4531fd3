#pragma once

// The list rows of a register: each record's field displays and ID as the sub-items of a row
// numbered by its position, oldest record first.

#include "store/StoredDateTime.h"
#include "toolkit/ListView.h"
#include "toolkit/PackedTexts.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {
class RowReader;
}

namespace browser {

// Gathers one row's sub-items in a buffer reused from row to row.
class RowBuilder {
public:
    // The fields' kinds and Formats, by position, worked out once for every row. With
    // unreadableDateTimeAsStored a date or time that cannot be read is shown as stored rather
    // than decoded from HexText.
    RowBuilder(const std::vector<int>& models, const std::vector<std::string>& formats,
               bool unreadableDateTimeAsStored = false);

    std::size_t FieldCount() const { return m_displays.size(); }
    void BeginRow() {
        m_row.Clear();
        m_field = 0;
    }
    // The display of the next field from its stored value; raises the display's conversion
    // error.
    void AddField(std::string_view stored);
    // After the fields; a row without an ID has no ID sub-item.
    void AddId(std::int64_t id);
    toolkit::PackedTexts Pack() const { return toolkit::PackedTexts(m_row); }

private:
    std::vector<store::StoredValueDisplay> m_displays;
    const bool m_unreadableDateTimeAsStored;
    toolkit::TextRow m_row;
    std::size_t m_field = 0;
};

// Where a local row query over a records table holds each field's value and the ID.
struct RecordColumns {
    // fieldNames: the fields' stored names in field order.
    RecordColumns(const store::RowReader& rows, std::span<const std::string> fieldNames);
    std::vector<int> fields;
    int id = -1;
};

// A new last row, numbered by its position.
void AddNumberedRow(TListItems& items, toolkit::PackedTexts subItems);

// Fills the list from a row query that gives the newest record first: its field columns and ID
// column. The list ends up as if the rows had been shown oldest first, one after another: a row
// whose value cannot be shown ends the load with its error, after the rows older than it. The
// list is emptied only once every row is read, so a query that fails leaves it as it was.
void FillNewestFirst(store::RowReader& rows, std::span<const int> fieldColumns, int idColumn,
                     RowBuilder& builder, TListItems& items);

} // namespace browser
