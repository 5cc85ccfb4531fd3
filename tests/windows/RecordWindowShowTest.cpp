// The record window's showing in each mode: the controls built on the canvas for the fields
// (names, classes, places, values), the bottom panel of the mode, the registers offered for
// copying, and the showings that stop part-way.

#include "store/FieldModel.h"
#include "windows/FakeBridge.h"
#include "windows/RecordWindowFixture.h"

namespace windowstest {
namespace {

using editor::kConditionPrefix;
using editor::kImagePrefix;
using editor::kLabelPrefix;
using editor::kMemoPrefix;
using editor::kValuePrefix;

class RecordWindowShowTest : public RecordWindowFixture {
protected:
    // Which command buttons of the bottom panel are shown, by name.
    static std::vector<std::string> ShownCommands() {
        std::vector<std::string> shown;
        const std::initializer_list<TControl*> commands = {
            FormA->Label1, FormA->Button1, FormA->Button2, FormA->Button3,
            FormA->sysbtn, FormA->Button4, FormA->BitBtn2, FormA->Button6};
        for (TControl* control : commands) {
            if (control->Visible()) {
                shown.push_back(control->Name());
            }
        }
        return shown;
    }
    static std::vector<std::string> SubmenuNames() {
        std::vector<std::string> names;
        for (int i = 0; i < FormA->N6->Count(); ++i) {
            names.push_back(FormA->N6->Items(i)->Name());
        }
        return names;
    }
};

TEST_P(RecordWindowShowTest, ModifyLaysOutEveryKindWithTheRecordsValues) {
    const std::vector<fixtures::Field> fields = {
        FieldOf("标题", fmText),
        FieldOf("摘要", fmMemo),
        FieldOf("编号", fmSerial),
        FieldOf("收文日期", fmDate, "yyyy-MM-dd"),
        FieldOf("时间", fmTime, "HH:mm:ss"),
        FieldOf("密级", fmList, "秘密\r\n机密"),
        FieldOf("附件", fmAttachment),
        FieldOf("二维码", fmQrText),
    };
    OpenRegister(fields, {{StrToHexStr("other"), "", "", "20200101", "000000", "", "", ""},
                          {StrToHexStr(platform::ProgramText("关于开会的通知")),
                           StrToHexStr("line 1\r\nline 2"), StrToHexStr("No.7"), "20240305",
                           "093015", StrToHexStr(platform::ProgramText("机密")),
                           StrToHexStr("3_x_41.png"), StrToHexStr("qr")}});
    OpenModify(1);

    EXPECT_EQ("Modify", FormA->Caption());
    EXPECT_EQ((std::vector<std::string>{"Button2", "Button3", "sysbtn", "Button6"}),
              ShownCommands());
    EXPECT_TRUE(FormA->Button2->Focused());
    EXPECT_FALSE(main->Enabled());
    EXPECT_EQ(8, FormA->FieldPos);

    EXPECT_EQ(platform::ProgramText("关于开会的通知"), On<TEdit>(kValuePrefix, 1).Text());
    EXPECT_EQ(1, On<TEdit>(kValuePrefix, 1).Tag());
    EXPECT_EQ("line 1\r\nline 2", On<TMemo>(kMemoPrefix, 2).Text());
    EXPECT_FALSE(Has(kValuePrefix, 2)) << "a memo field has no zdedit";
    EXPECT_EQ("No.7", On<TEdit>(kValuePrefix, 3).Text());
    auto& date = On<TDateTimePicker>(kValuePrefix, 4);
    EXPECT_EQ(dtkDate, date.Kind());
    EXPECT_EQ("yyyy-MM-dd", date.Format());
    EXPECT_EQ(EncodeDate(2024, 3, 5), date.Date());
    auto& time = On<TDateTimePicker>(kValuePrefix, 5);
    EXPECT_EQ(dtkTime, time.Kind());
    EXPECT_EQ("093015", FormatDateTime("hhnnss", time.Time()));
    auto& list = On<TComboBox>(kValuePrefix, 6);
    EXPECT_EQ(platform::ProgramText("机密"), list.Text());
    EXPECT_EQ(2, list.Items()->Count());
    EXPECT_FALSE(list.AutoComplete());
    auto& attachment = On<TEdit>(kValuePrefix, 7);
    EXPECT_EQ("3_x_41.png", attachment.Text());
    EXPECT_TRUE(attachment.ReadOnly());
    const int attachmentRow = CanvasTop(On<TLabel>(kLabelPrefix, 7)) - 16;
    EXPECT_EQ(attachmentRow + 33, CanvasTop(On<TImage>(kImagePrefix, 7)));
    EXPECT_EQ(1, On<TImage>(kImagePrefix, 7).Width());
    const std::pair<const char*, int> buttons[] = {
        {"myButtona", 425}, {"myButtonb", 460}, {"myButtonc", 495}};
    const char* captions[] = {"Load", "Out", "Clear"};
    for (std::size_t b = 0; b < 3; ++b) {
        auto& button = On<TButton>(buttons[b].first, 7);
        EXPECT_EQ(buttons[b].second, button.Left());
        EXPECT_EQ(attachmentRow + 11, CanvasTop(button));
        EXPECT_EQ(std::make_pair(30, 21), std::make_pair(button.Width(), button.Height()));
        EXPECT_EQ(captions[b], button.Caption());
        EXPECT_EQ(7, button.Tag());
    }
    EXPECT_EQ("qr", On<TMemo>(kMemoPrefix, 8).Text());
    EXPECT_EQ(platform::ProgramText("标题：    "), On<TLabel>(kLabelPrefix, 1).Caption());
    EXPECT_EQ(std::max(0, dy96Form->VertScrollRange() - dy96Form->ClientHeight()),
              dy96Form->VertScrollPos())
        << "the view ends at the last field";
}

TEST_P(RecordWindowShowTest, ScanEntryOffersEveryFieldEmptyWithItsOwnCaptions) {
    OpenRegister({FieldOf("条码编号", fmText), FieldOf("日期", fmDate, "yyyy-MM-dd"),
                  FieldOf("附件", fmAttachment)},
                 {{StrToHexStr("x"), "20200101", StrToHexStr("1_x_41.txt")}});
    kit::SelectRow(*main->ListView1, 0);
    main->EditorMode = emScanEntry;
    FormA->Show();
    EXPECT_EQ(platform::ProgramText("扫描枪录入"), FormA->Caption());
    EXPECT_EQ((std::vector<std::string>{"Button2", "Button3", "sysbtn", "Button6"}),
              ShownCommands());
    EXPECT_EQ("", On<TEdit>(kValuePrefix, 1).Text());
    EXPECT_EQ(Date(), On<TDateTimePicker>(kValuePrefix, 2).Date());
    EXPECT_EQ("", On<TEdit>(kValuePrefix, 3).Text());
    EXPECT_EQ(platform::ProgramText("导入"), On<TButton>("myButtona", 3).Caption());
    EXPECT_EQ(platform::ProgramText("导出"), On<TButton>("myButtonb", 3).Caption());
    EXPECT_EQ(platform::ProgramText("清空"), On<TButton>("myButtonc", 3).Caption());
    EXPECT_EQ(0, FormA->N6->Count()) << "only modify and search build the submenu";
}

TEST_P(RecordWindowShowTest, RowsFollowTheirPredecessorsAndMemosTakeMoreRoom) {
    struct Case {
        const char* name;
        std::vector<int> models;
        std::vector<int> labelTops;
        std::vector<int> valueTops;
    };
    const Case cases[] = {
        {"text then memo", {fmText, fmMemo}, {41, 67}, {37, 63}},
        {"memo then text", {fmMemo, fmText}, {41, 103}, {37, 99}},
        {"qr text then date", {fmQrText, fmDate, fmText}, {41, 103, 129}, {37, 99, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fixtures::Field> fields;
        std::vector<std::string> record;
        for (std::size_t i = 0; i < c.models.size(); ++i) {
            fields.push_back(FieldOf("F" + std::to_string(i + 1), c.models[i], "yyyy-MM-dd"));
            record.push_back(c.models[i] == fmDate ? "20240101" : StrToHexStr("v"));
        }
        OpenRegister(fields, {record});
        OpenModify(0);
        for (std::size_t i = 0; i < c.models.size(); ++i) {
            const int field = static_cast<int>(i) + 1;
            EXPECT_EQ(20, On<TLabel>(kLabelPrefix, field).Left());
            EXPECT_EQ(c.labelTops[i], CanvasTop(On<TLabel>(kLabelPrefix, field)));
            const TControl& value = *editor::RecordValueControl(field, c.models[i]);
            EXPECT_EQ(c.valueTops[i], CanvasTop(value));
            EXPECT_EQ(120, value.Left());
            EXPECT_EQ(300, value.Width());
            if (editor::IsMemoKind(c.models[i])) {
                EXPECT_EQ(57, value.Height());
            }
        }
        kit::Click(*FormA->Button6);
    }
}

TEST_P(RecordWindowShowTest, SearchOffersAConditionAndAOneLineValuePerField) {
    OpenRegister({FieldOf("标题", fmText), FieldOf("摘要", fmMemo),
                  FieldOf("日期", fmDate, "yyyy/MM/dd"), FieldOf("密级", fmList, "A\r\nB")});
    OpenSearch();

    EXPECT_EQ("Please select the query conditions (multiple choice).", FormA->Caption());
    EXPECT_EQ((std::vector<std::string>{"Button4", "Button6"}), ShownCommands());
    EXPECT_TRUE(FormA->Button4->Focused());
    const int labelTops[] = {41, 66, 92, 118};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labelTops[i - 1], CanvasTop(On<TLabel>(kLabelPrefix, i)));
        auto& condition = On<TComboBox>(kConditionPrefix, i);
        EXPECT_EQ(100, condition.Left());
        EXPECT_EQ(73, condition.Width());
        EXPECT_EQ(labelTops[i - 1] - 4, CanvasTop(condition));
        EXPECT_EQ(-1, condition.ItemIndex());
        EXPECT_EQ("", condition.Text());
        const TControl& value = On<TControl>(kValuePrefix, i);
        EXPECT_EQ(180, value.Left());
        EXPECT_EQ(180, value.Width());
        EXPECT_EQ(0, value.Tag());
    }
    EXPECT_EQ("Like\r\nContain\r\nIgnore\r\n", On<TComboBox>(kConditionPrefix, 1).Items()->Text());
    EXPECT_EQ(">\r\n<\r\n=\r\nIgnore\r\n", On<TComboBox>(kConditionPrefix, 3).Items()->Text());
    EXPECT_NE(nullptr, dynamic_cast<TEdit*>(&On<TControl>(kValuePrefix, 2)))
        << "a memo field is searched in a one-line edit";
    EXPECT_EQ(Date(), On<TDateTimePicker>(kValuePrefix, 3).Date());
    EXPECT_EQ("A\r\nB\r\n", On<TComboBox>(kValuePrefix, 4).Items()->Text());

    kit::Type(On<TComboBox>(kConditionPrefix, 1), "Like");
    EXPECT_EQ("", On<TComboBox>(kConditionPrefix, 1).Text()) << "conditions are only picked";
    kit::Pick(On<TComboBox>(kConditionPrefix, 1), "Contain");
    EXPECT_EQ("Contain", On<TComboBox>(kConditionPrefix, 1).Text());
}

TEST_P(RecordWindowShowTest, AMalformedStoredDateOrTimeIsReportedAndTodayShown) {
    OpenRegister({FieldOf("收文日期", fmDate, "yyyy-MM-dd"), FieldOf("时间", fmTime, "HH:mm")},
                 {{"20240230", ""}, {"", "256100"}});
    const std::string dateNotice = "Please note: the date of this field " +
                                   platform::ProgramText("收文日期") +
                                   " is malformed and has been automatically changed to system "
                                   "date format.";
    const std::string timeNotice = "Please note: the time of this field " +
                                   platform::ProgramText("时间") +
                                   " is malformed and has been automatically changed to system "
                                   "time format.";
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        env.prompter.ExpectBox(dateNotice);
        env.prompter.ExpectBox(timeNotice);
        OpenModify(row);
        env.prompter.Verify();
        EXPECT_EQ(Date(), On<TDateTimePicker>(kValuePrefix, 1).Date());
        EXPECT_EQ("HH:mm", On<TDateTimePicker>(kValuePrefix, 2).Format());
        EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
        EXPECT_TRUE(FormA->Button2->Visible()) << "the building goes on";
        kit::Click(*FormA->Button6);
    }
}

TEST_P(RecordWindowShowTest, HidingFreesTheCanvasAndTheNextShowingBuildsOnlyItsMode) {
    OpenRegister({FieldOf("A", fmText), FieldOf("B", fmAttachment)},
                 {{StrToHexStr("x"), StrToHexStr("1_x_42.txt")}});
    OpenModify(0);
    EXPECT_EQ(8, dy96Form->ControlCount()) << "2 labels, 2 values, an image, 3 buttons";
    kit::Click(*FormA->Button6);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_TRUE(main->Enabled());
    EXPECT_EQ(0, dy96Form->ControlCount());
    EXPECT_EQ(0, dy96Form->ComponentCount());

    OpenSearch();
    EXPECT_EQ(6, dy96Form->ControlCount()) << "label, condition and value per field";
    EXPECT_FALSE(Has(kImagePrefix, 2));
    kit::CloseWindow(*FormA);
    EXPECT_EQ(0, dy96Form->ControlCount());
    EXPECT_EQ("Search", main->seabtn->Caption());
}

TEST_P(RecordWindowShowTest, InsertOfARegisterWithoutFieldsOffersOnlyReturn) {
    OpenRegister({});
    OpenInsert();
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ((std::vector<std::string>{"Button6"}), ShownCommands());
    kit::Click(*FormA->Button6);
    EXPECT_TRUE(main->Enabled());
}

TEST_P(RecordWindowShowTest, TheSubmenuOffersTheUsersOtherRegistersWithRecordsTables) {
    const fixtures::Register other = OpenRegister({FieldOf("A", fmText)});
    fixtures::Register tableless{kit::UniqueTable("NoRec"), "No records", "", {}};
    fixtures::CreateRegister(Sink(), tableless);
    Sink().Exec(store::RecordsTableName(tableless.table),
                "DROP TABLE " + store::RecordsTableName(tableless.table));
    const fixtures::Register open =
        OpenRegister({FieldOf("A", fmText)}, {{StrToHexStr("x")}}, kit::UniqueTable("Open"));

    OpenModify(0);
    std::vector<std::string> names = SubmenuNames();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), other.table));
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), open.table));
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), tableless.table));
    const TMenuItem* item = FormA->N6->Find("Register");
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->Enabled());
    kit::Click(*FormA->Button6);

    // Anybody but the Administrator is offered only what was granted.
    LoginForm->CurUser = "clerk";
    const std::string userHex = StrToHexStr("clerk");
    if (Sink().TableExists(store::RightsTableName(userHex))) {
        Sink().Exec(store::kUserTable, store::DropRightsTableSql(Sink().Dialect(), userHex));
    }
    Sink().Exec(store::kUserTable, store::CreateRightsTableSql(Sink().Dialect(), userHex));
    Sink().Exec(store::kUserTable, store::InsertRightSql(userHex, open.table, StrToHexStr("o")));
    Sink().Exec(store::kUserTable, store::InsertRightSql(userHex, other.table, StrToHexStr("p")));
    OpenSearch();
    EXPECT_EQ((std::vector<std::string>{other.table}), SubmenuNames());
    kit::Click(*FormA->Button6);
}

TEST_P(RecordWindowShowTest, OnlyTheOpenRegisterGivesNoneLocallyAndNothingOnTheBridge) {
    if (Bridge()) {
        GTEST_SKIP() << "the shared test database holds other tests' registers";
    }
    const fixtures::Register reg = OpenRegister({FieldOf("A", fmText)}, {{StrToHexStr("x")}});
    Sink().Exec(store::kIndexTable, "DELETE FROM ZDatabase_index where TN<>\"" + reg.table + "\"");
    OpenModify(0);
    EXPECT_EQ((std::vector<std::string>{"none"}), SubmenuNames());
    EXPECT_EQ("None", FormA->N6->Items(0)->Caption());
}

// A user never granted a register has no rights table: the local file offers None, the bridge's
// list query is refused and the showing stops with its error code.
TEST_P(RecordWindowShowTest, AUserWithoutARightsTableIsOfferedNoneLocallyAndStoppedOnTheBridge) {
    OpenRegister({FieldOf("A", fmText)}, {{StrToHexStr("x")}});
    LoginForm->CurUser = kit::UniqueTable("nobody");
    const std::string userHex = StrToHexStr(LoginForm->CurUser);
    ASSERT_FALSE(Sink().TableExists(store::RightsTableName(userHex)));
    if (Bridge()) {
        env.prompter.ExpectBox("ErrCode:0201");
    }
    OpenModify(0);
    env.prompter.Verify();
    if (Bridge()) {
        EXPECT_TRUE(SubmenuNames().empty());
        EXPECT_FALSE(FormA->Button2->Visible());
    } else {
        EXPECT_EQ((std::vector<std::string>{"none"}), SubmenuNames());
        EXPECT_TRUE(FormA->Button2->Visible());
    }
    kit::Click(*FormA->Button6);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordWindowShowTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

// Showings the real bridge does not fail on demand: a stand-in answers every request of the
// showing, and one of them fails.
class RecordWindowShowFailureTest : public MainWindowFixture {
protected:
    // A register of a text and a date field with one record, opened locally; then the bridge
    // stand-in takes over.
    void UseBrokenBridge(std::function<std::string(const BridgeRequest&)> answer) {
        LoginForm->IsMySQL = false;
        if (!m_made) {
            fixtures::Register reg{kit::UniqueTable("Broken"),
                                   "Broken",
                                   "",
                                   {FieldOf("A", fmText), FieldOf("D", fmDate, "yyyy-MM-dd")}};
            fixtures::CreateRegister(Sink(), reg);
            fixtures::InsertRecords(Sink(), reg, {{StrToHexStr("x"), "20240101"}});
            main->CurTable = reg.table;
            m_made = true;
        }
        main->OpenTROV(main->CurTable);
        kit::SelectRow(*main->ListView1, 0);
        m_bridge = std::make_unique<FakeBridge>(std::move(answer));
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = m_bridge->Url();
    }

    std::unique_ptr<FakeBridge> m_bridge;
    bool m_made = false;
};

TEST_F(RecordWindowShowFailureTest, AShowingThatStopsLeavesOnlyReturnAndNoHalfBuiltCanvas) {
    struct Case {
        const char* name;
        std::function<std::string(const BridgeRequest&)> answer;
        std::string box;
    };
    const auto registers = [](const BridgeRequest& request) -> std::optional<std::string> {
        if (request.sql.starts_with("SELECT `PN`")) {
            return FakeBridge::Rows({{StrToHexStr("Other"), "Other"}});
        }
        if (request.action == "7") {
            return FakeBridge::Ok("1");
        }
        return std::nullopt;
    };
    const Case cases[] = {
        {"submenu unreachable", [](const BridgeRequest&) { return std::string(); },
         "Could not access network location."},
        {"submenu not XML",
         [](const BridgeRequest&) { return FakeBridge::Ok("error: no such table"); },
         "ErrCode:0201"},
        {"date re-read fails",
         [&](const BridgeRequest& request) {
             return registers(request).value_or(FakeBridge::Status(500));
         },
         "Could not access network location."},
        {"date re-read not XML",
         [&](const BridgeRequest& request) {
             return registers(request).value_or(FakeBridge::Ok("error"));
         },
         "ErrCode:0403"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseBrokenBridge(c.answer);
        env.prompter.ExpectBox(c.box);
        kit::Click(*main->edtbtn);
        env.prompter.Verify();
        EXPECT_TRUE(FormA->Visible());
        EXPECT_EQ(0, dy96Form->ControlCount());
        EXPECT_FALSE(FormA->Button2->Visible());
        EXPECT_FALSE(FormA->Button3->Visible());
        EXPECT_FALSE(FormA->sysbtn->Visible());
        EXPECT_TRUE(FormA->Button6->Visible());
        kit::Click(*FormA->Button6);
        EXPECT_TRUE(main->Enabled());
    }
}

TEST_F(RecordWindowShowFailureTest, ARereadThatFindsNoRecordStopsWithTheErrorBox) {
    UseBrokenBridge([](const BridgeRequest& request) {
        if (request.sql.starts_with("SELECT `PN`")) {
            return FakeBridge::Rows({});
        }
        return FakeBridge::Rows({});
    });
    env.prompter.ExpectAnyBox();
    kit::Click(*main->edtbtn);
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_EQ(0, dy96Form->ControlCount());
    EXPECT_FALSE(FormA->Button2->Visible());
    EXPECT_FALSE(FormA->HasEveryFieldControl());
}

} // namespace
} // namespace windowstest
