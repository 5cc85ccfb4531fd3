#pragma once

// The list rows of a register: each record's field displays and ID as the sub-items of a row
// numbered by its position, oldest record first.

#include "platform/Errors.h"
#include "store/HexText.h"
#include "store/StoredDateTime.h"
#include "toolkit/ListView.h"
#include "toolkit/PackedTexts.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {
class RowReader;
}

namespace browser {

// Writes rows' sub-items straight into the rows of a load.
class RowBuilder {
public:
    // The fields' kinds and Formats, by position, worked out once for every row. With
    // unreadableDateTimeAsStored a date or time that cannot be read is shown as stored rather
    // than decoded from HexText.
    RowBuilder(const std::vector<int>& models, const std::vector<std::string>& formats,
               bool unreadableDateTimeAsStored = false);

    std::size_t FieldCount() const { return m_displays.size(); }
    // A new row at the end of `rows`, which stay with the builder until EndRow or DropRow.
    void BeginRow(toolkit::PackedRows& rows) {
        m_rows = &rows;
        m_rows->BeginRow();
        m_field = 0;
    }
    // The display of the next field from its stored value; raises the display's conversion
    // error. Inline: a list shows millions of values, nearly all of them HexText.
    void AddField(std::string_view stored) {
        const store::StoredValueDisplay& display = m_displays[m_field++];
        if (display.IsDateOrTime()) {
            AddDateOrTime(display, stored);
        } else {
            AddHexText(stored);
        }
    }
    // The next field from its stored value's HexText decoding, known already, when that is
    // its display (not a date or time); false, adding nothing, when it is not.
    bool AddDecoded(std::string_view decoded);
    // After the fields; a row without an ID has no ID sub-item.
    void AddId(std::int64_t id);
    // The row is complete; or, after an error, it is forgotten.
    void EndRow() { m_rows->EndRow(); }
    void DropRow() { m_rows->DropRow(); }

private:
    void AddHexText(std::string_view stored) {
        const store::HexDecoding decoding =
            store::DecodeHexText(stored, m_rows->Room(stored.size() / 2));
        m_rows->Keep(decoding.bytes);
        if (decoding.badPair != nullptr) {
            store::RaiseNotHexPair(decoding.badPair);
        }
        m_rows->EndText();
    }
    void AddDateOrTime(const store::StoredValueDisplay& display, std::string_view stored);

    std::vector<store::StoredValueDisplay> m_displays;
    const bool m_unreadableDateTimeAsStored;
    toolkit::PackedRows* m_rows = nullptr;
    // A date or time's display, written here first.
    std::string m_shown;
    std::size_t m_field = 0;
};

// Where a local row query over a records table holds each field's value and the ID.
struct RecordColumns {
    // fieldNames: the fields' stored names in field order.
    RecordColumns(const store::RowReader& rows, std::span<const std::string> fieldNames);
    std::vector<int> fields;
    int id = -1;
};

// Rows that come newest first, shown as they come and put in the list as if they had been shown
// oldest first, one after another: a row whose value cannot be shown ends the load with its
// error, after the rows older than it. The list is emptied only by Finish, so a load that never
// gets there leaves it as it was, and the date and time separators as the load found them.
class NewestFirstRows {
public:
    explicit NewestFirstRows(RowBuilder& builder);
    ~NewestFirstRows();
    NewestFirstRows(const NewestFirstRows&) = delete;
    NewestFirstRows& operator=(const NewestFirstRows&) = delete;

    // The next (older) row: fieldAt(f) gives field f's stored value, valid until the next
    // call; readId the ID, or nothing for a row without one. Either may raise, as a display
    // may.
    template <class FieldAt, class ReadId> void Add(FieldAt fieldAt, ReadId readId) {
        m_builder.BeginRow(m_newestFirst);
        std::size_t fetched = 0;
        try {
            for (std::size_t field = 0; field < m_builder.FieldCount(); ++field) {
                const std::string_view stored = fieldAt(field);
                ++fetched;
                m_builder.AddField(stored);
            }
            if (const std::optional<std::int64_t> id = readId()) {
                m_builder.AddId(*id);
            }
            m_builder.EndRow();
        } catch (const Exception&) {
            m_builder.DropRow();
            std::vector<std::string> reached;
            for (std::size_t field = 0; field < fetched; ++field) {
                reached.emplace_back(fieldAt(field));
            }
            Stop(std::move(reached), std::current_exception());
        }
    }

    // Empties the list and adds the rows oldest first; then raises the stopping row's error.
    void Finish(TListItems& items);

private:
    void Stop(std::vector<std::string> reached, std::exception_ptr error);

    RowBuilder& m_builder;
    const char m_dateSeparator;
    const char m_timeSeparator;
    bool m_finished = false;
    toolkit::PackedRows m_newestFirst;
    // The oldest row read so far that could not be shown: the stored values its display
    // reached (the failing one last) and what it raised.
    std::vector<std::string> m_stopping;
    std::exception_ptr m_stoppingError;
};

// Fills the list from a row query that gives the newest record first: its field columns and ID
// column. The list ends up as if the rows had been shown oldest first, one after another: a row
// whose value cannot be shown ends the load with its error, after the rows older than it. The
// list is emptied only once every row is read, so a query that fails leaves it as it was.
void FillNewestFirst(store::RowReader& rows, std::span<const int> fieldColumns, int idColumn,
                     RowBuilder& builder, TListItems& items);

} // namespace browser
