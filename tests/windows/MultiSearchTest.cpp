#include "store/FieldModel.h"
#include "windows/FakeBridge.h"
#include "windows/RecordWindowFixture.h"

#include <map>

namespace windowstest {
namespace {

using editor::kConditionPrefix;
using editor::kValuePrefix;

// A register of a text, a date, a time, a list and a memo, searched from the record window.
class MultiSearchTest : public RecordWindowFixture {
protected:
    void SetUp() override {
        RecordWindowFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        reg = OpenRegister(
            {FieldOf("标题", fmText), FieldOf("日期", fmDate, "yyyy-MM-dd"),
             FieldOf("时间", fmTime, "HH:mm:ss"), FieldOf("类别", fmList, "甲\r\n乙"),
             FieldOf("摘要", fmMemo)},
            {
                {StrToHexStr("xAy"), "20240301", "083000", Hex("甲"), StrToHexStr("memo 1")},
                {"141F", "20240305", "093000", Hex("乙"), ""}, // "A" is 41
                {Hex("中国"), "20240305", "143000", Hex("甲"), StrToHexStr("x")},
                {StrToHexStr("A again"), "20240306", "093000", Hex("乙"), StrToHexStr("memo 4")},
                {"", "20240307", "", Hex("甲"), ""},
            });
    }
    static std::string Hex(const char* utf8) { return StrToHexStr(platform::ProgramText(utf8)); }

    // A condition of field i: the item picked and the value given (a text, or a date or time).
    struct Condition {
        std::string pick;
        std::string text = {};
        TDateTime when = 0;
    };
    void Search(const std::map<int, Condition>& conditions) {
        OpenSearch();
        for (const auto& [field, condition] : conditions) {
            kit::Pick(On<TComboBox>(kConditionPrefix, field), condition.pick);
            TControl& value = On<TControl>(kValuePrefix, field);
            if (auto* picker = dynamic_cast<TDateTimePicker*>(&value)) {
                kit::SetDateTime(*picker, condition.when);
            } else if (auto* combo = dynamic_cast<TComboBox*>(&value)) {
                kit::Edit(*combo, platform::ProgramText(condition.text));
            } else {
                kit::Edit(dynamic_cast<TEdit&>(value), platform::ProgramText(condition.text));
            }
        }
        kit::Click(*FormA->Button4);
    }
    void ExpectFound(const std::vector<std::string>& ids) {
        EXPECT_EQ(ids, Ids());
        EXPECT_FALSE(FormA->Visible());
        EXPECT_TRUE(main->Enabled());
        EXPECT_EQ(-1, main->ListView1->ItemIndex());
        EXPECT_EQ("Finish search", main->seabtn->Caption());
        EXPECT_EQ(clRed, main->seabtn->Font()->Color());
    }
    // Back to the whole register, as "Finish search" does.
    void FinishSearch() {
        kit::Click(*main->seabtn);
        EXPECT_EQ(IdRange(1, 5), Ids());
        EXPECT_EQ("Search", main->seabtn->Caption());
    }

    fixtures::Register reg;
};

const TDateTime kMarch5 = EncodeDate(2024, 3, 5) + EncodeTime(18, 0, 0, 0);
const TDateTime kHalfPastNine = EncodeDate(2020, 1, 1) + EncodeTime(9, 30, 0, 0);

TEST_P(MultiSearchTest, EachConditionAndTheirConjunction) {
    struct Case {
        const char* name;
        std::map<int, Condition> conditions;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"Contain compares characters: A is not in the bytes 14 1F",
         {{1, {"Contain", "A"}}},
         {"4", "1"}},
        {"Contain a Chinese character", {{1, {"Contain", "国"}}}, {"3"}},
        {"Contain nothing: every value", {{1, {"Contain", ""}}}, {"5", "4", "3", "2", "1"}},
        {"Like is the whole value", {{1, {"Like", "A again"}}}, {"4"}},
        {"Like nothing: the empty value", {{1, {"Like", ""}}}, {"5"}},
        {"date after", {{2, {">", "", kMarch5}}}, {"5", "4"}},
        {"date before", {{2, {"<", "", kMarch5}}}, {"1"}},
        {"date equal", {{2, {"=", "", kMarch5}}}, {"3", "2"}},
        // 08:30, 09:30 and 14:30 against 09:30: compared as times, not as "93000".
        {"time after", {{3, {">", "", kHalfPastNine}}}, {"3"}},
        {"time equal", {{3, {"=", "", kHalfPastNine}}}, {"4", "2"}},
        {"time before, the empty time too", {{3, {"<", "", kHalfPastNine}}}, {"5", "1"}},
        {"a list field", {{4, {"Like", "乙"}}}, {"4", "2"}},
        {"a memo field in its one-line edit", {{5, {"Contain", "memo"}}}, {"4", "1"}},
        {"every term must hold",
         {{2, {">", "", kMarch5 - 1}}, {1, {"Contain", "A"}}, {5, {"Contain", "memo"}}},
         {"4"}},
        {"Ignore adds nothing", {{1, {"Ignore", "zzz"}}, {2, {"=", "", kMarch5}}}, {"3", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Search(c.conditions);
        ExpectFound(c.ids);
        FinishSearch();
    }
    // The row as shown, whether its values were searched or not.
    const std::vector<std::string> shown{
        "1", "A again", "2024-03-06", "09:30:00", platform::ProgramText("乙"), "memo 4", "4"};
    Search({{1, {"Like", "A again"}}});
    EXPECT_EQ(shown, Rows().front());
    FinishSearch();
    Search({{1, {"Contain", "A"}}, {5, {"Contain", "memo"}}});
    EXPECT_EQ(shown, Rows().front()) << "each searched text in its own column";
}

TEST_P(MultiSearchTest, NothingHappensWithoutACondition) {
    main->Edit1->SetText("x"); // not even the limit is read
    Search({{1, {"Ignore", "A"}}, {2, {"Ignore"}}, {3, {"Ignore"}}});
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ(IdRange(1, 5), Ids());
    EXPECT_TRUE(env.prompter.Boxes().empty());
    kit::Click(*FormA->Button4);
    EXPECT_TRUE(FormA->Visible()) << "no pick at all";
}

TEST_P(MultiSearchTest, NoMatchKeepsTheWindowOpenAndTheListAsItWas) {
    OpenSearch();
    kit::Pick(On<TComboBox>(kConditionPrefix, 1), "Contain");
    kit::Edit(On<TEdit>(kValuePrefix, 1), platform::ProgramText("泄")); // D0B9, in D6D0 B9FA
    env.prompter.ExpectBox("No matching records found.");
    kit::Click(*FormA->Button4);
    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ("No found", box.caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
    EXPECT_EQ(FormA, box.owner);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ(IdRange(1, 5), Ids());
    EXPECT_EQ(4, main->ListView1->ItemIndex());
    EXPECT_EQ("Finish search", main->seabtn->Caption()) << "as opening the window set it";

    kit::Edit(On<TEdit>(kValuePrefix, 1), platform::ProgramText("中"));
    kit::Click(*FormA->Button4);
    ExpectFound({"3"});
}

TEST_P(MultiSearchTest, LastNRecordsCountsTheRowsThatMatch) {
    fixtures::InsertRecords(Sink(), reg, {{"141F", "20240308", "", Hex("甲"), ""}});
    main->Edit1->SetText("1");
    main->CheckBox4->SetChecked(true);
    // The statement's candidates are 6, 4, 2 and 1; its own limit would keep only 6.
    Search({{1, {"Contain", "A"}}});
    ExpectFound({"4"});
    kit::Click(*main->seabtn);
    Search({{2, {"=", "", kMarch5}}});
    ExpectFound({"3"});
}

class MultiSearchBridgeTest : public MultiSearchTest {};

TEST_P(MultiSearchBridgeTest, FailuresKeepTheWindowOpen) {
    const std::string url = LoginForm->PhpSqlUrl;
    FakeBridge notXml([](const BridgeRequest&) { return FakeBridge::Ok("error: no table"); });
    struct Case {
        const char* name;
        std::string url;
        std::string box;
        toolkit::BoxKind kind;
    };
    const Case cases[] = {
        {"request failed", UnreachableBridgeUrl(), "Could not access network location.",
         toolkit::BoxKind::MessageBox},
        {"not XML", notXml.Url(), "ErrCode:0404", toolkit::BoxKind::PlainMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSearch();
        kit::Pick(On<TComboBox>(kConditionPrefix, 1), "Contain");
        LoginForm->PhpSqlUrl = c.url;
        env.prompter.ExpectBox(c.box);
        kit::Click(*FormA->Button4);
        EXPECT_EQ(c.kind, env.prompter.LastBox().kind);
        if (c.kind == toolkit::BoxKind::MessageBox) {
            EXPECT_EQ(FormA, env.prompter.LastBox().owner);
        }
        EXPECT_TRUE(FormA->Visible());
        EXPECT_EQ(IdRange(1, 5), Ids());
        LoginForm->PhpSqlUrl = url;
        kit::Click(*FormA->Button6);
    }
    EXPECT_EQ("SELECT `ID`,`x_B1EACCE2`,`x_C8D5C6DA`,`x_CAB1BCE4`,`x_C0E0B1F0`,`x_D5AAD2AA`,"
              "`x101` FROM `" +
                  store::RecordsTableName(reg.table) +
                  "` WHERE x_B1EACCE2 like \"%%\" order by ID desc",
              notXml.Requests().back().sql);
}

INSTANTIATE_TEST_SUITE_P(Backends, MultiSearchTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, MultiSearchBridgeTest, ::testing::Values(Backend::Bridge),
                         BackendName);

} // namespace
} // namespace windowstest
