#include "store/SearchSql.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "store/HexText.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using store::Dialect;
using store::SearchOperator;
using store::SearchTerm;

const std::vector<std::string> kNames{"41", "4243", "44"};

TEST(SearchSqlTest, EachTermInBothDialects) {
    struct Case {
        const char* name;
        std::size_t field;
        SearchOperator op;
        const char* value;
        const char* bridge;
        const char* local;
    };
    const Case cases[] = {
        {"later", 2, SearchOperator::Later, "20240305", "x_44>20240305", "x_44>\"20240305\""},
        {"earlier", 2, SearchOperator::Earlier, "093000", "x_44<093000", "x_44<\"093000\""},
        {"same", 2, SearchOperator::Same, "093000", "x_44=093000", "x_44=\"093000\""},
        {"text is", 0, SearchOperator::TextIs, "Ab", "x_41=\"4162\"", "x_41=\"4162\""},
        {"text is empty", 0, SearchOperator::TextIs, "", "x_41=\"\"", "x_41=\"\""},
        {"text contains", 1, SearchOperator::TextContains, "\"%", "x_4243 like \"%2225%\"",
         "x_4243 like \"%2225%\""},
        {"digits contain", 2, SearchOperator::DigitsContain, "20240305", "x_44 like \"%20240305%\"",
         "x_44 like \"%20240305%\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchTerm term{c.field, c.op, c.value};
        EXPECT_EQ(c.bridge, store::SearchConditionSql(Dialect::Bridge, kNames, {&term, 1}));
        EXPECT_EQ(c.local, store::SearchConditionSql(Dialect::Local, kNames, {&term, 1}));
    }
}

TEST(SearchSqlTest, QuickSearchStatements) {
    const SearchTerm term{1, SearchOperator::TextContains, "A"};
    EXPECT_EQ("SELECT `ID`,`x_41`,`x_4243`,`x_44`,`x101` FROM Docs_database where x_4243 like "
              "\"%41%\" order by ID desc",
              store::PlanQuickSearch(Dialect::Bridge, "Docs", kNames, term, std::nullopt).sql);
    EXPECT_EQ("SELECT * FROM Docs_database where x_4243 like \"%41%\" order by ID desc",
              store::PlanQuickSearch(Dialect::Local, "Docs", kNames, term, std::nullopt).sql);
}

TEST(SearchSqlTest, ConditionSearchStatements) {
    const std::vector<SearchTerm> terms{{0, SearchOperator::Later, "20240305"},
                                        {1, SearchOperator::TextIs, "a"}};
    EXPECT_EQ(
        "SELECT `ID`,`x_41`,`x_4243`,`x_44`,`x101` FROM `Docs_database` WHERE "
        "x_41>20240305 and x_4243=\"61\" order by ID desc",
        store::PlanConditionSearch(Dialect::Bridge, "Docs", kNames, terms, std::nullopt)->sql);
    EXPECT_EQ("SELECT * FROM Docs_database where x_41>\"20240305\" and x_4243=\"61\" order by "
              "ID desc",
              store::PlanConditionSearch(Dialect::Local, "Docs", kNames, terms, std::nullopt)->sql);
    EXPECT_FALSE(store::PlanConditionSearch(Dialect::Local, "Docs", kNames, {}, std::nullopt));
}

// The limit goes into the statement unless the rows are checked after it: then the statement
// gives every candidate and the check keeps the newest N that pass.
TEST(SearchSqlTest, LimitInTheStatementOrOnTheCheckedRows) {
    const SearchTerm date{2, SearchOperator::DigitsContain, "20240305"};
    const store::SearchPlan unchecked =
        store::PlanQuickSearch(Dialect::Local, "Docs", kNames, date, "5");
    EXPECT_TRUE(unchecked.sql.ends_with(" order by ID desc limit 0,5"));
    EXPECT_FALSE(unchecked.check.Applies());
    EXPECT_FALSE(unchecked.keepNewest);

    const SearchTerm text{0, SearchOperator::TextContains, "A"};
    const store::SearchPlan checked =
        store::PlanQuickSearch(Dialect::Bridge, "Docs", kNames, text, "5");
    EXPECT_TRUE(checked.sql.ends_with(" order by ID desc"));
    EXPECT_TRUE(checked.check.Applies());
    EXPECT_EQ(5u, checked.keepNewest);

    const store::SearchPlan huge =
        store::PlanQuickSearch(Dialect::Local, "Docs", kNames, text, "99999999999999999999999");
    EXPECT_EQ(std::numeric_limits<std::size_t>::max(), huge.keepNewest);

    // "Like" compares whole values, which the statement does exactly.
    const std::vector<SearchTerm> whole{{0, SearchOperator::TextIs, "A"}};
    EXPECT_TRUE(store::PlanConditionSearch(Dialect::Local, "Docs", kNames, whole, "0")
                    ->sql.ends_with(" limit 0,0"));
}

TEST(SearchSqlTest, LimitTextMustBeDigits) {
    const SearchTerm term{0, SearchOperator::TextIs, "A"};
    for (const char* text : {"", "5 ", "-1", "1;drop table x", "0x10"}) {
        SCOPED_TRACE(text);
        try {
            store::PlanConditionSearch(Dialect::Local, "Docs", kNames, {&term, 1},
                                       std::string(text));
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ("'" + std::string(text) + "' is not a valid integer value", error.what());
        }
    }
}

TEST(SearchSqlTest, CheckComparesCharactersNotHexDigits) {
    const std::string zhongGuo = platform::ProgramText("中国"); // D6D0 B9FA
    const std::string xie = platform::ProgramText("泄");        // D0B9, across the two
    struct Case {
        const char* name;
        std::string typed;
        std::string stored; // HexText, or not
        bool passes;
    };
    const Case cases[] = {
        {"A is not in the bytes 14 1F", "A", "141F", false},
        {"A in a text", "A", StrToHexStr("xAy"), true},
        {"no case folding", "a", StrToHexStr("A"), false},
        {"a character across two others", xie, StrToHexStr(zhongGuo), false},
        {"the character itself", xie, StrToHexStr("(" + xie + ")"), true},
        {"a Chinese text within", zhongGuo, StrToHexStr("x" + zhongGuo + "y"), true},
        {"an ASCII letter is no trail byte", "@", StrToHexStr(platform::ProgramText("丂")), false},
        {"empty text in any value", "", StrToHexStr("x"), true},
        {"empty value", "A", "", false},
        {"not HexText passes to its display error", "A", "4G41", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchTerm term{1, SearchOperator::TextContains, c.typed};
        const store::SearchCheck check({&term, 1});
        EXPECT_EQ(c.passes, check.Passes([&](std::size_t field) {
            EXPECT_EQ(1u, field);
            return std::string_view(c.stored);
        }));
    }
}

// Showing a row that passed reuses the check's decoding of a searched field.
TEST(SearchSqlTest, CheckKeepsTheDecodingOfEachSearchedField) {
    const std::vector<SearchTerm> terms{{0, SearchOperator::TextContains, "a"},
                                        {1, SearchOperator::TextIs, "zzz"},
                                        {3, SearchOperator::TextContains, "b"}};
    const store::SearchCheck check(terms);
    struct Case {
        const char* name;
        std::vector<std::string> stored;
        std::vector<const char*> decoded; // by field, nullptr for none
    };
    const Case cases[] = {
        {"each searched field its own value",
         {StrToHexStr("xa"), StrToHexStr("zzz"), StrToHexStr("c"), StrToHexStr("b")},
         {"xa", nullptr, nullptr, "b"}},
        {"a value that is not HexText has none",
         {StrToHexStr("a"), "", "", "624G"},
         {"a", nullptr, nullptr, nullptr}},
        {"a value ended by blanks, as shown",
         {StrToHexStr("ya") + "  4142", "", "", StrToHexStr("b")},
         {"ya", nullptr, nullptr, "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(check.Passes([&](std::size_t field) { return c.stored.at(field); }));
        for (std::size_t field = 0; field < c.decoded.size() + 1; ++field) {
            SCOPED_TRACE(field);
            const std::string* decoded = check.Decoded(field);
            const char* expected = field < c.decoded.size() ? c.decoded[field] : nullptr;
            ASSERT_EQ(expected == nullptr, decoded == nullptr);
            if (expected != nullptr) {
                EXPECT_EQ(expected, *decoded);
            }
        }
    }
}

TEST(SearchSqlTest, CheckNeedsEveryContainTerm) {
    const std::vector<SearchTerm> terms{{0, SearchOperator::TextContains, "a"},
                                        {1, SearchOperator::TextIs, "zzz"},
                                        {2, SearchOperator::TextContains, "b"}};
    const store::SearchCheck check(terms);
    const std::vector<std::string> both{StrToHexStr("a"), "", StrToHexStr("b")};
    const std::vector<std::string> one{StrToHexStr("a"), "", StrToHexStr("c")};
    EXPECT_TRUE(check.Passes([&](std::size_t field) { return both.at(field); }));
    EXPECT_FALSE(check.Passes([&](std::size_t field) { return one.at(field); }));
    EXPECT_FALSE(
        store::SearchCheck(std::vector<SearchTerm>{{0, SearchOperator::TextIs, "a"}}).Applies());
}

} // namespace
