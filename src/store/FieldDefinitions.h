#pragma once

// A register's field definitions as each backend reads them. The bridge reads every definition
// row with one query, whose statement selects the columns asked for in that order, and reads
// them by position; the local file counts the rows, then reads the row of each field's NoId by
// the columns' names.
//
//   const auto definitions = store::FieldDefinitions::Read(
//       backend, table, store::SelectFieldDefsSql(backend.Dialect(), table),
//       {"ItemName", "Model", "NoId"}, "ErrCode:0403", XMLDocument1);
//   if (!definitions)
//       return;                                        // the bridge's box was shown
//   for (int field = 1; field <= definitions->Count(); ++field)
//       definitions->ForField(field, [&](const store::QueryRow& row) { ... row.Value(1) ... });

#include "store/Backend.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class FieldDefinitions {
public:
    // Reads the definitions of `table` with `sql`, a statement of backend.Dialect() that selects
    // every definition row; the bridge's reply is loaded into `into` (the window's XML document).
    // The backend and `into` must outlive the reading. Nothing after the bridge's network box or
    // the plain message notXmlMessage when its reply is not XML.
    [[nodiscard]] static std::optional<FieldDefinitions>
    Read(const Backend& backend, std::string_view table, std::string_view sql,
         std::initializer_list<std::string_view> columns, std::string_view notXmlMessage,
         BridgeQueryReply& into);

    // How many definition rows the register has.
    int Count() const { return m_count; }

    // Hands `visit` the definition rows of field `field` (1-based), their columns in the order
    // asked for. The local file's is the first row of that NoId, read now; a field without one
    // raises the database's "Table is at End of File" at its first value. The bridge's are the
    // rows whose NoId column holds the field's number when "NoId" is among the columns (none, one
    // or several, in reply order), or else the row at the field's position.
    void ForField(int field, const std::function<void(const QueryRow&)>& visit) const;

private:
    FieldDefinitions(const Backend& backend, std::string_view table,
                     std::initializer_list<std::string_view> columns, BridgeQueryReply& into);

    const Backend* m_backend;
    std::string m_table;
    std::vector<std::string> m_columns;
    std::optional<std::size_t> m_noIdColumn;
    const BridgeQueryReply* m_reply;
    int m_count = 0;
};

} // namespace store
