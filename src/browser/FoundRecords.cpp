// What a search found, in the main window's list: the records in the order the search gives
// them, the newest first, numbered from 1, with no row selected.

#include "browser/RegisterRows.h"
#include "browser/mainUnit.h"
#include "platform/Errors.h"
#include "store/Backend.h"
#include "store/Schema.h"
#include "store/SearchSql.h"
#include "toolkit/Prompter.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The list tells its peer nothing until the rows are in.
class ItemsUpdate {
public:
    explicit ItemsUpdate(TListItems& items) : m_items(items) { m_items.BeginUpdate(); }
    ~ItemsUpdate() { m_items.EndUpdate(); }
    ItemsUpdate(const ItemsUpdate&) = delete;
    ItemsUpdate& operator=(const ItemsUpdate&) = delete;

private:
    TListItems& m_items;
};

// The rows of the list, gathered before the list is touched, so that a failed query or a
// search that finds nothing leaves the list as it was.
class FoundRows {
public:
    FoundRows(const TmainForm& form, const store::SearchPlan& plan)
        : m_plan(plan),
          m_builder(form.FieldModels, form.FieldFormats, plan.unreadableDateTimeAsStored) {}

    // Whether the search wants more rows: not after a row that could not be shown, nor once
    // it has the newest rows it keeps.
    bool Wanted() const {
        return !m_error && (!m_plan.keepNewest ||
                            static_cast<std::size_t>(m_rows.Count()) < *m_plan.keepNewest);
    }

    // A row of the statement: storedValue(field) gives its stored values, id() its ID when it
    // has one. A row that fails the check is dropped.
    template <class StoredValueOf, class IdOf> void Offer(StoredValueOf&& storedValue, IdOf&& id) {
        if (!m_plan.check.Passes(storedValue)) {
            return;
        }
        m_builder.BeginRow(m_rows);
        try {
            for (std::size_t field = 0; field < m_builder.FieldCount(); ++field) {
                // A searched text is shown from the decoding the check made.
                const std::string* decoded = m_plan.check.Decoded(field);
                if (decoded == nullptr || !m_builder.AddDecoded(*decoded)) {
                    m_builder.AddField(storedValue(field));
                }
            }
            if (const std::optional<std::int64_t> number = id()) {
                m_builder.AddId(*number);
            }
            m_builder.EndRow();
        } catch (const Exception&) {
            m_builder.DropRow();
            m_error = std::current_exception();
        }
    }

    bool Empty() const { return m_rows.Count() == 0 && !m_error; }

    // Replaces the list's rows. A row that could not be shown ends the list after the rows
    // before it, and its error leaves the handler.
    void Show(TListItems& items) {
        {
            ItemsUpdate update(items);
            items.Assign(std::move(m_rows), false);
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
    }

private:
    const store::SearchPlan& m_plan;
    browser::RowBuilder m_builder;
    toolkit::PackedRows m_rows;
    std::exception_ptr m_error;
};

// The columns of a records-table row as a search reads them: the ID, then every field.
std::vector<std::string> RecordColumnNames(const std::vector<std::string>& fieldNames) {
    std::vector<std::string> names{"ID"};
    names.reserve(fieldNames.size() + 1);
    for (const std::string& name : fieldNames) {
        names.push_back(store::FieldColumnName(name));
    }
    return names;
}

} // namespace

bool TmainForm::ShowFoundRecords(const store::SearchPlan& plan, const store::Backend& backend,
                                 BridgeQueryReply& reply, const TWinControl* owner,
                                 bool tellNoneFound, std::string_view notXmlMessage) {
    FoundRows found(*this, plan);
    std::string numberText;
    const auto offer = [&](const store::StreamedRow& row) {
        found.Offer([&](std::size_t field) { return row.Text(field + 1, numberText); },
                    [&] { return row.Integer(0); });
    };
    if (!backend.StreamRows(
            store::RecordsTableName(CurTable), plan.sql, RecordColumnNames(FieldNames),
            notXmlMessage.empty() ? "ErrCode:0404" : notXmlMessage, reply,
            [&] { return found.Wanted(); }, offer)) {
        return false;
    }
    if (found.Empty()) {
        if (!tellNoneFound) {
            return false;
        }
        MessageBox(owner, "No matching records found.", "No found", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    found.Show(*ListView1->Items());
    return true;
}
