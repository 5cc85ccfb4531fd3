// What a search found, in the main window's list: the records in the order the search gives
// them, the newest first, numbered from 1, with no row selected.

#include "browser/RegisterRows.h"
#include "browser/mainUnit.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "store/Backend.h"
#include "store/BridgeSession.h"
#include "store/SQLiteRowReader.h"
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
        return !m_error && (!m_plan.keepNewest || m_rows.size() < *m_plan.keepNewest);
    }

    // A row of the statement: storedValue(field) gives its stored values, id() its ID when it
    // has one. A row that fails the check is dropped.
    template <class StoredValueOf, class IdOf> void Offer(StoredValueOf&& storedValue, IdOf&& id) {
        if (!m_plan.check.Passes(storedValue)) {
            return;
        }
        m_builder.BeginRow();
        try {
            for (std::size_t field = 0; field < m_builder.FieldCount(); ++field) {
                m_builder.AddField(storedValue(field));
            }
            if (const std::optional<std::int64_t> number = id()) {
                m_builder.AddId(*number);
            }
        } catch (const Exception&) {
            m_error = std::current_exception();
            return;
        }
        m_rows.push_back(m_builder.Pack());
    }

    bool Empty() const { return m_rows.empty() && !m_error; }

    // Replaces the list's rows. A row that could not be shown ends the list after the rows
    // before it, and its error leaves the handler.
    void Show(TListItems& items) {
        {
            ItemsUpdate update(items);
            items.Clear();
            for (toolkit::PackedTexts& row : m_rows) {
                browser::AddNumberedRow(items, std::move(row));
            }
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
    }

private:
    const store::SearchPlan& m_plan;
    browser::RowBuilder m_builder;
    std::vector<toolkit::PackedTexts> m_rows;
    std::exception_ptr m_error;
};

void ReadLocalRows(TSQLiteDatabase& db, const store::SearchPlan& plan,
                   const std::vector<std::string>& fieldNames, FoundRows& found) {
    store::RowReader rows(db, plan.sql);
    const browser::RecordColumns columns(rows, fieldNames);
    std::string numberText;
    while (found.Wanted() && rows.Next()) {
        found.Offer(
            [&](std::size_t field) {
                return store::CellText(rows.Value(columns.fields[field]), numberText);
            },
            [&]() -> std::optional<std::int64_t> {
                return store::CellInteger(rows.Value(columns.id));
            });
    }
}

void OfferBridgeRow(const BridgeQueryReply& row, FoundRows& found) {
    found.Offer([&](std::size_t field) { return row.ValueOrEmpty(0, field + 1); },
                [&]() -> std::optional<std::int64_t> {
                    if (!row.HasValue(0, 0)) {
                        return std::nullopt;
                    }
                    return StrToInt(row.Value(0, 0));
                });
}

// Runs the search on the bridge, offering each row as it arrives so that the reply is never
// held whole. False after the session told the user of a failed request or a reply that is not
// XML. What reading a row raises leaves only once the reply is known to be whole, as it would
// after reading the reply first: a reply that is not XML is told instead.
bool ReadBridgeRows(const store::BridgeSession& bridge, const std::string& dbtable,
                    const store::SearchPlan& plan, BridgeQueryReply& reply,
                    std::string_view notXmlMessage, FoundRows& found) {
    std::exception_ptr rowError;
    auto offer = [&](const BridgeQueryReply& row) {
        if (rowError || !found.Wanted()) {
            return;
        }
        try {
            OfferBridgeRow(row, found);
        } catch (...) {
            rowError = std::current_exception();
        }
    };
    if (!(notXmlMessage.empty()
              ? bridge.QueryRows(dbtable, plan.sql, reply, "0404", offer)
              : bridge.QueryRowsWithNotice(dbtable, plan.sql, reply, notXmlMessage, offer))) {
        return false;
    }
    if (rowError) {
        std::rethrow_exception(rowError);
    }
    return true;
}

} // namespace

bool TmainForm::ShowFoundRecords(const store::SearchPlan& plan, const store::Backend& backend,
                                 BridgeQueryReply& reply, const TWinControl* owner,
                                 bool tellNoneFound, std::string_view notXmlMessage) {
    FoundRows found(*this, plan);
    if (backend.IsBridge()) {
        if (!ReadBridgeRows(backend.Bridge(), store::RecordsTableName(CurTable), plan, reply,
                            notXmlMessage, found)) {
            return false;
        }
    } else {
        ReadLocalRows(backend.Local(), plan, FieldNames, found);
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
