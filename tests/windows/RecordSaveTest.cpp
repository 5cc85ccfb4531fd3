// Save: the stored forms of every kind after an insert through the wizard and after a modify,
// the list brought up to date, the numbering checks of the document registers, and the
// attachment files stored, replaced and deleted under the record's own names.

#include "store/FieldModel.h"
#include "windows/FakeBridge.h"
#include "windows/RecordWindowFixture.h"

#include <atomic>

namespace windowstest {
namespace {

using editor::kMemoPrefix;
using editor::kValuePrefix;

std::string Hex(const char* utf8) {
    return StrToHexStr(platform::ProgramText(utf8));
}

class RecordSaveTest : public RecordWindowFixture {
protected:
    // Enters the values of the wizard's fields one after another: a text for the text inputs,
    // nothing for the pickers (which keep what the test set), then Save.
    void EnterText(const std::string& text) {
        if (FormA->ComboBox1->Visible()) {
            kit::Edit(*FormA->ComboBox1, text);
            kit::PressKey(*FormA->ComboBox1, '\r');
        } else if (FormA->Memo1->Visible()) {
            kit::Edit(*FormA->Memo1, text);
            kit::PressKey(*FormA->Memo1, '\r');
        } else if (FormA->Edit1->Visible()) {
            kit::Edit(*FormA->Edit1, text);
            kit::PressKey(*FormA->Edit1, '\r');
        } else {
            // An attachment path comes from the browse button or the list, never the keyboard.
            FormA->ComboBox2->SetText(text);
            kit::PressKey(*FormA->ComboBox2, '\r');
        }
    }
    void EnterDateTime(TDateTime value) {
        kit::SetDateTime(*FormA->DateTimePicker1, value);
        kit::PressKey(*FormA->DateTimePicker1, '\r');
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_P(RecordSaveTest, AnInsertThroughTheWizardStoresEveryKindExactly) {
    const fixtures::Register reg = OpenRegister(
        {FieldOf("标题", fmText), FieldOf("摘要", fmMemo), FieldOf("日期", fmDate, "yyyy-MM-dd"),
         FieldOf("时间", fmTime, "HH:mm:ss"), FieldOf("密级", fmList, "秘密\r\n机密"),
         FieldOf("附件", fmAttachment), FieldOf("编号", fmSerial)},
        {{Hex("旧"), "", "20200101", "000000", "", "", ""}});
    const std::string chosen = MakeFile("report.PDF");
    OpenInsert();
    EnterText(platform::ProgramText("关于开会的通知"));
    EnterText("line 1\r\nline 2");
    EnterDateTime(EncodeDate(2024, 3, 5));
    EnterDateTime(EncodeTime(9, 30, 15, 0));
    EnterText(platform::ProgramText("机密"));
    EnterText(chosen);
    EnterText("No.7");
    ASSERT_TRUE(FormA->Button2->Focused());
    kit::PressKey(*FormA->Button2, '\r');

    EXPECT_FALSE(FormA->Visible());
    EXPECT_TRUE(main->Enabled());
    const auto records = StoredRecords(reg);
    ASSERT_EQ(2u, records.size());
    const std::string id = records[1][0];
    EXPECT_EQ((std::vector<std::string>{id, Hex("关于开会的通知"), StrToHexStr("line 1\r\nline 2"),
                                        "20240305", "093015", Hex("机密"),
                                        StrToHexStr("report.PDF"), StrToHexStr("No.7")}),
              records[1]);
    EXPECT_EQ((std::vector<std::string>{id + "_x_" + StrToHexStr(reg.fields[5].name) + ".PDF"}),
              StoredFiles(reg));
    EXPECT_EQ(ReadFile(chosen), ReadFile(StorageFolder(reg) / StoredFiles(reg)[0]));
    ASSERT_EQ(2u, Rows().size());
    EXPECT_EQ(id, Ids().back());
    EXPECT_EQ(1, main->ListView1->ItemIndex()) << "the new record is selected";
    EXPECT_EQ("2024-03-05", Rows()[1][3]);
}

TEST_P(RecordSaveTest, AModifyRewritesTheRecordAndItsListRow) {
    const fixtures::Register reg = OpenRegister(
        {FieldOf("a", fmText), FieldOf("b", fmText), FieldOf("d", fmDate, "yyyy/MM/dd")},
        {{StrToHexStr("x"), StrToHexStr("y"), "20240101"},
         {StrToHexStr("other"), StrToHexStr("other"), "20240102"}});
    OpenModify(0);
    kit::Edit(On<TEdit>(kValuePrefix, 2), "z");
    kit::SetDateTime(On<TDateTimePicker>(kValuePrefix, 3), EncodeDate(2025, 12, 31));
    kit::Click(*FormA->Button2);

    EXPECT_FALSE(FormA->Visible());
    const auto records = StoredRecords(reg);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((std::vector<std::string>{records[0][0], "78", "7A", "20251231"}), records[0]);
    EXPECT_EQ(StrToHexStr("other"), records[1][1]) << "only the record itself changes";
    EXPECT_EQ((std::vector<std::string>{"1", "x", "z", "2025/12/31", records[0][0]}), Rows()[0]);
}

TEST_P(RecordSaveTest, TheDocumentRegistersRefuseANumberAnotherRecordHolds) {
    const fixtures::Register reg =
        OpenRegister({FieldOf("文号", fmText), FieldOf("标题", fmText), FieldOf("期号", fmMemo)},
                     {{StrToHexStr("A-1"), StrToHexStr("t1"), StrToHexStr("M")},
                      {StrToHexStr("A-9"), StrToHexStr("t2"), StrToHexStr("M")},
                      {StrToHexStr("A-9"), StrToHexStr("t3"), StrToHexStr("M")}},
                     "ZDatabase_FAWEN_config");
    const std::string message = platform::ProgramText("发文字号已存在，请检查！");

    // A new record with a number another record holds.
    OpenInsert();
    EnterText("A-1");
    EnterText("new");
    EnterText("M");
    env.prompter.ExpectBox(message);
    kit::Click(*FormA->Button2);
    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ(platform::ProgramText("系统提示"), box.caption);
    EXPECT_EQ(nullptr, box.owner);
    EXPECT_EQ(toolkit::BoxIcon::None, box.icon);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ(3u, StoredRecords(reg).size());
    EXPECT_EQ("A-1", On<TEdit>(kValuePrefix, 1).Text()) << "what the user typed stays";
    kit::Click(*FormA->Button6);

    // The record's own number passes; so does a memo of a checked name.
    OpenModify(0);
    kit::Edit(On<TEdit>(kValuePrefix, 2), "t1 changed");
    kit::Click(*FormA->Button2);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ(StrToHexStr("t1 changed"), StoredRecords(reg)[0][2]);

    // A number two records hold is refused to either of them.
    env.prompter.ExpectBox(message);
    OpenModify(1);
    kit::Click(*FormA->Button2);
    EXPECT_TRUE(FormA->Visible());
    kit::Click(*FormA->Button6);
    DropRegister(reg.table);
}

TEST_P(RecordSaveTest, ASecondSaveQueuedWhileTheFirstRunsIsIgnored) {
    const fixtures::Register reg = OpenRegister({FieldOf("A", fmText)});
    OpenInsert();
    EnterText("once");
    // The click lands while the waiting window lets queued messages run.
    Application->Post([] { FormA->Button2->Click(); });
    kit::Click(*FormA->Button2);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ(1u, StoredRecords(reg).size());
}

TEST_P(RecordSaveTest, RegistersOutsideTheFourAreNotChecked) {
    const fixtures::Register reg = OpenRegister({FieldOf("文号", fmText)}, {{StrToHexStr("A-1")}});
    OpenInsert();
    EnterText("A-1");
    kit::Click(*FormA->Button2);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ(2u, StoredRecords(reg).size());
}

TEST_P(RecordSaveTest, ClearingOneAttachmentDeletesOnlyThatFieldsFile) {
    const fixtures::Register reg =
        OpenRegister({FieldOf("A1", fmAttachment), FieldOf("A2", fmAttachment)});
    OpenInsert();
    EnterText(MakeFile("one.jpg"));
    EnterText(MakeFile("two.txt"));
    kit::Click(*FormA->Button2);
    const std::string id = StoredRecords(reg).at(0).at(0);
    const std::string stem1 = id + "_x_" + StrToHexStr(reg.fields[0].name);
    const std::string stem2 = id + "_x_" + StrToHexStr(reg.fields[1].name);
    EXPECT_EQ((std::vector<std::string>{stem1 + ".jpg", stem2 + ".txt"}), StoredFiles(reg));

    // The field is emptied as the Clear button leaves it; the other keeps its stored name.
    OpenModify(0);
    EXPECT_EQ("two.txt", On<TEdit>(kValuePrefix, 2).Text());
    On<TEdit>(kValuePrefix, 1).SetText("");
    kit::Click(*FormA->Button2);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ((std::vector<std::string>{stem2 + ".txt"}), StoredFiles(reg));
    EXPECT_EQ((std::vector<std::string>{id, "", StrToHexStr("two.txt")}), StoredRecords(reg)[0]);
}

TEST_P(RecordSaveTest, AChosenFileIsCheckedBeforeAnythingIsWritten) {
    const fixtures::Register reg = OpenRegister({FieldOf("A", fmAttachment)});
    const std::string missing = (Root() / "chosen" / "gone.txt").string();
    OpenInsert();
    EnterText(missing);
    env.prompter.ExpectBox("The file " + missing + " does not exist, upload failed!");
    kit::Click(*FormA->Button2);
    EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_TRUE(StoredRecords(reg).empty());

    // Over the bridge's limit by one byte; the local backend has none.
    On<TEdit>(kValuePrefix, 1).SetText(MakeFile("big.bin", 8388609));
    if (Bridge()) {
        env.prompter.ExpectBox("The file size exceeds the 8MB limit.");
        kit::Click(*FormA->Button2);
        EXPECT_EQ("Error", env.prompter.LastBox().caption);
        EXPECT_EQ(FormA, env.prompter.LastBox().owner);
        EXPECT_TRUE(StoredRecords(reg).empty());
        On<TEdit>(kValuePrefix, 1).SetText(MakeFile("limit.bin", 8388608));
    }
    kit::Click(*FormA->Button2);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ(1u, StoredRecords(reg).size());
    EXPECT_EQ(1u, StoredFiles(reg).size());
}

TEST_P(RecordSaveTest, TheNewRecordsFilesCarryItsOwnIdWhenTheListHidesIt) {
    const fixtures::Register reg =
        OpenRegister({FieldOf("D", fmDate, "yyyy-MM-dd"), FieldOf("A", fmAttachment)},
                     {{FormatDateTime("yyyymmdd", Date()), ""}});
    // Only the last day's records are listed: the new one, dated long ago, is not.
    main->Edit2->SetText("1");
    main->CheckBox1->SetChecked(true);
    Open(reg.table);
    OpenInsert();
    EnterDateTime(EncodeDate(2000, 1, 1));
    EnterText(MakeFile("x.txt"));
    kit::Click(*FormA->Button2);

    const auto records = StoredRecords(reg);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("20000101", records[1][1]);
    EXPECT_EQ((std::vector<std::string>{records[1][0] + "_x_" + StrToHexStr("A") + ".txt"}),
              StoredFiles(reg));
    EXPECT_EQ((std::vector<std::string>{records[0][0]}), Ids()) << "the list shows the old one";
}

// Return clicked right after Save reaches the window while Save waits for its wait window to
// paint: it is dropped, and the record is stored as the user saved it, never blanked.
TEST_P(RecordSaveTest, AReturnQueuedDuringSaveNeitherBlanksNorAddsARecord) {
    const fixtures::Register reg = OpenRegister({FieldOf("a", fmText), FieldOf("b", fmText)},
                                                {{StrToHexStr("x"), StrToHexStr("y")}});
    const std::string id = StoredRecords(reg)[0][0];
    std::vector<bool> returnTaken;
    const auto queueReturn = [&] {
        Application->Post([&] { returnTaken.push_back(FormA->Button6->UserClick()); });
    };

    OpenModify(0);
    kit::Edit(On<TEdit>(kValuePrefix, 2), "z");
    queueReturn();
    kit::Click(*FormA->Button2);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{id, "78", "7A"}}), StoredRecords(reg));

    OpenInsert();
    EnterText("new");
    EnterText("w");
    queueReturn();
    kit::Click(*FormA->Button2);
    const auto records = StoredRecords(reg);
    ASSERT_EQ(2u, records.size()) << "one record inserted, no empty one";
    EXPECT_EQ((std::vector<std::string>{records[1][0], StrToHexStr("new"), "77"}), records[1]);

    EXPECT_EQ((std::vector<bool>{false, false}), returnTaken) << "both clicks were dropped";
    EXPECT_FALSE(FormA->Visible());
}

// A typed character the program's code page lacks would be stored as "?": the wizard's Add and
// Save refuse the value, naming the field and the character, and nothing is stored.
TEST_P(RecordSaveTest, ACharacterTheCodePageLacksIsRefusedAndNothingIsStored) {
    const fixtures::Register reg =
        OpenRegister({FieldOf("T", fmText), FieldOf("M", fmMemo), FieldOf("S", fmSerial)},
                     {{StrToHexStr("old"), StrToHexStr("m"), StrToHexStr("A-1")}});
    // In the wizard the input keeps it; a serial number does not advance from it.
    OpenInsert();
    kit::EditTyped(*FormA->ComboBox1, "ok 한글?");
    env.prompter.ExpectBox("The character U+D55C in the field T cannot be stored.");
    kit::PressKey(*FormA->ComboBox1, '\r');
    EXPECT_EQ("Error", env.prompter.LastBox().caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, env.prompter.LastBox().icon);
    EXPECT_EQ(FormA, env.prompter.LastBox().owner);
    EXPECT_EQ(1, FormA->FieldPos);
    kit::EditTyped(*FormA->ComboBox1, "ok?"); // a "?" the user typed is his
    kit::PressKey(*FormA->ComboBox1, '\r');
    EnterText("memo");
    kit::EditTyped(*FormA->Edit1, "\u00A9-7");
    env.prompter.ExpectBox("The character U+00A9 in the field S cannot be stored.");
    kit::PressKey(*FormA->Edit1, '\r');
    EXPECT_EQ("", StoredDefault(reg, 3)) << "no default advanced from it";
    EnterText("A-7");
    EXPECT_EQ("A-8", StoredDefault(reg, 3));
    kit::Click(*FormA->Button2);
    EXPECT_FALSE(FormA->Visible());
    ASSERT_EQ(2u, StoredRecords(reg).size());
    EXPECT_EQ(StrToHexStr("ok?"), StoredRecords(reg)[1][1]);

    // Typed on the canvas of a record, Save refuses it; the list row stays as stored.
    OpenModify(0);
    kit::EditTyped(On<TMemo>(kMemoPrefix, 2), "\u00A9 2024");
    env.prompter.ExpectBox("The character U+00A9 in the field M cannot be stored.");
    kit::Click(*FormA->Button2);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ(StrToHexStr("m"), StoredRecords(reg)[0][2]);
    EXPECT_EQ("m", Rows()[0][2]);
    kit::Click(*FormA->Button6);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordSaveTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

// Saves on the real bridge for what only the server backend meets.
class RecordSaveBridgeTest : public RecordSaveTest {};

// An insert that fails shows the network box and sends nothing more: no reload, and no search
// for a record like it before the next insert. Only an insert that went out whole and got no
// reply may have been stored, and only its box says so.
TEST_P(RecordSaveBridgeTest, AFailedInsertIsToldAndNothingFollowsIt) {
    const std::string server = LoginForm->PhpSqlUrl;
    const std::string network = "Could not access network location.";
    enum class Failure { Refused, Status500, ReplyLost };
    struct Case {
        const char* name;
        Failure failure;
        std::string box;
        std::size_t added; // records the saves added on the server
    };
    const Case cases[] = {
        {"the connection is refused", Failure::Refused, network, 0},
        {"the bridge answers 500", Failure::Status500, network, 0},
        {"the reply is lost after the bridge ran it", Failure::ReplyLost,
         network + "\nThe record may have been saved.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginForm->PhpSqlUrl = server;
        const fixtures::Register reg = OpenRegister({FieldOf("T", fmText), FieldOf("U", fmText)},
                                                    {{StrToHexStr("older"), StrToHexStr("u")}});
        // Read by the relay's thread.
        std::atomic<bool> loseInserts = c.failure == Failure::ReplyLost;
        FakeBridge relay([&](const BridgeRequest& request) {
            const std::string reply = FakeBridge::PassOn(server, request);
            return loseInserts && request.sql.starts_with("INSERT") ? std::string() : reply;
        });
        LoginForm->PhpSqlUrl = relay.Url();
        OpenInsert();
        EnterText("t");
        EnterText("u");
        if (c.failure == Failure::Status500) {
            // The database refuses the insert: its table is gone.
            Sink().Exec("", "DROP TABLE " + store::RecordsTableName(reg.table));
        }
        if (c.failure == Failure::Refused) {
            LoginForm->PhpSqlUrl = UnreachableBridgeUrl();
        }
        const std::size_t before = relay.Requests().size();
        env.prompter.ExpectBox(c.box);
        kit::Click(*FormA->Button2);
        env.prompter.Verify();
        EXPECT_EQ("Network error", env.prompter.LastBox().caption);
        EXPECT_EQ(FormA, env.prompter.LastBox().owner);
        EXPECT_TRUE(FormA->Visible());
        EXPECT_EQ("u", On<TEdit>(kValuePrefix, 2).Text());
        const std::vector<BridgeRequest> sent = relay.Requests();
        const std::size_t expected = c.failure == Failure::Refused ? 0 : 1;
        ASSERT_EQ(before + expected, sent.size()) << "nothing after the insert";
        if (expected == 1) {
            EXPECT_TRUE(sent.back().sql.starts_with("INSERT INTO")) << sent.back().sql;
        }

        if (c.failure == Failure::ReplyLost) {
            // Saving again inserts: the user was told to look at the list first.
            loseInserts = false;
            kit::Click(*FormA->Button2);
            EXPECT_FALSE(FormA->Visible());
            ASSERT_LT(before + 1, relay.Requests().size());
            EXPECT_TRUE(relay.Requests()[before + 1].sql.starts_with("INSERT INTO"));
        }
        LoginForm->PhpSqlUrl = server;
        if (c.failure != Failure::Status500) {
            EXPECT_EQ(c.added, StoredRecords(reg).size() - 1);
        }
        if (FormA->Visible()) {
            kit::Click(*FormA->Button6);
        }
    }
}

// The record is written, then the bridge refuses its file: the user is told both, by field.
TEST_P(RecordSaveBridgeTest, AnUploadRefusedAfterTheInsertSaysTheRecordIsSavedAndTheFileNot) {
    const fixtures::Register reg =
        OpenRegister({FieldOf("T", fmText), FieldOf("Scan", fmAttachment)});
    OpenInsert();
    EnterText("t");
    // The bridge stores no file a web server would run.
    EnterText(MakeFile("page.php"));
    env.prompter.ExpectAnyBox();
    kit::Click(*FormA->Button2);
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    const std::string text = env.prompter.LastBox().text;
    EXPECT_TRUE(text.starts_with("The record was saved, but the file of the field Scan was not: "
                                 "HTTP/1.") &&
                text.ends_with(" 400 Bad Request."))
        << text;
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ(1u, StoredRecords(reg).size());
    EXPECT_TRUE(StoredFiles(reg).empty());
}

INSTANTIATE_TEST_SUITE_P(Bridge, RecordSaveBridgeTest, ::testing::Values(Backend::Bridge),
                         BackendName);

} // namespace
} // namespace windowstest

namespace windowstest {
namespace {

// Saves against a bridge stand-in that fails on demand. The register (a text and an
// attachment field) is served to the main window's loader; `onSave` answers the requests of
// the save itself.
class RecordSaveFailureTest : public MainWindowFixture {
protected:
    using Answer = std::function<std::string(const BridgeRequest&)>;

    void Serve(Answer onSave) {
        m_onSave = std::move(onSave);
        m_bridge = std::make_unique<FakeBridge>([this](const BridgeRequest& request) {
            if (request.sql.starts_with("SELECT `PN`,`MB`")) {
                return FakeBridge::Rows({{StrToHexStr("Reg"), ""}});
            }
            if (request.sql.starts_with("SELECT `ItemName`")) {
                return FakeBridge::Rows({{StrToHexStr("T"), "", "", "0", "", "", "1"},
                                         {StrToHexStr("F"), "", "", "6", "", "", "2"}});
            }
            if (request.sql.starts_with("SELECT `ID`,")) {
                return FakeBridge::Rows({{"40", StrToHexStr("old"), "", ""}});
            }
            if (request.sql.starts_with("SELECT `ID` FROM") ||
                request.sql.starts_with("SELECT `PN`")) {
                return FakeBridge::Rows({});
            }
            if (request.sql.starts_with("update ZDatabase_User") ||
                request.sql.starts_with("CREATE TABLE")) {
                return FakeBridge::Ok("ok");
            }
            return m_onSave(request);
        });
        FormA->Timer2->SetEnabled(false);
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = m_bridge->Url();
        main->CurTable = "Reg";
        main->OpenTROV(main->CurTable);
    }

    // The wizard walked with a text and a chosen file, up to Save.
    void EnterRecord(const std::string& file) {
        kit::Click(*main->newbtn);
        kit::Edit(*FormA->ComboBox1, "t");
        kit::PressKey(*FormA->ComboBox1, '\r');
        FormA->ComboBox2->SetText(file);
        kit::PressKey(*FormA->ComboBox2, '\r');
    }

    // The save's own requests: action and the start of the statement or the remote name.
    std::vector<std::string> SaveRequests() const {
        std::vector<std::string> sent;
        for (const BridgeRequest& request : m_bridge->Requests()) {
            if (request.action == "1" && (request.sql.starts_with("INSERT") ||
                                          request.sql.starts_with("update Reg_database"))) {
                sent.push_back(request.sql);
            } else if (request.action == "3" || request.action == "5") {
                sent.push_back(request.action + ":" + request.dbtable);
            }
        }
        return sent;
    }

    std::string ChosenFile() const {
        const auto path = Root() / "a.txt";
        std::ofstream(path) << "attachment";
        return path.string();
    }

    std::unique_ptr<FakeBridge> m_bridge;
    Answer m_onSave;
};

TEST_F(RecordSaveFailureTest, AStatementTheBridgeRefusesKeepsTheWindowAsTheUserLeftIt) {
    Serve([](const BridgeRequest&) { return FakeBridge::Status(500); });
    const std::string file = ChosenFile();
    EnterRecord(file);
    env.prompter.ExpectBox("Could not access network location.");
    kit::Click(*FormA->Button2);
    EXPECT_EQ(FormA, env.prompter.LastBox().owner);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ("t", kit::Find<TEdit>(*dy96Form, "zdedit1").Text());
    EXPECT_EQ(file, kit::Find<TEdit>(*dy96Form, "zdedit2").Text());
    EXPECT_EQ(1u, SaveRequests().size()) << "no upload after a failed insert";
}

TEST_F(RecordSaveFailureTest, SavingAgainAfterAFailedUploadRewritesTheInsertedRecord) {
    int uploads = 0;
    Serve([&](const BridgeRequest& request) {
        if (request.action == "3" && ++uploads == 1) {
            return FakeBridge::Status(500);
        }
        return FakeBridge::Ok(request.sql.starts_with("INSERT") ? "id:(41)" : "ok");
    });
    EnterRecord(ChosenFile());
    env.prompter.ExpectAnyBox();
    kit::Click(*FormA->Button2);
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_TRUE(FormA->Visible());

    kit::Click(*FormA->Button2);
    EXPECT_FALSE(FormA->Visible());
    const std::string values =
        "x_" + StrToHexStr("T") + "=\"74\",x_" + StrToHexStr("F") + "=\"" + StrToHexStr("a.txt");
    EXPECT_EQ(
        (std::vector<std::string>{
            "INSERT INTO Reg_database(x_54,x_46) VALUES (\"74\",\"" + StrToHexStr("a.txt") + "\");",
            "3:Reg_database", "update Reg_database set " + values + "\" where id=41;",
            "3:Reg_database"}),
        SaveRequests())
        << "the record of the first save is rewritten, under its own ID";
}

TEST_F(RecordSaveFailureTest, AnEmptyAttachmentDeletesOnlyItsOwnFieldsFiles) {
    Serve([](const BridgeRequest& request) {
        return FakeBridge::Ok(request.sql.starts_with("INSERT") ? "ID:(41)" : "ok");
    });
    env.prompter.ExpectBox("The current field is empty. Do you want to ignore it?", IDYES);
    EnterRecord("");
    kit::Click(*FormA->Button2);
    ASSERT_FALSE(FormA->Visible());
    const auto requests = m_bridge->Requests();
    const auto deletion = std::find_if(requests.begin(), requests.end(),
                                       [](const BridgeRequest& r) { return r.action == "5"; });
    ASSERT_NE(requests.end(), deletion);
    EXPECT_EQ("Delfile=41_x_" + StrToHexStr("F"), deletion->sql);
}

TEST_F(RecordSaveFailureTest, ALocalStatementThatFailsShowsItsErrorAndKeepsTheWindow) {
    fixtures::Register reg{kit::UniqueTable("Local"), "Local", "", {FieldOf("T", fmText)}};
    fixtures::CreateRegister(Sink(), reg);
    FormA->Timer2->SetEnabled(false);
    Open(reg.table);
    kit::Click(*main->newbtn);
    kit::Edit(*FormA->ComboBox1, "t");
    kit::PressKey(*FormA->ComboBox1, '\r');
    Sink().Exec("", "DROP TABLE " + store::RecordsTableName(reg.table));
    env.prompter.ExpectAnyBox();
    kit::Click(*FormA->Button2);
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_NE(std::string::npos, env.prompter.LastBox().text.find("no such table"));
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ("t", kit::Find<TEdit>(*dy96Form, "zdedit1").Text());
}

} // namespace
} // namespace windowstest
