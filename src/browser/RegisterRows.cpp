#include "browser/RegisterRows.h"

#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "store/SQLiteRowReader.h"
#include "store/Schema.h"
#include "store/StoredDateTime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>

namespace browser {

namespace {

using Digits = std::array<char, 24>;

std::string_view DecimalText(std::int64_t number, Digits& digits) {
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return {digits.data(), result.ptr};
}

// Showing a date or a time sets the process-wide separator of its kind.
struct Separators {
    static Separators Current() {
        return {FormatSettings.DateSeparator, FormatSettings.TimeSeparator};
    }
    void Restore() const {
        FormatSettings.DateSeparator = date;
        FormatSettings.TimeSeparator = time;
    }
    char date;
    char time;
};

// The oldest row read so far that could not be shown: the stored values its display reached
// (the failing one last) and what it raised.
class StoppingRow {
public:
    explicit operator bool() const { return m_error != nullptr; }

    void Keep(std::span<const store::CellValue> reached, std::exception_ptr error) {
        m_stored.clear();
        std::string numberText;
        for (const store::CellValue& cell : reached) {
            m_stored.emplace_back(store::CellText(cell, numberText));
        }
        m_error = std::move(error);
    }

    // Shows the row again, which leaves the settings its displays set and raises its error.
    [[noreturn]] void Raise(RowBuilder& builder) const {
        builder.BeginRow();
        for (const std::string& stored : m_stored) {
            builder.AddField(stored);
        }
        std::rethrow_exception(m_error); // the ID could not be read
    }

private:
    std::vector<std::string> m_stored;
    std::exception_ptr m_error;
};

} // namespace

RowBuilder::RowBuilder(const std::vector<int>& models, const std::vector<std::string>& formats,
                       bool unreadableDateTimeAsStored)
    : m_unreadableDateTimeAsStored(unreadableDateTimeAsStored) {
    m_displays.reserve(models.size());
    for (std::size_t field = 0; field < models.size(); ++field) {
        m_displays.emplace_back(models[field], formats[field]);
    }
}

void RowBuilder::AddField(std::string_view stored) {
    const store::StoredValueDisplay& display = m_displays[m_field];
    std::string& buffer = m_row.Buffer();
    if (m_unreadableDateTimeAsStored && display.IsDateOrTime()) {
        if (!display.TryAppendDateTime(buffer, stored)) {
            buffer += stored;
        }
    } else {
        display.Append(buffer, stored);
    }
    m_row.EndText();
    ++m_field;
}

void RowBuilder::AddId(std::int64_t id) {
    Digits digits;
    m_row.Add(DecimalText(id, digits));
}

RecordColumns::RecordColumns(const store::RowReader& rows,
                             std::span<const std::string> fieldNames) {
    fields.reserve(fieldNames.size());
    for (const std::string& name : fieldNames) {
        fields.push_back(store::FindColumn(rows.Names(), store::FieldColumnName(name)));
    }
    id = store::FindColumn(rows.Names(), "ID");
}

void AddNumberedRow(TListItems& items, toolkit::PackedTexts subItems) {
    Digits digits;
    items.Add(DecimalText(items.Count() + 1, digits), std::move(subItems));
}

void FillNewestFirst(store::RowReader& rows, std::span<const int> fieldColumns, int idColumn,
                     RowBuilder& builder, TListItems& items) {
    const Separators before = Separators::Current();
    // Rows are shown as they come, newest first. A row that cannot be shown drops the newer
    // rows shown so far: showing oldest first would never reach them.
    std::vector<toolkit::PackedTexts> newestFirst;
    StoppingRow stopping;
    std::vector<store::CellValue> cells(fieldColumns.size());
    std::string numberText;
    while (rows.Next()) {
        for (std::size_t field = 0; field < fieldColumns.size(); ++field) {
            cells[field] = rows.Value(fieldColumns[field]);
        }
        const store::CellValue id = rows.Value(idColumn);
        builder.BeginRow();
        std::size_t field = 0;
        try {
            for (; field < cells.size(); ++field) {
                builder.AddField(store::CellText(cells[field], numberText));
            }
            builder.AddId(store::CellInteger(id));
            newestFirst.push_back(builder.Pack());
        } catch (const Exception&) {
            newestFirst.clear();
            const std::size_t reached = std::min(field + 1, cells.size());
            stopping.Keep(std::span(cells).first(reached), std::current_exception());
        }
    }
    items.Clear();
    for (auto row = newestFirst.rbegin(); row != newestFirst.rend(); ++row) {
        AddNumberedRow(items, std::move(*row));
    }
    if (stopping) {
        // Shown oldest first, the rows before the stopping one leave the settings of a whole
        // row, which the last row shown here (the oldest) has left too; without such rows the
        // stopping row starts from the settings the load found.
        if (newestFirst.empty()) {
            before.Restore();
        }
        stopping.Raise(builder);
    }
}

} // namespace browser
