#pragma once

// The statements of the two record searches, the quick search of one field and the search by
// conditions on several fields, in the two dialects, with the check of text conditions that the
// statements cannot make themselves (SearchCheck.h).

#include "store/Schema.h"
#include "store/SearchCheck.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace store {

// Which records a search lists: those of its statement that pass its check, at most
// `keepNewest` of them (the statement gives the newest first).
struct SearchPlan {
    std::string sql;
    SearchCheck check;
    std::optional<std::size_t> keepNewest;
    // A stored date or time that cannot be read is listed as stored instead of decoded from
    // HexText (the barcode lookup in the local file).
    bool unreadableDateTimeAsStored = false;
};

// The quick search: records whose value of field term.field holds term.value.
// limitText: the text of the last-N-records box when its filter is on (checked by RowLimitText).
SearchPlan PlanQuickSearch(Dialect dialect, std::string_view tableName,
                           std::span<const std::string> itemNames, const SearchTerm& term,
                           const std::optional<std::string>& limitText);

// The search by conditions: records that meet every term. No statement when there is no term.
std::optional<SearchPlan> PlanConditionSearch(Dialect dialect, std::string_view tableName,
                                              std::span<const std::string> itemNames,
                                              std::span<const SearchTerm> terms,
                                              const std::optional<std::string>& limitText);

// The barcode lookup: records whose stored value of the field stored as `barcodeItemName` is
// exactly `codeHex`, newest first.
SearchPlan PlanBarcodeLookup(Dialect dialect, std::string_view tableName,
                             std::span<const std::string> itemNames,
                             std::string_view barcodeItemName, std::string_view codeHex,
                             const std::optional<std::string>& limitText);

// The condition of the terms in order, joined by " and ".
std::string SearchConditionSql(Dialect dialect, std::span<const std::string> itemNames,
                               std::span<const SearchTerm> terms);

} // namespace store
