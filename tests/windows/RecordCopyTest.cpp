// Copying the shown record into another register: fields matched by stored name, values of
// another kind converted, previews of the stored pictures, the attachment files copied under the
// new record's ID, and an OK that failed part-way redone without inserting the record twice.

#include "components/HttpGetThread.h"
#include "kit/ImageFiles.h"
#include "platform/DataFolder.h"
#include "store/FieldModel.h"
#include "windows/FakeBridge.h"
#include "windows/RecordWindowFixture.h"

namespace windowstest {
namespace {

using editor::kValuePrefix;

std::string Hex(const char* utf8) {
    return StrToHexStr(platform::ProgramText(utf8));
}

class RecordCopyTest : public RecordWindowFixture {
protected:
    // A register that is not opened: the target of the copy.
    fixtures::Register TargetRegister(const std::vector<fixtures::Field>& fields) {
        fixtures::Register reg{kit::UniqueTable("Dst") + "_" + std::to_string(++m_registers),
                               "Target", "", fields};
        fixtures::CreateRegister(Sink(), reg);
        return reg;
    }

    // The item of N6 that names the register's table.
    static TMenuItem* SubmenuItem(const fixtures::Register& reg) {
        for (int i = 0; i < FormA->N6->Count(); ++i) {
            if (FormA->N6->Items(i)->Name() == reg.table) {
                return FormA->N6->Items(i);
            }
        }
        return nullptr;
    }

    // The modify form of list row 0, then the copy form of `target` chosen in N6.
    void BuildCopyForm(const fixtures::Register& target) {
        OpenModify(0);
        TMenuItem* item = SubmenuItem(target);
        ASSERT_NE(nullptr, item);
        kit::Choose(*item);
    }

    // A stored attachment file of record `id`'s field `fieldName` in `reg`.
    void StoreFile(const fixtures::Register& reg, const std::string& id,
                   const std::string& fieldName, const std::string& extension,
                   const std::string& content) {
        const auto folder = StorageFolder(reg);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (id + "_x_" + StrToHexStr(fieldName) + extension), std::ios::binary)
            << content;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_P(RecordCopyTest, FieldsMatchByStoredNameAndTheStoredFileIsCopied) {
    const fixtures::Register source = OpenRegister(
        {FieldOf("a", fmText), FieldOf("b", fmDate, "yyyy-MM-dd"), FieldOf("c", fmAttachment)},
        {{StrToHexStr("x"), "20240305", StrToHexStr("scan.jpg")}});
    const std::string sourceId = StoredRecords(source)[0][0];
    StoreFile(source, sourceId, "c", ".jpg", "picture");
    // "A" differs from "a" only in case: it starts empty.
    const fixtures::Register target =
        TargetRegister({FieldOf("b", fmDate, "yyyy/MM/dd"), FieldOf("d", fmText),
                        FieldOf("c", fmAttachment), FieldOf("A", fmText)});
    BuildCopyForm(target);

    EXPECT_EQ(platform::ProgramText("提交到其他数据库"), FormA->Caption());
    EXPECT_TRUE(FormA->BitBtn2->Visible());
    EXPECT_FALSE(FormA->Button2->Visible());
    EXPECT_FALSE(FormA->Button3->Visible());
    EXPECT_EQ(EncodeDate(2024, 3, 5), On<TDateTimePicker>(kValuePrefix, 1).Date());
    EXPECT_EQ("", On<TEdit>(kValuePrefix, 2).Text());
    EXPECT_EQ("scan.jpg", On<TEdit>(kValuePrefix, 3).Text());
    EXPECT_EQ("", On<TEdit>(kValuePrefix, 4).Text());
    EXPECT_TRUE(Has(editor::kOutButtonPrefix, 3));
    EXPECT_FALSE(Has(kValuePrefix, 5)) << "the target's fields, not the shown register's";

    // A second OK queued while the first runs is ignored.
    Application->Post([] { FormA->BitBtn2->Click(); });
    kit::Click(*FormA->BitBtn2);

    EXPECT_FALSE(FormA->Visible());
    const auto records = StoredRecords(target);
    ASSERT_EQ(1u, records.size());
    const std::string newId = records[0][0];
    EXPECT_EQ((std::vector<std::string>{newId, "20240305", "", StrToHexStr("scan.jpg"), ""}),
              records[0]);
    const std::string copied = newId + "_x_" + StrToHexStr("c") + ".jpg";
    EXPECT_EQ((std::vector<std::string>{copied}), StoredFiles(target));
    EXPECT_EQ("picture", ReadFile(StorageFolder(target) / copied));
    EXPECT_EQ(source.table, main->CurTable) << "the shown register is reloaded";
    EXPECT_EQ((std::vector<std::string>{sourceId}), Ids());
}

TEST_P(RecordCopyTest, ACharacterTheCodePageLacksIsRefusedAndNothingIsCopied) {
    OpenRegister({FieldOf("t", fmText)}, {{StrToHexStr("hello")}});
    const fixtures::Register target = TargetRegister({FieldOf("t", fmText)});
    BuildCopyForm(target);
    kit::EditTyped(On<TEdit>(kValuePrefix, 1), "hello \u00A9");
    env.prompter.ExpectBox("The character U+00A9 in the field t cannot be stored.");
    kit::Click(*FormA->BitBtn2);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_TRUE(StoredRecords(target).empty());
}

TEST_P(RecordCopyTest, ValuesOfAnotherKindAreConverted) {
    const fixtures::Register source =
        OpenRegister({FieldOf("d", fmDate, "yyyy-MM-dd"), FieldOf("t", fmText),
                      FieldOf("n", fmText), FieldOf("h", fmTime, "HH:mm:ss")},
                     {{"20240305", StrToHexStr("hello"), StrToHexStr("2024/01/02"), "093015"}});
    const fixtures::Register target =
        TargetRegister({FieldOf("d", fmText), FieldOf("t", fmDate, "yyyy-MM-dd"),
                        FieldOf("n", fmDate, "yyyy/MM/dd"), FieldOf("h", fmMemo)});
    env.prompter.ExpectBox(
        platform::ProgramText("请注意：“t”字段日期格式错误，现已改为系统当前日期！"));
    BuildCopyForm(target);
    EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
    EXPECT_EQ(1u, env.prompter.Boxes().size()) << "only the unreadable text brings the notice";

    EXPECT_EQ("2024-03-05", On<TEdit>(kValuePrefix, 1).Text()) << "a date as it is displayed";
    EXPECT_EQ(Date(), On<TDateTimePicker>(kValuePrefix, 2).Date());
    EXPECT_EQ(EncodeDate(2024, 1, 2), On<TDateTimePicker>(kValuePrefix, 3).Date());
    EXPECT_EQ("09:30:15", On<TMemo>(editor::kMemoPrefix, 4).Text());
    kit::Click(*FormA->BitBtn2);

    EXPECT_FALSE(FormA->Visible());
    const auto records = StoredRecords(target);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ((std::vector<std::string>{records[0][0], StrToHexStr("2024-03-05"),
                                        FormatDateTime("yyyymmdd", Date()), "20240102",
                                        StrToHexStr("09:30:15")}),
              records[0]);
}

TEST_P(RecordCopyTest, AnEmptyValueGivesATimeOfTheMinuteShown) {
    // 46 seconds into the minute: a picker made now would carry them.
    env.clock.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(9, 45, 46, 0));
    OpenRegister({FieldOf("h", fmText), FieldOf("s", fmText)}, {{"", ""}});
    const fixtures::Register target =
        TargetRegister({FieldOf("h", fmTime, "HH:mm"), FieldOf("s", fmTime, "HH:mm:ss")});
    BuildCopyForm(target);
    kit::Click(*FormA->BitBtn2);

    const auto records = StoredRecords(target);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ((std::vector<std::string>{records[0][0], "094500", "094546"}), records[0]);
}

TEST_P(RecordCopyTest, StoredPicturesArePreviewedFittedAndAMissingOneStaysOneByOne) {
    // "Scan.Jpg" holds a PNG: the upper-cased extension asks for a preview, the content decides
    // the decoder.
    const fixtures::Register source =
        OpenRegister({FieldOf("p", fmAttachment), FieldOf("m", fmAttachment)},
                     {{StrToHexStr("Scan.Jpg"), StrToHexStr("gone.png")}});
    const std::string sourceId = StoredRecords(source)[0][0];
    const std::string picture = kit::MakePng(kit::PatternBitmap(400, 300, 4), kit::PngKind::Rgb);
    const std::string storedName = sourceId + "_x_" + StrToHexStr("p") + ".Jpg";
    LoginForm->DataDir = DataDir();
    if (Bridge()) {
        // The bridge keeps no local files: its previews are downloaded from the bridge's web
        // server through the cache, as in the modify form.
        const auto services = bridgetest::BridgeServices::FromEnvironment();
        LoginForm->ServerDatabase = services.database;
        const std::filesystem::path stored = std::filesystem::path(services.files) /
                                             services.database /
                                             store::RecordsTableName(source.table);
        std::filesystem::create_directories(stored);
        std::ofstream(stored / storedName, std::ios::binary) << picture;
    } else {
        StoreFile(source, sourceId, "p", ".Jpg", picture);
    }
    // In the target the fields stand elsewhere: the previews follow the matched stored names.
    const fixtures::Register target = TargetRegister(
        {FieldOf("m", fmAttachment), FieldOf("x", fmText), FieldOf("p", fmAttachment)});
    BuildCopyForm(target);
    // A preview the bridge could not find fails silently once its download ends.
    ASSERT_TRUE(components::WaitForDownloadWorkers(std::chrono::seconds(10)));
    Application->ProcessMessages();

    const TImage& shown = On<TImage>(editor::kImagePrefix, 3);
    EXPECT_EQ("Scan.Jpg", On<TEdit>(kValuePrefix, 3).Text());
    EXPECT_EQ((TSize{180, 135}), (TSize{shown.Width(), shown.Height()}));
    EXPECT_EQ(425, shown.Left());
    const TImage& missing = On<TImage>(editor::kImagePrefix, 1);
    EXPECT_EQ("gone.png", On<TEdit>(kValuePrefix, 1).Text());
    EXPECT_EQ((TSize{1, 1}), (TSize{missing.Width(), missing.Height()}));
    EXPECT_TRUE(env.prompter.Boxes().empty()) << "a preview's failure is not reported";
}

TEST_P(RecordCopyTest, AChosenFileIsStoredAndAClearedOneIsNot) {
    const fixtures::Register source =
        OpenRegister({FieldOf("c", fmAttachment), FieldOf("e", fmAttachment)},
                     {{StrToHexStr("scan.jpg"), StrToHexStr("doc.txt")}});
    const fixtures::Register target =
        TargetRegister({FieldOf("e", fmAttachment), FieldOf("c", fmAttachment)});
    BuildCopyForm(target);
    ASSERT_EQ("doc.txt", On<TEdit>(kValuePrefix, 1).Text());
    On<TEdit>(kValuePrefix, 1).SetText("");
    const std::string chosen = MakeFile("new.png");
    On<TEdit>(kValuePrefix, 2).SetText(chosen);
    kit::Click(*FormA->BitBtn2);

    EXPECT_FALSE(FormA->Visible());
    const auto records = StoredRecords(target);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ((std::vector<std::string>{records[0][0], "", StrToHexStr("new.png")}), records[0]);
    EXPECT_EQ((std::vector<std::string>{records[0][0] + "_x_" + StrToHexStr("c") + ".png"}),
              StoredFiles(target));
}

TEST_P(RecordCopyTest, AFailedFileCopyIsReportedAndOkAgainRedoesOnlyThat) {
    const fixtures::Register source =
        OpenRegister({FieldOf("t", fmText), FieldOf("附件", fmAttachment)},
                     {{StrToHexStr("x"), StrToHexStr("scan.jpg")}});
    const std::string sourceId = StoredRecords(source)[0][0];
    const fixtures::Register target =
        TargetRegister({FieldOf("t", fmText), FieldOf("附件", fmAttachment)});
    BuildCopyForm(target);

    // The stored file is missing: the copy names the field and the window stays.
    env.prompter.ExpectAnyBox();
    kit::Click(*FormA->BitBtn2);
    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_NE(std::string::npos, box.text.find(platform::ProgramText("“附件”")));
    EXPECT_EQ(platform::ProgramText("错误"), box.caption);
    EXPECT_EQ(FormA, box.owner);
    EXPECT_TRUE(FormA->Visible());
    ASSERT_EQ(1u, StoredRecords(target).size()) << "the record is inserted before the files";
    EXPECT_TRUE(StoredFiles(target).empty());

    StoreFile(source, sourceId, platform::ProgramText("附件"), ".jpg", "found");
    kit::Click(*FormA->BitBtn2);
    EXPECT_FALSE(FormA->Visible());
    const auto records = StoredRecords(target);
    ASSERT_EQ(1u, records.size()) << "OK again keeps the record it inserted";
    EXPECT_EQ((std::vector<std::string>{records[0][0] + "_x_" + Hex("附件") + ".jpg"}),
              StoredFiles(target));
}

TEST_P(RecordCopyTest, ATargetWithoutFieldsGetsARecordOfOnlyItsEmptyLastColumn) {
    OpenRegister({FieldOf("t", fmText)}, {{StrToHexStr("x")}});
    const fixtures::Register target = TargetRegister({});
    BuildCopyForm(target);
    EXPECT_TRUE(FormA->BitBtn2->Visible());
    EXPECT_EQ(0, dy96Form->ControlCount());
    kit::Click(*FormA->BitBtn2);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ(1u, StoredRecords(target).size());
}

TEST_P(RecordCopyTest, NothingHappensWithoutASelectedRow) {
    OpenRegister({FieldOf("t", fmText)}, {{StrToHexStr("x")}});
    const fixtures::Register target = TargetRegister({FieldOf("t", fmText)});
    OpenSearch();
    main->ListView1->SetItemIndex(-1);
    const std::string caption = FormA->Caption();
    TMenuItem* item = SubmenuItem(target);
    ASSERT_NE(nullptr, item);
    kit::Choose(*item);
    EXPECT_EQ(caption, FormA->Caption());
    EXPECT_FALSE(FormA->BitBtn2->Visible());
    EXPECT_TRUE(Has(editor::kConditionPrefix, 1)) << "the search form stands";
}

// The bridge's target definitions are taken in reply order, the local file's by NoId.
TEST_P(RecordCopyTest, TargetFieldsFollowTheBridgesReplyOrderAndTheLocalNoIds) {
    OpenRegister({FieldOf("a", fmText), FieldOf("b", fmText), FieldOf("c", fmText)},
                 {{StrToHexStr("1"), StrToHexStr("2"), StrToHexStr("3")}});
    std::vector<fixtures::Field> fields{FieldOf("c", fmText), FieldOf("a", fmText),
                                        FieldOf("b", fmText)};
    fields[0].noId = "3";
    fields[1].noId = "1";
    fields[2].noId = "2";
    BuildCopyForm(TargetRegister(fields));
    std::vector<std::string> shown;
    for (int field = 1; field <= 3; ++field) {
        shown.push_back(On<TEdit>(kValuePrefix, field).Text());
    }
    const std::vector<std::string> expected = Bridge() ? std::vector<std::string>{"3", "1", "2"}
                                                       : std::vector<std::string>{"1", "2", "3"};
    EXPECT_EQ(expected, shown);
}

// A record deleted since the list was read: the modify form's re-read of a date and the copy
// form's read of the record stop in the default error box with the backend's own error.
TEST_P(RecordCopyTest, ARecordGoneSinceTheListWasReadStopsWithTheBackendsError) {
    const std::string error = Bridge() ? "The reply has no row 0." : "Table is at End of File.";
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy form" : "modify form");
        const fixtures::Register source =
            OpenRegister({FieldOf("t", fmText), FieldOf("d", fmDate, "yyyy-MM-dd")},
                         {{StrToHexStr("x"), "20240305"}});
        const fixtures::Register target = TargetRegister({FieldOf("t", fmText)});
        const std::string records = store::RecordsTableName(source.table);
        if (copy) {
            OpenModify(0);
            ASSERT_TRUE(FormA->Button2->Visible());
        }
        Sink().Exec(records, "DELETE FROM " + records);
        env.prompter.ExpectBox(error);
        if (copy) {
            TMenuItem* item = SubmenuItem(target);
            ASSERT_NE(nullptr, item);
            kit::Choose(*item);
        } else {
            OpenModify(0);
        }
        env.prompter.Verify();
        EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
        EXPECT_FALSE(FormA->BitBtn2->Visible());
        EXPECT_FALSE(FormA->Button2->Visible());
        kit::Click(*FormA->Button6);
    }
}

TEST_P(RecordCopyTest, OutInTheCopyFormWritesTheFileOfTheFieldItWasFilledFrom) {
    if (GetParam() == Backend::Bridge) {
        GTEST_SKIP() << "the download of a stored file is covered by the attachment tests";
    }
    const fixtures::Register source =
        OpenRegister({FieldOf("a", fmText), FieldOf("c", fmAttachment)},
                     {{StrToHexStr("x"), StrToHexStr("scan.jpg")}});
    StoreFile(source, StoredRecords(source)[0][0], "c", ".jpg", "picture");
    // The attachment stands third in the target, past the shown register's last field.
    const fixtures::Register target =
        TargetRegister({FieldOf("d", fmText), FieldOf("e", fmText), FieldOf("c", fmAttachment)});
    BuildCopyForm(target);

    const std::filesystem::path written = Root() / "out.jpg";
    env.prompter.ExpectSaveFile(written.string());
    env.prompter.ExpectBox("Export succeeded!");
    kit::Click(On<TButton>(editor::kOutButtonPrefix, 3));
    EXPECT_EQ("picture", ReadFile(written));
}

TEST_P(RecordCopyTest, AReturnQueuedDuringOkIsDroppedAndTheCopyKeepsItsValues) {
    OpenRegister({FieldOf("t", fmText), FieldOf("u", fmText)},
                 {{StrToHexStr("x"), StrToHexStr("y")}});
    const fixtures::Register target = TargetRegister({FieldOf("t", fmText), FieldOf("u", fmText)});
    BuildCopyForm(target);
    bool returnTaken = true;
    Application->Post([&] { returnTaken = FormA->Button6->UserClick(); });
    kit::Click(*FormA->BitBtn2);

    EXPECT_FALSE(returnTaken);
    const auto records = StoredRecords(target);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ((std::vector<std::string>{records[0][0], "78", "79"}), records[0]);
    EXPECT_FALSE(FormA->Visible());
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordCopyTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

// Local only: a building that stops part-way offers no OK, which would insert the columns of
// whatever register was chosen before.
class RecordCopyStopTest : public RecordCopyTest {};

TEST_P(RecordCopyStopTest, ABuildingThatStopsOffersNoOk) {
    OpenRegister({FieldOf("t", fmText)}, {{StrToHexStr("x")}});
    const fixtures::Register good = TargetRegister({FieldOf("t", fmText)});
    fixtures::Field gap = FieldOf("u", fmText);
    gap.noId = "7";
    const fixtures::Register broken = TargetRegister({gap});
    BuildCopyForm(good);
    ASSERT_TRUE(FormA->BitBtn2->Visible());

    kit::Click(*FormA->Button6);
    OpenModify(0);
    TMenuItem* item = SubmenuItem(broken);
    ASSERT_NE(nullptr, item);
    // Its field definitions have no NoId 1: the building stops on the database's error.
    env.prompter.ExpectAnyBox();
    kit::Choose(*item);
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_FALSE(FormA->BitBtn2->Visible());
    FormA->BitBtn2->Click();
    EXPECT_TRUE(StoredRecords(broken).empty());
}

INSTANTIATE_TEST_SUITE_P(Local, RecordCopyStopTest, ::testing::Values(Backend::Local), BackendName);

// Against a bridge stand-in: the register "Reg" (a text and an attachment field) with record 40
// holding a stored file, and the target "Dst" with the same two fields and a second attachment.
class RecordCopyInsertReplyTest : public MainWindowFixture {
protected:
    void Serve(std::string insertReply) {
        m_bridge = std::make_unique<FakeBridge>([reply = std::move(insertReply)](
                                                    const BridgeRequest& request) {
            const std::string& sql = request.sql;
            if (request.action == "7") {
                return FakeBridge::Ok("1");
            }
            if (sql.starts_with("SELECT `PN`,`MB`")) {
                return FakeBridge::Rows({{StrToHexStr("Reg"), ""}});
            }
            if (sql.starts_with("SELECT `PN`,`TN`")) {
                return FakeBridge::Rows({{StrToHexStr("Reg"), "Reg"}, {StrToHexStr("Dst"), "Dst"}});
            }
            if (sql.starts_with("SELECT `ItemName`")) {
                std::vector<std::vector<std::string>> fields{
                    {StrToHexStr("T"), "", "", "0", "", "", "1"},
                    {StrToHexStr("F"), "", "", "6", "", "", "2"}};
                if (request.dbtable == "Dst") {
                    fields.push_back({StrToHexStr("G"), "", "", "6", "", "", "3"});
                }
                return FakeBridge::Rows(fields);
            }
            if (sql.starts_with("SELECT `ID`,")) {
                return FakeBridge::Rows({{"40", StrToHexStr("old"), StrToHexStr("a.txt")}});
            }
            if (sql.starts_with("INSERT")) {
                return FakeBridge::Ok(reply);
            }
            return sql.starts_with("SELECT") ? FakeBridge::Rows({}) : FakeBridge::Ok("ok");
        });
        FormA->Timer2->SetEnabled(false);
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = m_bridge->Url();
        main->CurTable = "Reg";
        main->OpenTROV(main->CurTable);
        kit::SelectRow(*main->ListView1, 0);
        kit::Click(*main->edtbtn);
        TMenuItem* target = nullptr;
        for (int i = 0; i < FormA->N6->Count(); ++i) {
            if (FormA->N6->Items(i)->Name() == "Dst") {
                target = FormA->N6->Items(i);
            }
        }
        ASSERT_NE(nullptr, target);
        kit::Choose(*target);
        ASSERT_TRUE(FormA->BitBtn2->Visible());
        // A file chosen for the field without a match: it would be uploaded.
        const auto chosen = Root() / "b.txt";
        std::ofstream(chosen) << "chosen";
        kit::Find<TEdit>(*dy96Form, "zdedit3").SetText(chosen.string());
    }

    // The requests sent from the first INSERT on, each as its action and the start of what it
    // carries.
    std::vector<std::string> RequestsFromInsert() const {
        std::vector<std::string> sent;
        for (const BridgeRequest& request : m_bridge->Requests()) {
            if (!sent.empty() || request.sql.starts_with("INSERT")) {
                sent.push_back(request.action + ":" + request.sql.substr(0, 12));
            }
        }
        return sent;
    }

    std::unique_ptr<FakeBridge> m_bridge;
};

TEST_F(RecordCopyInsertReplyTest, AnInsertReplyWithoutTheNewIdStopsBeforeAnyFile) {
    Serve("ok");
    env.prompter.ExpectBox(platform::ProgramText("文件上传出错，请检查网络及配置后重试！"));
    kit::Click(*FormA->BitBtn2);
    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ(platform::ProgramText("错误"), box.caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
    EXPECT_EQ(toolkit::BoxButtons::Ok, box.buttons);
    EXPECT_EQ(FormA, box.owner);
    EXPECT_EQ(1u, env.prompter.Boxes().size());
    EXPECT_EQ((std::vector<std::string>{"1:INSERT INTO "}), RequestsFromInsert())
        << "no upload, no server copy, no reload";
    EXPECT_TRUE(FormA->Visible());
    EXPECT_TRUE(FormA->BitBtn2->Visible());
    EXPECT_EQ("a.txt", kit::Find<TEdit>(*dy96Form, "zdedit2").Text());
}

TEST_F(RecordCopyInsertReplyTest, TheNewIdIsAcceptedInAnyLetterCase) {
    Serve("ID:(41)");
    kit::Click(*FormA->BitBtn2);
    EXPECT_TRUE(env.prompter.Boxes().empty());
    EXPECT_FALSE(FormA->Visible());
    const auto sent = RequestsFromInsert();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ("1:INSERT INTO ", sent[0]);
    // The stored file copied on the server and the chosen one uploaded, both under ID 41.
    const auto requests = m_bridge->Requests();
    const auto copy = std::find_if(requests.begin(), requests.end(),
                                   [](const BridgeRequest& r) { return r.action == "4"; });
    ASSERT_NE(requests.end(), copy);
    EXPECT_NE(std::string::npos, copy->sql.find("Tofile=Dst_database/41_x_" + StrToHexStr("F")));
    EXPECT_EQ(1, std::count_if(requests.begin(), requests.end(),
                               [](const BridgeRequest& r) { return r.action == "3"; }));
}

TEST_F(RecordCopyInsertReplyTest, TheCopyReadsAndInsertsWithItsOwnStatements) {
    Serve("id:(41)");
    kit::Click(*FormA->BitBtn2);
    EXPECT_FALSE(FormA->Visible());
    std::vector<std::string> sent;
    for (const BridgeRequest& request : m_bridge->Requests()) {
        // The submenu's table-exists requests came before.
        if (request.action != "7" && (request.dbtable.starts_with("Dst") ||
                                      request.sql.find("where id=") != std::string::npos)) {
            sent.push_back(request.action + " " + request.dbtable + " " + request.sql);
        }
    }
    const std::vector<std::string> expected{
        "2 Reg_database SELECT `ID`,`x_54`,`x_46`,`x101` FROM `Reg_database` where id=40",
        "2 Dst SELECT `ItemName`,`ShowTips`,`DefaultValue`,`Model`,`Format` FROM Dst",
        "1 Dst_database INSERT INTO `Dst_database`(`x_54`,`x_46`,`x_47`,`x101`) VALUES "
        "(\"6F6C64\",\"612E747874\",\"622E747874\",\"\");",
    };
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(sent.begin(), sent.begin() + 3));
}

} // namespace
} // namespace windowstest
