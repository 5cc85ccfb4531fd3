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

} // namespace

RowBuilder::RowBuilder(const std::vector<int>& models, const std::vector<std::string>& formats,
                       bool unreadableDateTimeAsStored)
    : m_unreadableDateTimeAsStored(unreadableDateTimeAsStored) {
    m_displays.reserve(models.size());
    for (std::size_t field = 0; field < models.size(); ++field) {
        m_displays.emplace_back(models[field], formats[field]);
    }
}

void RowBuilder::AddDateOrTime(const store::StoredValueDisplay& display, std::string_view stored) {
    // Nearly every value: its stored digits shown through the Format, written where it stays.
    if (const std::size_t size = display.StoredFormSize();
        size != 0 && display.TryWriteStoredForm(m_rows->Room(size), stored)) {
        m_rows->Keep(size);
        m_rows->EndText();
        return;
    }
    m_shown.clear();
    if (display.TryAppendDateTime(m_shown, stored)) {
        m_rows->Append(m_shown);
    } else if (m_unreadableDateTimeAsStored) {
        m_rows->Append(stored);
    } else {
        AddHexText(stored);
        return;
    }
    m_rows->EndText();
}

bool RowBuilder::AddDecoded(std::string_view decoded) {
    if (m_displays[m_field].IsDateOrTime()) {
        return false;
    }
    m_rows->Append(decoded);
    m_rows->EndText();
    ++m_field;
    return true;
}

void RowBuilder::AddId(std::int64_t id) {
    Digits digits;
    m_rows->Append(DecimalText(id, digits));
    m_rows->EndText();
}

RecordColumns::RecordColumns(const store::RowReader& rows,
                             std::span<const std::string> fieldNames) {
    fields.reserve(fieldNames.size());
    for (const std::string& name : fieldNames) {
        fields.push_back(store::FindColumn(rows.Names(), store::FieldColumnName(name)));
    }
    id = store::FindColumn(rows.Names(), "ID");
}

NewestFirstRows::NewestFirstRows(RowBuilder& builder)
    : m_builder(builder), m_dateSeparator(FormatSettings.DateSeparator),
      m_timeSeparator(FormatSettings.TimeSeparator) {
}

NewestFirstRows::~NewestFirstRows() {
    // Showing a date or a time sets the process-wide separator of its kind.
    if (!m_finished) {
        FormatSettings.DateSeparator = m_dateSeparator;
        FormatSettings.TimeSeparator = m_timeSeparator;
    }
}

void NewestFirstRows::Stop(std::vector<std::string> reached, std::exception_ptr error) {
    // Showing oldest first would never reach the newer rows shown so far.
    m_newestFirst = toolkit::PackedRows();
    m_stopping = std::move(reached);
    m_stoppingError = std::move(error);
}

void NewestFirstRows::Finish(TListItems& items) {
    m_finished = true;
    const bool anyShown = m_newestFirst.Count() > 0;
    items.Assign(std::move(m_newestFirst), true);
    if (!m_stoppingError) {
        return;
    }
    // Shown oldest first, the rows before the stopping one leave the settings of a whole row,
    // which the last row shown here (the oldest) has left too; without such rows the stopping
    // row starts from the settings the load found.
    if (!anyShown) {
        FormatSettings.DateSeparator = m_dateSeparator;
        FormatSettings.TimeSeparator = m_timeSeparator;
    }
    // Showing the row again leaves the settings its displays set and raises its error.
    toolkit::PackedRows again;
    m_builder.BeginRow(again);
    for (const std::string& stored : m_stopping) {
        m_builder.AddField(stored);
    }
    std::rethrow_exception(m_stoppingError); // a value that was not read, or the ID
}

void FillNewestFirst(store::RowReader& rows, std::span<const int> fieldColumns, int idColumn,
                     RowBuilder& builder, TListItems& items) {
    NewestFirstRows shown(builder);
    // Every value of a row is read before any is shown, so a value SQLite cannot hand over
    // ends the load rather than the row.
    std::vector<std::string_view> texts(fieldColumns.size());
    std::vector<std::string> numberTexts(fieldColumns.size());
    while (rows.Next()) {
        for (std::size_t field = 0; field < fieldColumns.size(); ++field) {
            texts[field] = rows.Text(fieldColumns[field], numberTexts[field]);
        }
        const store::CellValue id = rows.Value(idColumn);
        shown.Add([&](std::size_t field) { return texts[field]; },
                  [&] { return std::optional<std::int64_t>(store::CellInteger(id)); });
    }
    shown.Finish(items);
}

} // namespace browser
