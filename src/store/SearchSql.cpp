#include "store/SearchSql.h"

#include "store/HexText.h"
#include "store/RegisterSql.h"
#include "store/RowLimit.h"

namespace store {

namespace {

std::string TermSql(Dialect dialect, std::span<const std::string> itemNames,
                    const SearchTerm& term) {
    std::string sql = FieldColumnName(itemNames[term.field]);
    // A stored date or time is compared with the digits: MySQL compares a text column with an
    // unquoted number as numbers, while SQLite would compare it as text with the number's own
    // text ("093000" as "93000"), so the local dialect quotes the digits and compares texts of
    // the same width.
    auto compare = [&](char op) {
        sql += op;
        if (dialect == Dialect::Local) {
            sql += '"' + term.value + '"';
        } else {
            sql += term.value;
        }
    };
    switch (term.op) {
    case SearchOperator::Later:
        compare('>');
        break;
    case SearchOperator::Earlier:
        compare('<');
        break;
    case SearchOperator::Same:
        compare('=');
        break;
    case SearchOperator::TextIs:
        sql += "=\"" + StrToHexStr(term.value) + '"';
        break;
    case SearchOperator::TextContains:
        sql += " like \"%" + StrToHexStr(term.value) + "%\"";
        break;
    case SearchOperator::DigitsContain:
        sql += " like \"%" + term.value + "%\"";
        break;
    }
    return sql;
}

// The statement's limit, or the number of checked rows to keep when the rows are checked after
// the statement: a limit in the statement would count rows that fail the check.
void ApplyLimit(SearchPlan& plan, const std::optional<std::string>& limitText) {
    if (!limitText) {
        return;
    }
    const std::string digits = RowLimitText(*limitText);
    if (plan.check.Applies()) {
        plan.keepNewest = RowLimitCount(digits);
    } else {
        plan.sql += " limit 0," + digits;
    }
}

} // namespace

std::string SearchConditionSql(Dialect dialect, std::span<const std::string> itemNames,
                               std::span<const SearchTerm> terms) {
    std::string sql;
    for (const SearchTerm& term : terms) {
        if (!sql.empty()) {
            sql += " and ";
        }
        sql += TermSql(dialect, itemNames, term);
    }
    return sql;
}

SearchPlan PlanQuickSearch(Dialect dialect, std::string_view tableName,
                           std::span<const std::string> itemNames, const SearchTerm& term,
                           const std::optional<std::string>& limitText) {
    const std::span<const SearchTerm> terms(&term, 1);
    SearchPlan plan{dialect == Dialect::Bridge ? BridgeRecordsSelect(itemNames) : "SELECT * FROM ",
                    SearchCheck(terms), std::nullopt};
    plan.sql += RecordsTableName(tableName);
    plan.sql += " where " + SearchConditionSql(dialect, itemNames, terms) + " order by ID desc";
    ApplyLimit(plan, limitText);
    return plan;
}

std::optional<SearchPlan> PlanConditionSearch(Dialect dialect, std::string_view tableName,
                                              std::span<const std::string> itemNames,
                                              std::span<const SearchTerm> terms,
                                              const std::optional<std::string>& limitText) {
    if (terms.empty()) {
        return std::nullopt;
    }
    SearchPlan plan{{}, SearchCheck(terms), std::nullopt};
    const std::string records = RecordsTableName(tableName);
    if (dialect == Dialect::Bridge) {
        plan.sql = BridgeRecordsSelect(itemNames) + '`' + records + "` WHERE ";
    } else {
        plan.sql = "SELECT * FROM " + records + " where ";
    }
    plan.sql += SearchConditionSql(dialect, itemNames, terms) + " order by ID desc";
    ApplyLimit(plan, limitText);
    return plan;
}

SearchPlan PlanBarcodeLookup(Dialect dialect, std::string_view tableName,
                             std::span<const std::string> itemNames,
                             std::string_view barcodeItemName, std::string_view codeHex,
                             const std::optional<std::string>& limitText) {
    SearchPlan plan;
    const std::string records = RecordsTableName(tableName);
    const std::string condition =
        FieldColumnName(barcodeItemName) + "=\"" + std::string(codeHex) + "\" order by ID desc";
    if (dialect == Dialect::Bridge) {
        plan.sql = BridgeRecordsSelect(itemNames) + '`' + records + "` WHERE " + condition;
    } else {
        plan.sql = "SELECT * FROM " + records + " where " + condition;
        plan.unreadableDateTimeAsStored = true;
    }
    ApplyLimit(plan, limitText);
    return plan;
}

} // namespace store
