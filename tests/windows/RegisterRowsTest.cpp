#include "browser/RegisterRows.h"

#include "kit/Environment.h"
#include "platform/FormatSettings.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/SQLiteRowReader.h"
#include "store/SQLiteTestFolder.h"
#include "toolkit/Form.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A records table with a text field A and a date field D shown as dd.MM.yyyy, read newest
// first as the register's row query reads it.
class RegisterRowsTest : public kit::ToolkitTest {
protected:
    static constexpr const char* kNewestFirst = "SELECT ID, A, D FROM r ORDER BY ID DESC";

    RegisterRowsTest() {
        Application->CreateForm(form);
        list = new TListView(form);
        SqliteExecStatement(db, "CREATE TABLE r ([ID] INTEGER PRIMARY KEY, [A] TEXT, [D] TEXT)");
    }
    ~RegisterRowsTest() override { delete form; }

    void Insert(int id, const std::string& storedA, const std::string& storedD) {
        SqliteExecStatement(db, "INSERT INTO r VALUES (" + std::to_string(id) + ", '" + storedA +
                                    "', '" + storedD + "')");
    }
    void InsertShown(int id, const std::string& a, const std::string& d) {
        Insert(id, StrToHexStr(a), d);
    }

    // The error the fill raised, empty when it raised none.
    std::string Fill(const std::string& sql = kNewestFirst) {
        try {
            store::RowReader rows(db, sql);
            const int columns[] = {store::FindColumn(rows.Names(), "A"),
                                   store::FindColumn(rows.Names(), "D")};
            browser::RowBuilder builder(models, formats);
            browser::FillNewestFirst(rows, columns, store::FindColumn(rows.Names(), "ID"), builder,
                                     *list->Items());
        } catch (const Exception& error) {
            return error.Message();
        }
        return {};
    }

    Rows ListRows() const {
        Rows rows;
        for (int i = 0; i < list->Items()->Count(); ++i) {
            const TListItem& item = *list->Items()->Item(i);
            std::vector<std::string> row{item.Caption()};
            for (const std::string& sub : item.SubItems()->Items()) {
                row.push_back(sub);
            }
            rows.push_back(row);
        }
        return rows;
    }

    kit::TempFolder folder;
    TSQLiteDatabase db = SqliteOpenDatabase(folder.File("rows.db"));
    std::vector<int> models{fmText, fmDate};
    std::vector<std::string> formats{"", "dd.MM.yyyy"};
    TForm* form = nullptr;
    TListView* list = nullptr;
};

TEST_F(RegisterRowsTest, RowsComeOldestFirstNumberedWithTheirIds) {
    InsertShown(7, "one", "20240305");
    InsertShown(9, "two", "20241231");
    list->Items()->Add()->SetCaption("stale");
    FormatSettings.DateSeparator = '#';
    EXPECT_EQ("", Fill());
    EXPECT_EQ((Rows{{"1", "one", "05.03.2024", "7"}, {"2", "two", "31.12.2024", "9"}}), ListRows());
    EXPECT_EQ('.', FormatSettings.DateSeparator);

    SqliteExecStatement(db, "DELETE FROM r");
    EXPECT_EQ("", Fill());
    EXPECT_TRUE(ListRows().empty());
}

// A value that cannot be shown ends the load as showing the rows oldest first would: after the
// rows older than the oldest such row, with that row's error and the separator its displays
// left.
TEST_F(RegisterRowsTest, RowThatCannotBeShownStopsTheLoadAfterTheOlderRows) {
    struct Record {
        int id;
        std::string storedA;
        std::string storedD;
    };
    const std::string one = StrToHexStr("one");
    const std::string two = StrToHexStr("two");
    struct Case {
        const char* name;
        std::vector<Record> records;
        Rows rows;
        std::string error;
        char separator;
    };
    const Case cases[] = {
        {"the oldest of two broken rows stops the load",
         {{1, one, "20240305"},
          {2, "ZZ", "20240306"},
          {3, two, "20240307"},
          {4, "YY", "20240308"},
          {5, two, "20240309"}},
         {{"1", "one", "05.03.2024", "1"}},
         "'$ZZ' is not a valid integer value",
         '.'},
        {"a broken oldest row leaves the separator the load found",
         {{1, "ZZ", "20240305"}, {2, two, "20240306"}},
         {},
         "'$ZZ' is not a valid integer value",
         '#'},
        {"newer broken rows do not count",
         {{1, "ZZ", "20240305"}, {2, two, "2G"}, {3, two, "20240306"}},
         {},
         "'$ZZ' is not a valid integer value",
         '#'},
        {"stored digits that make no date show decoded",
         {{1, one, "20240230"}},
         {{"1", "one", std::string("\x20\x24\x02\x30", 4), "1"}},
         "",
         '.'},
        {"a broken date after a good row",
         {{1, one, "20240305"}, {2, two, "2G"}},
         {{"1", "one", "05.03.2024", "1"}},
         "'$2G' is not a valid integer value",
         '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SqliteExecStatement(db, "DELETE FROM r");
        for (const Record& record : c.records) {
            Insert(record.id, record.storedA, record.storedD);
        }
        list->Items()->Clear();
        list->Items()->Add()->SetCaption("stale");
        FormatSettings.DateSeparator = '#';
        EXPECT_EQ(c.error, Fill());
        EXPECT_EQ(c.rows, ListRows());
        EXPECT_EQ(c.separator, FormatSettings.DateSeparator);
    }
}

TEST_F(RegisterRowsTest, QueryThatFailsWhileReadingLeavesTheListAsItWas) {
    InsertShown(1, "one", "20240305");
    InsertShown(2, "two", "20240306");
    list->Items()->Add()->SetCaption("old");
    // Both rows are read and shown before the query fails on the third.
    const std::string error = Fill("SELECT ID, A, D FROM r UNION ALL "
                                   "SELECT abs(-9223372036854775807 - 1), 'x', 'y'");
    EXPECT_NE(std::string::npos, error.find("Could not retrieve data")) << error;
    EXPECT_EQ((Rows{{"old"}}), ListRows());
}

// A search hands over the decoding it made of a searched text; a date shows in its Format.
TEST_F(RegisterRowsTest, DecodedTextIsTakenWhereTheDisplayIsTheDecoding) {
    browser::RowBuilder builder(models, formats);
    toolkit::PackedRows rows;
    builder.BeginRow(rows);
    EXPECT_TRUE(builder.AddDecoded("one"));
    EXPECT_FALSE(builder.AddDecoded("20240305"));
    builder.AddField("20240305");
    builder.EndRow();
    ASSERT_EQ(1, rows.Count());
    EXPECT_EQ(2, rows.TextCount(0));
    EXPECT_EQ("one", rows.Text(0, 0));
    EXPECT_EQ("05.03.2024", rows.Text(0, 1));
}

} // namespace
