#include "kit/BridgeReplyLimits.h"
#include "kit/Input.h"
#include "store/FieldModel.h"
#include "store/SQLiteDatabase.h"
#include "windows/FakeBridge.h"
#include "windows/MainWindowFixture.h"

namespace windowstest {
namespace {

using platform::ProgramText;

// A register of a text, a date, a time and a second text; `ids` below are its record IDs.
class QuickSearchTest : public MainWindowFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Bridge && !UseBridge()) {
            GTEST_SKIP() << "QV_BRIDGE_URL is not set: run scripts/test.sh, or source the env "
                            "file of scripts/services-start.sh";
        }
        reg = fixtures::Register{kit::UniqueTable("Quick"), "Quick", "", {}};
        reg.fields = {{ProgramText("标题")},
                      {ProgramText("日期"), fmDate, "yyyy-MM-dd"},
                      {ProgramText("时间"), fmTime, "HH:mm:ss"},
                      {"Note"}};
        fixtures::CreateRegister(Sink(), reg);
        const std::string zhongGuo = StrToHexStr(ProgramText("中国")); // D6D0B9FA
        fixtures::InsertRecords(Sink(), reg,
                                {
                                    {StrToHexStr("xAy"), "20240301", "083000", ""},
                                    {"141F", "20240305", "093000", ""}, // "A" is 41
                                    {zhongGuo, "20240305", "143000", ""},
                                    {StrToHexStr("A again"), "20240306", "093000", ""},
                                    {StrToHexStr(ProgramText("泄")), "20240307", "", ""}, // D0B9
                                    {"141F", "20240308", "101010", ""},
                                });
        Open(reg.table);
    }

    void Search(int field, const std::string& text) {
        kit::Pick(*main->ComboBox1, field);
        kit::Edit(*main->Edit3, text);
        kit::Click(*main->SpeedButton1);
    }
    void SearchDateTime(int field, TDateTime value) {
        kit::Pick(*main->ComboBox1, field);
        kit::SetDateTime(*main->DateTimePicker1, value);
        kit::Click(*main->SpeedButton1);
    }
    void ExpectSearchState(bool finished) {
        EXPECT_EQ(finished ? "Finish search" : "Search", main->seabtn->Caption());
        EXPECT_EQ(finished ? clRed : clWindowText, main->seabtn->Font()->Color());
    }

    fixtures::Register reg;
};

TEST_P(QuickSearchTest, ValueBoxFollowsTheFieldKind) {
    EXPECT_EQ((std::vector<std::string>{ProgramText("标题"), ProgramText("日期"),
                                        ProgramText("时间"), "Note"}),
              main->ComboBox1->Items()->Items());
    EXPECT_EQ(clGrayText, main->ComboBox1->Font()->Color());

    kit::Type(*main->ComboBox1, "Note");
    EXPECT_EQ("Quick search", main->ComboBox1->Text()) << "letters are dropped";
    main->ComboBox1->UserSetFocus();
    EXPECT_EQ("", main->ComboBox1->Text());
    EXPECT_EQ(clWindowText, main->ComboBox1->Font()->Color());

    kit::Pick(*main->ComboBox1, 1);
    EXPECT_FALSE(main->Edit3->Visible());
    EXPECT_TRUE(main->DateTimePicker1->Visible());
    EXPECT_EQ(dtkDate, main->DateTimePicker1->Kind());
    EXPECT_EQ("yyyy-MM-dd", main->DateTimePicker1->Format());
    kit::Pick(*main->ComboBox1, 2);
    EXPECT_EQ(dtkTime, main->DateTimePicker1->Kind());
    EXPECT_EQ("HH:mm:ss", main->DateTimePicker1->Format());
    kit::Pick(*main->ComboBox1, 3);
    EXPECT_TRUE(main->Edit3->Visible());
    EXPECT_FALSE(main->DateTimePicker1->Visible());
}

TEST_P(QuickSearchTest, TextMatchesCharactersNewestFirst) {
    struct Case {
        const char* name;
        std::string typed;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"A, not in the bytes 14 1F", "A", {"4", "1"}},
        {"a character, not across two others", ProgramText("泄"), {"5"}},
        {"a Chinese text", ProgramText("国"), {"3"}},
        {"more than one character", "A a", {"4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(reg.table);
        Search(0, c.typed);
        EXPECT_EQ(c.ids, Ids());
        ASSERT_FALSE(Rows().empty());
        EXPECT_EQ("1", Rows().front()[0]);
        EXPECT_EQ(std::to_string(c.ids.size()), Rows().back()[0]);
        EXPECT_EQ(-1, main->ListView1->ItemIndex());
        ExpectSearchState(true);
    }
    EXPECT_EQ((std::vector<std::string>{"1", "A again", "2024-03-06", "09:30:00", "", "4"}),
              Rows().front());
}

TEST_P(QuickSearchTest, DateAndTimeMatchTheStoredDigits) {
    SearchDateTime(1, EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"3", "2"}), Ids()) << "the time of day plays no role";
    SearchDateTime(2, EncodeTime(9, 30, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"4", "2"}), Ids());
    SearchDateTime(2, EncodeTime(8, 30, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"1"}), Ids());
}

TEST_P(QuickSearchTest, LastNRecordsCountsTheRowsThatMatch) {
    main->Edit1->SetText("1");
    main->CheckBox4->SetChecked(true);
    // The statement's candidates are 6, 4, 2 and 1; a limit in the statement would keep 6,
    // which the character check then drops.
    Search(0, "A");
    EXPECT_EQ((std::vector<std::string>{"4"}), Ids());
    SearchDateTime(1, EncodeDate(2024, 3, 5));
    EXPECT_EQ((std::vector<std::string>{"3"}), Ids());
    main->Edit1->SetText("0");
    Open(reg.table);
    env.prompter.ExpectBox("No matching records found.");
    Search(0, "A");
}

TEST_P(QuickSearchTest, RowsStreamPastTheBoundOfRepliesReadWhole) {
    // Every reply of the search is beyond this bound when read whole.
    const kit::BridgeReplyLimitsGuard limits({.wholeRead = 16});
    Search(0, "A");
    EXPECT_EQ((std::vector<std::string>{"4", "1"}), Ids());
    ExpectSearchState(true);
    env.prompter.ExpectBox("No matching records found.");
    Search(0, "XA");
    if (!Bridge()) {
        return;
    }

    // A streamed reply keeps a bound of its own.
    const kit::BridgeReplyLimitsGuard tight({.wholeRead = 16, .streamed = 16});
    env.prompter.ExpectBox("Could not access network location.");
    Search(0, ProgramText("国"));
    EXPECT_EQ((std::vector<std::string>{"4", "1"}), Ids());
}

TEST_P(QuickSearchTest, NoMatchLeavesListAndStateAsTheyWere) {
    env.prompter.ExpectBox("No matching records found.");
    Search(0, "XA"); // letter case is not folded: "xAy" does not match
    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ("No found", box.caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
    EXPECT_EQ(main, box.owner);
    EXPECT_EQ(IdRange(1, 6), Ids());
    EXPECT_EQ(5, main->ListView1->ItemIndex());
    ExpectSearchState(false);

    Search(0, "A");
    env.prompter.ExpectBox("No matching records found.");
    Search(3, "x");
    EXPECT_EQ((std::vector<std::string>{"4", "1"}), Ids());
    ExpectSearchState(true);
}

TEST_P(QuickSearchTest, NothingHappensWithoutFieldOrText) {
    kit::Click(*main->SpeedButton1);
    kit::Pick(*main->ComboBox1, 0);
    kit::Click(*main->SpeedButton1);
    EXPECT_EQ(IdRange(1, 6), Ids());
    ExpectSearchState(false);
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

TEST_P(QuickSearchTest, EnterInTheTextBoxSearches) {
    kit::Pick(*main->ComboBox1, 0);
    kit::Type(*main->Edit3, "A\r");
    EXPECT_EQ((std::vector<std::string>{"4", "1"}), Ids());
    EXPECT_EQ("A", main->Edit3->Text());
}

TEST_P(QuickSearchTest, FinishSearchReloadsTheRegister) {
    Search(0, "A");
    kit::Click(*main->seabtn);
    EXPECT_EQ(IdRange(1, 6), Ids());
    EXPECT_EQ(5, main->ListView1->ItemIndex());
    ExpectSearchState(false);
}

TEST_P(QuickSearchTest, DamagedLimitIsRefused) {
    main->Edit1->SetText("1 or 1=1");
    env.prompter.ExpectBox("'1 or 1=1' is not a valid integer value.");
    kit::Click(*main->CheckBox4); // the reload refuses it too
    env.prompter.ExpectBox("'1 or 1=1' is not a valid integer value.");
    Search(0, "A");
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
}

TEST_P(QuickSearchTest, ValueThatIsNotHexTextEndsTheListAfterTheNewerRows) {
    fixtures::InsertRecords(Sink(), reg,
                            {{"4G", "20240305", "", ""}, {StrToHexStr("ok"), "20240305", "", ""}});
    env.prompter.ExpectBox("'$4G' is not a valid integer value.");
    SearchDateTime(1, EncodeDate(2024, 3, 5));
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_EQ((std::vector<std::string>{"8"}), Ids()) << "the rows shown before it stay";
    ExpectSearchState(false);
}

TEST_P(QuickSearchTest, SearchedTextShowsInItsOwnColumn) {
    fixtures::InsertRecords(Sink(), reg,
                            {{StrToHexStr("first"), "20240309", "120000", StrToHexStr("a memo")},
                             {StrToHexStr("second"), "", "", StrToHexStr("memo b")}});
    Search(3, "memo");
    EXPECT_EQ((std::vector<std::vector<std::string>>{
                  {"1", "second", "", "", "memo b", "8"},
                  {"2", "first", "2024-03-09", "12:00:00", "a memo", "7"}}),
              Rows());
}

TEST_P(QuickSearchTest, SearchedTextThatIsNotHexTextEndsTheListAfterTheNewerRows) {
    // "414G" holds the digits of "A" and passes the statement.
    fixtures::InsertRecords(Sink(), reg,
                            {{"414G", "20240309", "", ""}, {StrToHexStr("A ok"), "", "", ""}});
    env.prompter.ExpectBox("'$4G' is not a valid integer value.");
    Search(0, "A");
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_EQ((std::vector<std::string>{"8"}), Ids()) << "the rows shown before it stay";
    ExpectSearchState(false);
}

INSTANTIATE_TEST_SUITE_P(Backends, QuickSearchTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

class QuickSearchLocalTest : public MainWindowFixture {};

TEST_F(QuickSearchLocalTest, MissingRecordsTableEndsSilently) {
    const fixtures::Register reg = MakeRegister("Gone", 3, 2);
    Open(reg.table);
    {
        TSQLiteDatabase db = SqliteOpenDatabase(main->DbPath);
        SqliteExecStatement(db, "DROP TABLE " + store::RecordsTableName(reg.table));
    }
    kit::Pick(*main->ComboBox1, 0);
    kit::Edit(*main->Edit3, "x");
    kit::Click(*main->SpeedButton1);
    EXPECT_EQ(IdRange(1, 2), Ids());
    EXPECT_EQ("Search", main->seabtn->Caption());
}

// The bridge's failures, from a stand-in that serves one register of one text field and
// answers the search with `searchReply`.
class QuickSearchBridgeFailureTest : public MainWindowFixture {
protected:
    void Serve(std::string searchReply) {
        m_bridge = std::make_unique<FakeBridge>([=](const BridgeRequest& request) {
            const std::string& sql = request.sql;
            if (sql.starts_with("SELECT `ItemName`")) {
                return FakeBridge::Rows({{StrToHexStr("Title"), "", "", "0", "", "", "1"}});
            }
            if (sql.find(" where x_") != std::string::npos) {
                return searchReply;
            }
            if (sql.starts_with("SELECT `ID`,")) {
                return FakeBridge::Rows({{"1", StrToHexStr("old")}});
            }
            return sql.starts_with("SELECT") ? FakeBridge::Rows({}) : FakeBridge::Ok("ok");
        });
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = m_bridge->Url();
        Open("Reg");
    }
    void SearchTitle() {
        kit::Pick(*main->ComboBox1, 0);
        kit::Edit(*main->Edit3, "Ab");
        kit::Click(*main->SpeedButton1);
    }
    const BridgeRequest& LastRequest() const {
        m_requests = m_bridge->Requests();
        return m_requests.back();
    }

private:
    std::unique_ptr<FakeBridge> m_bridge;
    mutable std::vector<BridgeRequest> m_requests;
};

TEST_F(QuickSearchBridgeFailureTest, SendsTheStatementAndReadsColumnsByPosition) {
    Serve(FakeBridge::Rows({{"7", StrToHexStr("xAb"), ""}, {"", StrToHexStr("Ab")}}));
    SearchTitle();
    EXPECT_EQ("SELECT `ID`,`x_5469746C65`,`x101` FROM Reg_database where x_5469746C65 like "
              "\"%4162%\" order by ID desc",
              LastRequest().sql);
    EXPECT_EQ("2", LastRequest().action);
    EXPECT_EQ("Reg_database", LastRequest().dbtable);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "xAb", "7"}, {"2", "Ab"}}), Rows());
}

TEST_F(QuickSearchBridgeFailureTest, FailuresLeaveTheListAsItWas) {
    struct Case {
        const char* name;
        std::string reply;
        std::string box;
        toolkit::BoxKind kind;
    };
    const Case cases[] = {
        {"request failed", FakeBridge::Status(500), "Could not access network location.",
         toolkit::BoxKind::MessageBox},
        {"not XML", FakeBridge::Ok("error: no such column"), "ErrCode:0404",
         toolkit::BoxKind::PlainMessage},
        {"no row", FakeBridge::Rows({}), "No matching records found.",
         toolkit::BoxKind::MessageBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.reply);
        env.prompter.ExpectBox(c.box);
        SearchTitle();
        EXPECT_EQ(c.kind, env.prompter.LastBox().kind);
        EXPECT_EQ((std::vector<std::string>{"1"}), Ids());
        EXPECT_EQ("Search", main->seabtn->Caption());
    }
}

} // namespace
} // namespace windowstest
