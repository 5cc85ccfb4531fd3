#include "store/RecordSql.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

const std::vector<std::string> kNames = {"61", "62"};
const std::vector<std::string> kValues = {"78", "20240305"};

TEST(RecordSqlTest, StatementsOfTheRecordWindowAreTheSameTextInBothDialects) {
    struct Case {
        const char* name;
        std::string sql;
        const char* expected;
    };
    const Case cases[] = {
        {"insert", store::InsertRecordSql("Docs", kNames, kValues),
         "INSERT INTO Docs_database(x_61,x_62) VALUES (\"78\",\"20240305\");"},
        {"bulk insert of two records",
         store::InsertRecordsSql("Docs", kNames,
                                 std::vector<std::vector<std::string>>{kValues, {"79", ""}}),
         "INSERT INTO Docs_database(x_61,x_62) VALUES (\"78\",\"20240305\"),(\"79\",\"\");"},
        {"update", store::UpdateRecordSql("Docs", kNames, kValues, 17),
         "update Docs_database set x_61=\"78\",x_62=\"20240305\" where id=17;"},
        {"numbering check, two blanks before where",
         store::SelectRecordIdsByValueSql("Docs", "CEC4BAC5", "412D31"),
         "SELECT ID FROM Docs_database  where x_CEC4BAC5=\"412D31\";"},
        {"bridge re-read of one field",
         store::SelectRecordFieldSql(store::Dialect::Bridge, "Docs", "62", 17),
         "SELECT x_62 FROM Docs_database where id=17"},
        {"local re-read of the row",
         store::SelectRecordFieldSql(store::Dialect::Local, "Docs", "62", 17),
         "SELECT * FROM Docs_database where id=17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.sql);
    }
}

TEST(RecordSqlTest, ARecordIdIsDecimalDigitsOnly) {
    EXPECT_EQ(41, store::ParseRecordId("41"));
    EXPECT_EQ(9223372036854775807LL, store::ParseRecordId("9223372036854775807"));
    for (const char* bad : {"", " 41", "41;", "-1", "0x10", "4 1", "9223372036854775808"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(store::ParseRecordId(bad), EConvertError);
    }
}

} // namespace
