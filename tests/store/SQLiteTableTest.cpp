#include "SQLiteTestFolder.h"
#include "platform/CodePage.h"
#include "store/SQLiteDatabase.h"
#include "store/SQLiteRowReader.h"

#include <gtest/gtest.h>

namespace {

using sqlitetest::SqliteErrorOf;

class SqliteTableTest : public ::testing::Test {
protected:
    TSQLiteTable Query(std::string_view sql) { return SqliteQueryTable(m_db, sql); }
    void Exec(std::string_view sql) { SqliteExecStatement(m_db, sql); }

    kit::TempFolder m_folder;
    TSQLiteDatabase m_db = SqliteOpenDatabase(m_folder.File("database.db"));
};

TEST_F(SqliteTableTest, ColumnsKeepTheirOrderAndAreFoundWithoutRegardToCase) {
    Exec("CREATE TABLE fields ([ItemName] VARCHAR (255),[ShowTips] VARCHAR (255),[NoId] VARCHAR "
         "(255))");
    const TSQLiteTable all = Query("SELECT * FROM fields");
    EXPECT_EQ(all.ColumnCount(), 3);
    EXPECT_EQ(SqliteFieldIndex(all, "ItemName"), 0);
    EXPECT_EQ(SqliteFieldIndex(all, "itemname"), 0);
    EXPECT_EQ(SqliteFieldIndex(all, "NOID"), 2);
    const TSQLiteTable picked = Query("SELECT NoId, ItemName AS Alias, 1+1 FROM fields");
    EXPECT_EQ(SqliteFieldIndex(picked, "alias"), 1);
    EXPECT_EQ(SqliteFieldIndex(picked, "1+1"), 2);
    EXPECT_EQ(SqliteErrorOf([&] { SqliteFieldIndex(picked, "ItemName"); }),
              "Field not found in dataset: ItemName");
}

TEST_F(SqliteTableTest, ResultWithoutColumnsHasNoFields) {
    const TSQLiteTable none = Query("CREATE TABLE made (a)");
    EXPECT_EQ(SqliteTableRowCount(none), 0);
    EXPECT_EQ(SqliteErrorOf([&] { SqliteFieldIndex(none, "a"); }),
              "Field a Not found. Empty dataset");
    EXPECT_TRUE(SqliteTableExists(m_db, "made"));
}

// One row through every declared type the layer knows, and expressions without one.
TEST_F(SqliteTableTest, ValuesAreReadByTheirColumnsKind) {
    Exec("CREATE TABLE kinds (i INTEGER, b BOOLEAN, n NUMERIC, f FLOAT, d DOUBLE, r REAL, "
         "bl BLOB, t TEXT, v VARCHAR (255), big INTEGER)");
    Exec("INSERT INTO kinds VALUES (42, 1, 2.5, 1.5, 0.1, 100.0, x'41004243', '007', \"abc\", "
         "-9223372036854775808)");
    const std::string sql =
        "SELECT *, 6*7 AS xi, 1.5*2 AS xf, 'a'||'b' AS xt, x'00ff' AS xb FROM kinds";
    const TSQLiteTable row = Query(sql);
    // A search reads the same values through the reader's own accessors.
    store::RowReader reader(m_db, sql);
    ASSERT_TRUE(reader.Next());
    constexpr const char* kNotInteger = "Not an integer or numeric field";
    struct Case {
        const char* column;
        std::string text;
        std::string integer; // the integer read, or the error's message
    };
    const Case cases[] = {
        {"i", "42", "42"},
        {"b", "1", "1"},
        {"n", "2.5", "2"},
        {"f", "1.5", "1"},
        {"d", "0.1", "0"},
        {"r", "100", "100"},
        {"bl", std::string("A\0BC", 4), kNotInteger},
        {"t", "007", kNotInteger},
        {"v", "abc", kNotInteger},
        {"big", "-9223372036854775808", "-9223372036854775808"},
        {"xi", "42", "42"},
        {"xf", "3", "3"},
        {"xt", "ab", kNotInteger},
        {"xb", std::string("\0\xff", 2), kNotInteger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const int column = SqliteFieldIndex(row, c.column);
        EXPECT_EQ(SqliteFieldAsString(row, column), c.text);
        std::string numberText;
        EXPECT_EQ(row.FieldAsText(column, numberText), c.text);
        EXPECT_EQ(reader.Text(column, numberText), c.text);
        for (const bool byReader : {false, true}) {
            SCOPED_TRACE(byReader ? "the reader" : "the table");
            std::string integer;
            const std::string error = SqliteErrorOf([&] {
                integer = std::to_string(byReader ? reader.Integer(column)
                                                  : SqliteFieldAsInteger(row, column));
            });
            EXPECT_EQ(error == "<no error>" ? integer : error, c.integer);
        }
    }
}

TEST_F(SqliteTableTest, NullReadsAsEmptyTextAndZero) {
    Exec("CREATE TABLE u ([ID] INTEGER PRIMARY KEY, [User] VARCHAR (255), [N] INTEGER, [R] REAL)");
    Exec("INSERT INTO u (User) VALUES (NULL)");
    const std::string sql = "SELECT User, N, R, NULL AS E FROM u";
    const TSQLiteTable row = Query(sql);
    store::RowReader reader(m_db, sql);
    ASSERT_TRUE(reader.Next());
    std::string numberText = "unset";
    for (int column = 0; column < row.ColumnCount(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(row.IsNull(column));
        EXPECT_EQ(SqliteFieldAsString(row, column), "");
        EXPECT_EQ(SqliteFieldAsInteger(row, column), 0);
        EXPECT_EQ(reader.Text(column, numberText), "");
        EXPECT_EQ(reader.Integer(column), 0);
    }
}

TEST_F(SqliteTableTest, EmptyTextAndEmptyBlobInATextColumnAreValues) {
    Exec("CREATE TABLE e ([ID] INTEGER PRIMARY KEY, [V] TEXT)");
    Exec("INSERT INTO e (V) VALUES ('')");
    Exec("INSERT INTO e (V) VALUES (x'')");
    Exec("INSERT INTO e (V) VALUES (NULL)");
    Exec("INSERT INTO e (V) VALUES (12)");
    TSQLiteTable rows = Query("SELECT V FROM e ORDER BY ID");
    const bool nulls[] = {false, false, true, false};
    const char* texts[] = {"", "", "", "12"};
    for (int row = 0; row < 4; ++row, SqliteTableNext(rows)) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rows.IsNull(0), nulls[row]);
        EXPECT_EQ(SqliteFieldAsString(rows, 0), texts[row]);
    }
}

TEST_F(SqliteTableTest, TextComesBackAsTheSameBytes) {
    Exec("CREATE TABLE texts (v TEXT)");
    // GBK bytes that are not UTF-8, handed over and read back without conversion.
    const std::string gbk = platform::ProgramText("收文登记");
    ASSERT_FALSE(platform::IsWellFormedUtf8(gbk));
    Exec("INSERT INTO texts VALUES (\"" + gbk + "\")");
    const TSQLiteTable rows = Query("SELECT v FROM texts WHERE v=\"" + gbk + "\"");
    ASSERT_EQ(SqliteTableRowCount(rows), 1);
    EXPECT_EQ(SqliteFieldAsString(rows, 0), gbk);
}

TEST_F(SqliteTableTest, CursorWalksForwardAndBackward) {
    Exec("CREATE TABLE r ([ID] INTEGER PRIMARY KEY, [V] TEXT)");
    for (const char* v : {"a", "b", "c"}) {
        Exec(std::string("INSERT INTO r (V) VALUES (\"") + v + "\")");
    }
    TSQLiteTable rows = Query("SELECT V FROM r ORDER BY ID");
    ASSERT_EQ(SqliteTableRowCount(rows), 3);
    EXPECT_EQ(SqliteFieldAsString(rows, 0), "a");
    EXPECT_FALSE(SqliteTablePrevious(rows));
    EXPECT_EQ(SqliteFieldAsString(rows, 0), "a");

    EXPECT_TRUE(SqliteTableNext(rows));
    EXPECT_TRUE(SqliteTableNext(rows));
    EXPECT_EQ(SqliteFieldAsString(rows, 0), "c");
    EXPECT_TRUE(SqliteTableNext(rows)); // onto the end
    EXPECT_TRUE(rows.Eof());
    EXPECT_FALSE(SqliteTableNext(rows));
    EXPECT_EQ(SqliteErrorOf([&] { SqliteFieldAsString(rows, 0); }), "Table is at End of File");
    EXPECT_EQ(SqliteErrorOf([&] { SqliteFieldAsInteger(rows, 0); }), "Table is at End of File");

    EXPECT_TRUE(SqliteTablePrevious(rows));
    EXPECT_EQ(SqliteFieldAsString(rows, 0), "c");
    EXPECT_TRUE(SqliteTablePrevious(rows));
    EXPECT_TRUE(SqliteTablePrevious(rows));
    EXPECT_EQ(SqliteFieldAsString(rows, 0), "a");
    EXPECT_TRUE(SqliteTableLast(rows));
    EXPECT_EQ(SqliteFieldAsString(rows, 0), "c");
}

TEST_F(SqliteTableTest, EmptyResultIsAtItsEndFromTheStart) {
    Exec("CREATE TABLE r ([ID] INTEGER PRIMARY KEY, [V] TEXT)");
    TSQLiteTable rows = Query("SELECT * FROM r");
    EXPECT_EQ(SqliteTableRowCount(rows), 0);
    EXPECT_TRUE(rows.Eof());
    const int v = SqliteFieldIndex(rows, "v");
    EXPECT_EQ(v, 1);
    EXPECT_EQ(SqliteErrorOf([&] { SqliteFieldAsString(rows, v); }), "Table is at End of File");
    EXPECT_EQ(SqliteErrorOf([&] { SqliteFieldAsInteger(rows, v); }), "Table is at End of File");
    EXPECT_FALSE(SqliteTableLast(rows));
    EXPECT_FALSE(SqliteTableNext(rows));
    EXPECT_FALSE(SqliteTablePrevious(rows));
}

TEST_F(SqliteTableTest, ColumnNumberOutsideTheResultIsRefused) {
    const TSQLiteTable row = Query("SELECT 1");
    EXPECT_THROW(SqliteFieldAsString(row, 1), Exception);
    EXPECT_THROW(SqliteFieldAsInteger(row, -1), Exception);
}

TEST_F(SqliteTableTest, ManyRowsKeepEachValueApart) {
    Exec("CREATE TABLE m (a TEXT, b INTEGER, c TEXT)");
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<500) "
         "INSERT INTO m SELECT printf('%x', i*i), i, CASE WHEN i%3=0 THEN NULL ELSE "
         "substr('abcdefghij', 1, i%10) END FROM n");
    TSQLiteTable rows = Query("SELECT a, b, c FROM m ORDER BY b");
    ASSERT_EQ(SqliteTableRowCount(rows), 500);
    int checked = 0;
    for (int i = 1; !rows.Eof(); ++i, SqliteTableNext(rows)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", i * i);
        ASSERT_EQ(SqliteFieldAsString(rows, 0), hex);
        ASSERT_EQ(SqliteFieldAsInteger(rows, 1), i);
        ASSERT_EQ(rows.IsNull(2), i % 3 == 0);
        ASSERT_EQ(SqliteFieldAsString(rows, 2),
                  i % 3 == 0 ? "" : std::string("abcdefghij", static_cast<std::size_t>(i % 10)));
        ++checked;
    }
    EXPECT_EQ(checked, 500);
}

TEST_F(SqliteTableTest, ValuesLargerThanABlockSitBetweenSmallOnes) {
    Exec("CREATE TABLE big ([ID] INTEGER PRIMARY KEY, [V] TEXT, [W] TEXT)");
    const int sizes[] = {3, 3000000, 5, 1500000, 1, 7};
    for (const int size : sizes) {
        Exec("INSERT INTO big (V, W) VALUES (printf('%.*c', " + std::to_string(size) +
             ", 'z'), 'w')");
    }
    TSQLiteTable rows = Query("SELECT V, W FROM big ORDER BY ID");
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        ASSERT_FALSE(rows.Eof());
        EXPECT_EQ(SqliteFieldAsString(rows, 0), std::string(static_cast<std::size_t>(size), 'z'));
        EXPECT_EQ(SqliteFieldAsString(rows, 1), "w");
        SqliteTableNext(rows);
    }
    EXPECT_TRUE(rows.Eof());
}

} // namespace
