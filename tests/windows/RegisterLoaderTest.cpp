#include "browser/MainTexts.h"
#include "kit/BridgeReplyLimits.h"
#include "kit/Input.h"
#include "store/Bridge.h"
#include "store/Schema.h"
#include "store/StoredDateTime.h"
#include "windows/MainWindowFixture.h"

namespace windowstest {
namespace {

class RegisterLoaderTest : public MainWindowFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Bridge && !UseBridge()) {
            GTEST_SKIP() << "QV_BRIDGE_URL is not set: run scripts/test.sh, or source the env "
                            "file of scripts/services-start.sh";
        }
    }

    // The X column of the user's row: the last register recorded.
    std::string LastRegisterOfAdministrator() {
        const std::string sql =
            "SELECT `X` FROM ZDatabase_User where User=\"" + StrToHexStr("Administrator") + "\"";
        if (Bridge()) {
            BridgeQueryReply reply;
            EXPECT_TRUE(
                reply.Load(BridgeExecSql(LoginForm->PhpSqlUrl, actQuery, store::kUserTable, sql)));
            return reply.RowCount() > 0 ? reply.ValueOrEmpty(0, 0) : "(no row)";
        }
        TSQLiteDatabase db = SqliteOpenDatabase(main->DbPath);
        TSQLiteTable row = SqliteQueryTable(db, sql);
        return row.RowCount() > 0 ? row.FieldAsString(0) : "(no row)";
    }
};

TEST_P(RegisterLoaderTest, LoadsColumnsStateAndRowsOldestFirstWithTheNewestSelected) {
    const fixtures::Register reg = MakeRegister("Docs", 5, 3);
    main->ListView1->Items()->Add()->SetCaption("stale row");
    kit::Choose(*main->N20); // a ticked-all mark that the load clears
    main->seabtn->SetCaption("Finish search");
    main->seabtn->Font()->SetColor(clRed);

    Open(reg.table);

    std::vector<std::string> captions{"No."};
    for (const fixtures::Field& field : reg.fields) {
        captions.push_back(field.name);
    }
    EXPECT_EQ(captions, ColumnCaptions());
    EXPECT_EQ(50, main->ListView1->Column(0)->Width());
    EXPECT_EQ(80, main->ListView1->Column(1)->Width());
    EXPECT_EQ(110, main->ListView1->Column(4)->Width());
    EXPECT_EQ(5, main->FieldCount);
    EXPECT_EQ((std::vector<int>{0, 0, 3, 4, 0}), main->FieldModels);
    EXPECT_EQ(StrToHexStr(reg.fields[2].name), main->FieldNames[2]);
    EXPECT_EQ("yyyy-MM-dd", main->FieldFormats[2]);
    EXPECT_EQ("HH:mm:ss", main->FieldFormats[3]);
    EXPECT_EQ(reg.fields[1].tips, main->FieldTips[1]);
    EXPECT_EQ("", main->FieldDefaults[0]);
    EXPECT_EQ(reg.displayName, main->Label1->Caption());
    EXPECT_EQ(reg.templatePath, main->TemplatePath);
    EXPECT_TRUE(main->CheckBox1->Enabled());
    EXPECT_EQ(captions.size() - 1, static_cast<std::size_t>(main->ComboBox1->Items()->Count()));
    EXPECT_EQ(reg.fields[4].name, (*main->ComboBox1->Items())[4]);
    EXPECT_EQ("Quick search", main->ComboBox1->Text());
    EXPECT_EQ("Search", main->seabtn->Caption());
    EXPECT_EQ(clWindowText, main->seabtn->Font()->Color());
    EXPECT_FALSE(main->N20->Checked());
    EXPECT_EQ("Secelt all", main->N20->Caption());
    EXPECT_EQ(reg.table, LastRegisterOfAdministrator());

    const auto rows = Rows();
    ASSERT_EQ(3u, rows.size());
    const TDateTime today = Date();
    for (int k = 1; k <= 3; ++k) {
        const auto& row = rows[static_cast<std::size_t>(k - 1)];
        SCOPED_TRACE("row " + std::to_string(k));
        ASSERT_EQ(7u, row.size());
        EXPECT_EQ(std::to_string(k), row[0]);
        EXPECT_EQ(HexStrToStr(fixtures::GeneratedValue(reg.fields[0], 0, k, 3, today)), row[1]);
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd", today - (3 - k)), row[3]);
        EXPECT_EQ(DisplayStoredValue(fmTime, "HH:mm:ss",
                                     fixtures::GeneratedValue(reg.fields[3], 3, k, 3, today)),
                  row[4]);
        EXPECT_EQ(std::to_string(k), row[6]);
    }
    EXPECT_EQ(2, main->ListView1->ItemIndex());
    EXPECT_EQ(2, main->ListView1->TopRequest());
}

TEST(GeneratedRecordsTest, AMillionRecordsStayWithinTenYears) {
    const fixtures::Register reg = fixtures::SampleRegister("Big", "Big");
    const TDateTime today = EncodeDate(2026, 12, 12);
    const fixtures::Field& date = reg.fields[2];
    ASSERT_EQ(fmDate, date.model);
    struct Case {
        int k;
        int n;
        std::string stored;
    };
    const Case cases[] = {
        {1, 1000000, "20161215"}, // 999 999 / 274 = 3649 days back
        {1000000, 1000000, "20261212"},
        {1, 3650, "20161215"}, // up to ten years a day per record
        {3649, 3650, "20261211"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " of " + std::to_string(c.n));
        EXPECT_EQ(c.stored, fixtures::GeneratedValue(date, 2, c.k, c.n, today));
    }
}

TEST_P(RegisterLoaderTest, RowsStreamPastTheBoundOfRepliesReadWhole) {
    const fixtures::Register reg = MakeRegister("Long", 4, 200);
    constexpr std::size_t kWholeRead = 8 * 1024; // above the register's other replies
    const kit::BridgeReplyLimitsGuard limits({.wholeRead = kWholeRead});
    Open(reg.table);
    EXPECT_EQ(IdRange(1, 200), Ids());
    if (!Bridge()) {
        return;
    }

    // The same rows read whole are refused, as before.
    const std::string table = store::RecordsTableName(reg.table);
    const std::string sql = "select * from " + table;
    ASSERT_GT(BridgeExecSql(LoginForm->PhpSqlUrl, actQuery, table, sql).size(), kWholeRead);
    BridgeQueryReply reply;
    EXPECT_EQ(store::BridgeQueryResult::Failed,
              store::BridgeQuery(LoginForm->PhpSqlUrl, table, sql, reply));

    // A streamed reply keeps a bound of its own: beyond it the list keeps the rows it showed.
    const kit::BridgeReplyLimitsGuard tight({.wholeRead = kWholeRead, .streamed = kWholeRead});
    main->ListView1->Items()->Clear();
    env.prompter.ExpectBox("Could not access network location.");
    Open(reg.table);
    env.prompter.Verify();
    EXPECT_EQ(std::vector<std::string>{}, Ids());
}

TEST_P(RegisterLoaderTest, LastNFilters) {
    const fixtures::Register reg = MakeRegister("Fifty", 4, 50);
    struct Case {
        const char* name;
        bool lastRecords;
        const char* records;
        bool lastDays;
        const char* days;
        std::vector<std::string> ids;
    };
    // Record k is dated today - (50 - k) days: record 50 today, record 41 nine days ago.
    const Case cases[] = {
        {"last 20 records", true, "20", false, "30", IdRange(31, 50)},
        {"no record", true, "0", false, "30", {}},
        {"last 9 days exclude the cut-off day", false, "20", true, "9", IdRange(42, 50)},
        {"0 days: only dates after today", false, "20", true, "0", {}},
        {"both filters", true, "3", true, "9", IdRange(48, 50)},
        {"no filter", false, "20", false, "30", IdRange(1, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->Edit1->SetText(c.records);
        main->Edit2->SetText(c.days);
        main->CheckBox4->SetChecked(c.lastRecords);
        main->CheckBox1->SetChecked(c.lastDays);
        Open(reg.table);
        EXPECT_EQ(c.ids, Ids());
        if (!c.ids.empty()) {
            EXPECT_EQ("1", Rows().front()[0]);
            EXPECT_EQ(std::to_string(c.ids.size()), Rows().back()[0]);
            EXPECT_EQ(static_cast<int>(c.ids.size()) - 1, main->ListView1->ItemIndex());
        }
    }
}

TEST_P(RegisterLoaderTest, DayFilterWithoutDateFieldIsNotApplied) {
    fixtures::Register reg{kit::UniqueTable("NoDate"), "No date", "", {{"Title"}, {"Kind"}}};
    fixtures::CreateRegister(Sink(), reg);
    fixtures::AddGeneratedRecords(Sink(), reg, 4, Date());
    main->CheckBox1->SetChecked(true);
    main->Edit2->SetText("0");
    Open(reg.table);
    EXPECT_FALSE(main->CheckBox1->Enabled());
    EXPECT_EQ(IdRange(1, 4), Ids());
}

TEST_P(RegisterLoaderTest, RegisterWithoutFieldsShowsOnlyNumberAndId) {
    fixtures::Register reg{kit::UniqueTable("Empty"), "Empty", "", {}};
    fixtures::CreateRegister(Sink(), reg);
    fixtures::InsertRecords(Sink(), reg, {{}, {}});
    Open(reg.table);
    EXPECT_EQ(std::vector<std::string>{"No."}, ColumnCaptions());
    EXPECT_EQ(0, main->FieldCount);
    EXPECT_TRUE(main->FieldNames.empty());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "2"}}), Rows());
}

TEST_P(RegisterLoaderTest, EmptyOrNonNumericWidthGives120) {
    fixtures::Register reg{kit::UniqueTable("Widths"), "Widths", "", {}};
    reg.fields = {{"A"}, {"B"}, {"C"}};
    reg.fields[0].width = std::nullopt;
    reg.fields[1].width = "wide";
    reg.fields[2].width = "";
    fixtures::CreateRegister(Sink(), reg);
    Open(reg.table);
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(120, main->ListView1->Column(column)->Width()) << column;
    }
}

TEST_P(RegisterLoaderTest, MissingIndexRowKeepsThePreviousTitleAndTemplate) {
    const fixtures::Register first = MakeRegister("First", 3, 1);
    Open(first.table);
    fixtures::Register orphan{kit::UniqueTable("Orphan"), "Orphan", "", {{"A"}}};
    fixtures::CreateRegister(Sink(), orphan);
    Sink().Exec(store::kIndexTable,
                "DELETE FROM ZDatabase_index WHERE TN=\"" + orphan.table + "\"");
    Open(orphan.table);
    EXPECT_EQ(first.displayName, main->Label1->Caption());
    EXPECT_EQ(first.templatePath, main->TemplatePath);
    EXPECT_EQ((std::vector<std::string>{"No.", "A"}), ColumnCaptions());
}

TEST_P(RegisterLoaderTest, MissingRecordsTableIsCreated) {
    fixtures::Register reg{kit::UniqueTable("Fresh"), "Fresh", "", {{"A"}, {"B"}}};
    fixtures::CreateRegister(Sink(), reg);
    Sink().Exec(store::RecordsTableName(reg.table),
                "DROP TABLE " + store::RecordsTableName(reg.table));
    Open(reg.table);
    EXPECT_TRUE(Rows().empty());
    fixtures::InsertRecords(Sink(), reg, {{StrToHexStr("a"), StrToHexStr("b")}});
    Open(reg.table);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "a", "b", "1"}}), Rows());
}

TEST_P(RegisterLoaderTest, DateAndTimeWithoutFormatShowInTheDefaultForms) {
    fixtures::Register reg{kit::UniqueTable("NoFormat"), "No format", "", {}};
    reg.fields = {{"D", fmDate}, {"T", fmTime}};
    fixtures::CreateRegister(Sink(), reg);
    fixtures::InsertRecords(Sink(), reg, {{"20240305", "093000"}, {"20241231", "000000"}});
    main->CurTable = reg.table;
    main->OpenTROV(main->CurTable);
    // The short date, then the long time unless it is midnight; a time's date is day 0.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "2024-03-05", "1899-12-30 9:30:00", "1"},
                                                     {"2", "2024-12-31", "1899-12-30", "2"}}),
              Rows());
}

TEST_P(RegisterLoaderTest, ValueThatIsNotHexTextStopsTheLoadInTheErrorBoxWithPartialRows) {
    fixtures::Register reg{kit::UniqueTable("Broken"), "Broken", "", {{"A"}}};
    fixtures::CreateRegister(Sink(), reg);
    fixtures::InsertRecords(Sink(), reg, {{StrToHexStr("one")}, {"ZZ"}, {StrToHexStr("three")}});
    env.prompter.ExpectBox("'$ZZ' is not a valid integer value.");
    main->CurTable = reg.table;
    // As an event would: the default error box takes what the load raises.
    Application->Guard([&] { main->OpenTROV(main->CurTable); });
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    // The first record is in; the second broke the load and left no half row behind.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "one", "1"}}), Rows());
}

TEST_P(RegisterLoaderTest, ModelThatIsNotAnIntegerStopsTheLoad) {
    fixtures::Register reg{kit::UniqueTable("BadModel"), "Bad model", "", {{"A"}, {"B"}}};
    fixtures::CreateRegister(Sink(), reg);
    Sink().Exec(reg.table, "UPDATE " + reg.table + " SET Model=\"x\" WHERE NoId=\"2\"");
    env.prompter.ExpectBox("'x' is not a valid integer value.");
    main->CurTable = reg.table;
    Application->Guard([&] { main->OpenTROV(main->CurTable); });
    EXPECT_EQ((std::vector<std::string>{"No.", "A", "B"}), ColumnCaptions());
    EXPECT_EQ(1, main->ComboBox1->Items()->Count());
}

TEST_P(RegisterLoaderTest, RecordLimitThatIsNotDigitsIsRefusedBeforeTheQuery) {
    const fixtures::Register reg = MakeRegister("Limit", 3, 2);
    Open(reg.table);
    // What a damaged option.ini could put into the box: never part of a statement.
    main->Edit1->SetText("1; DROP TABLE x");
    env.prompter.ExpectBox("'1; DROP TABLE x' is not a valid integer value.");
    main->CheckBox4->SetChecked(false);
    kit::Click(*main->CheckBox4);
    EXPECT_EQ(IdRange(1, 2), Ids()); // the old rows stay
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterLoaderTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

} // namespace
} // namespace windowstest
