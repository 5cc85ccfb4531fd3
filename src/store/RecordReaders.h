#pragma once

// One stored record read again by its ID, as each backend reads it: the bridge's reply by
// position, the local file's whole row by the fields' column names. A record that is not there
// raises each backend's own error at the first value read: the bridge's "The reply has no row 0",
// the local file's "Table is at End of File".

#include "store/Backend.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// A whole record read at once with SelectWholeRecordSql; the bridge's reply stays in `into`,
// which must outlive it.
class WholeRecord {
public:
    // Reads record `id` of the register `table`, whose fields' stored names are itemNames in
    // field order. Nothing after the bridge's network box, or after the plain message
    // notXmlMessage when its reply is not XML.
    [[nodiscard]] static std::optional<WholeRecord>
    Read(const Backend& backend, std::string_view table, std::span<const std::string> itemNames,
         std::int64_t id, std::string_view notXmlMessage, BridgeQueryReply& into);

    // The stored value of the field at `index` (0-based, in itemNames' order); the empty text
    // when it has none.
    std::string Value(std::size_t index) const;

private:
    const BridgeQueryReply* m_reply = nullptr;
    std::optional<TSQLiteTable> m_local;
    std::vector<std::string> m_itemNames;
};

// A record's fields one at a time with SelectRecordFieldSql: the bridge is asked for each field's
// column on its own, the local file's whole row is read once, at the first field asked for.
class RecordFields {
public:
    // Record `id` of the register `table`; dbtable and notXmlMessage are those of the bridge's
    // requests, whose replies are loaded into `into`. The backend and `into` must outlive it.
    RecordFields(const Backend& backend, std::string table, std::int64_t id,
                 std::string_view dbtable, std::string_view notXmlMessage, BridgeQueryReply& into)
        : m_backend(backend), m_table(std::move(table)), m_id(id), m_dbtable(dbtable),
          m_notXmlMessage(notXmlMessage), m_into(into) {}

    // The stored value of the field whose stored name is itemName, the empty text when it has
    // none; nothing after the bridge's box.
    [[nodiscard]] std::optional<std::string> Value(const std::string& itemName);

private:
    const Backend& m_backend;
    const std::string m_table;
    const std::int64_t m_id;
    const std::string m_dbtable;
    const std::string m_notXmlMessage;
    BridgeQueryReply& m_into;
    std::optional<TSQLiteTable> m_local;
};

} // namespace store
