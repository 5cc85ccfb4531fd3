#include "platform/DataFolder.h"
#include "windows/FakeBridge.h"
#include "windows/MainCommandsFixture.h"

namespace windowstest {
namespace {

class RecordDeleteTest : public MainCommandsFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (!UseBackend(GetParam())) {
            GTEST_SKIP() << "the bridge services are not running (scripts/test.sh)";
        }
        SetAdministratorPassword("604173");
        reg = MakeRegister("Del", 3, 5);
        Open(reg.table);
    }

    fixtures::Register reg;
};

TEST_P(RecordDeleteTest, NothingTickedOnlySaysSo) {
    env.prompter.ExpectBox("Please select the records to delete.");
    kit::Choose(*main->N3);
    EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
    EXPECT_EQ(IdRange(1, 5), StoredIds(reg));
}

TEST_P(RecordDeleteTest, DeletesExactlyTheTickedRecordsAfterYes) {
    kit::TickRow(*main->ListView1, 1);
    kit::TickRow(*main->ListView1, 3);
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDNO);
    kit::Choose(*main->N3);
    EXPECT_EQ("Confirm delete", env.prompter.LastBox().caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, env.prompter.LastBox().icon);
    EXPECT_EQ(toolkit::BoxButtons::YesNo, env.prompter.LastBox().buttons);
    EXPECT_EQ("mainForm", env.prompter.LastBox().ownerName);
    EXPECT_EQ(IdRange(1, 5), StoredIds(reg));
    EXPECT_TRUE(main->ListView1->Items()->Item(3)->Checked()) << "No leaves the ticks";

    // The stored files of deleted records stay where they are, on either backend.
    const std::vector<std::string> files{"12_x_61.jpg", "1_x_61.jpg", "2_x_61.jpg", "2_x_62.png",
                                         "4_x_61.gif"};
    for (const std::string& name : files) {
        WriteStoredFile(StorageFolder(reg) / name);
    }
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
    kit::Choose(*main->N3);
    env.prompter.Verify();
    const std::vector<std::string> left{"1", "3", "5"};
    EXPECT_EQ(left, StoredIds(reg));
    EXPECT_EQ(left, Ids()) << "the list is reloaded";
    EXPECT_EQ(files, StoredFiles(reg));
}

TEST_P(RecordDeleteTest, ClearEmptiesTheRegisterButKeepsItsFields) {
    ExpectAdministratorRefusal();
    kit::Choose(*main->N4);
    ExpectAdministratorConfirmation();
    env.prompter.ExpectBox("Are you sure you want to clear the data?", IDNO);
    kit::Choose(*main->N4);
    EXPECT_EQ(IdRange(1, 5), StoredIds(reg));

    WriteStoredFile(StorageFolder(reg) / "1_x_61.jpg");
    WriteStoredFile(StorageFolder(reg) / "5_x_62.png");
    ExpectAdministratorConfirmation();
    env.prompter.ExpectBox("Are you sure you want to clear the data?", IDYES);
    kit::Choose(*main->N4);
    env.prompter.Verify();
    EXPECT_EQ((std::vector<std::string>{"1_x_61.jpg", "5_x_62.png"}), StoredFiles(reg))
        << "the register's stored files stay";
    EXPECT_EQ("Confirm clear", env.prompter.LastBox().caption);
    EXPECT_EQ("Confirm clear", ReBackUpForm->Caption());
    EXPECT_EQ("to clear the database tables.             ", ReBackUpForm->Label3->Caption());
    EXPECT_TRUE(StoredIds(reg).empty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(4, main->ListView1->Columns()->Count());
    EXPECT_TRUE(TableExists(store::RecordsTableName(reg.table))) << "made again by the reload";
}

// Only the bridge's files are cached: deleting records drops their previews alone, clearing the
// register drops its cache folder, and the local backend leaves a cache folder (of an earlier
// bridge login with the same data folder) as it is.
TEST_P(RecordDeleteTest, DeleteAndClearForgetOnlyTheBridgesCachedPreviews) {
    const std::filesystem::path cache = platform::CacheFolder(
        LoginForm->DataDir, LoginForm->ServerDatabase, store::RecordsTableName(reg.table));
    const std::vector<std::string> cached{"12_x_61.jpg", "1_x_61.jpg", "2_x_61.jpg", "2_x_62.png",
                                          "3_x_61.gif"};
    for (const std::string& name : cached) {
        WriteStoredFile(cache / name);
    }
    kit::TickRow(*main->ListView1, 1); // record 2
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
    kit::Choose(*main->N3);
    const std::vector<std::string> bridgeLeft{"12_x_61.jpg", "1_x_61.jpg", "3_x_61.gif"};
    EXPECT_EQ(GetParam() == Backend::Bridge ? bridgeLeft : cached, FileNamesIn(cache));

    ExpectAdministratorConfirmation();
    env.prompter.ExpectBox("Are you sure you want to clear the data?", IDYES);
    kit::Choose(*main->N4);
    env.prompter.Verify();
    EXPECT_EQ(GetParam() == Backend::Bridge, !std::filesystem::exists(cache));
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordDeleteTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

class RecordDeleteLocalTest : public MainCommandsFixture {};

TEST_F(RecordDeleteLocalTest, AFailedDeleteKeepsTheOnesBeforeItAndShowsTheErrorAfterTheReload) {
    const fixtures::Register reg = MakeRegister("Fail", 3, 5);
    Open(reg.table);
    Sink().Exec("", "CREATE TRIGGER keep3 BEFORE DELETE ON " + store::RecordsTableName(reg.table) +
                        " WHEN old.ID = 3 BEGIN SELECT RAISE(ABORT, 'record 3 is locked'); END");
    for (int row : {0, 2, 4}) {
        kit::TickRow(*main->ListView1, row);
    }
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
    env.prompter.ExpectAnyBox();
    kit::Choose(*main->N3);
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_NE(std::string::npos, env.prompter.LastBox().text.find("record 3 is locked"));
    EXPECT_EQ(IdRange(2, 5), StoredIds(reg));
    EXPECT_EQ(IdRange(2, 5), Ids()) << "reloaded before the error showed";
}

// The list shows the IDs the file holds, also those past 32 bits.
TEST_F(RecordDeleteLocalTest, DeletesARecordWhoseIdPassesThirtyTwoBits) {
    const fixtures::Register reg = MakeRegister("Big", 1, 1);
    Sink().Exec("", "UPDATE " + store::RecordsTableName(reg.table) + " SET ID=3000000000");
    Open(reg.table);
    kit::TickRow(*main->ListView1, 0);
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
    kit::Choose(*main->N3);
    EXPECT_TRUE(StoredIds(reg).empty());
    EXPECT_TRUE(Rows().empty());
}

TEST_F(RecordDeleteLocalTest, AMissingRecordsTableDeletesNothingAndIsMadeAgain) {
    const fixtures::Register reg = MakeRegister("Gone", 3, 2);
    Open(reg.table);
    kit::TickRow(*main->ListView1, 0);
    Sink().Exec("", "DROP TABLE " + store::RecordsTableName(reg.table));
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
    kit::Choose(*main->N3);
    EXPECT_TRUE(TableExists(store::RecordsTableName(reg.table)));
    EXPECT_TRUE(Rows().empty());
}

// The bridge's requests: one per ticked row until one fails, and the clear's drop; no file
// request, for the files stay.
TEST_F(RecordDeleteLocalTest, BridgeSendsOneRequestPerRowAndStopsAtTheFirstFailure) {
    int deletes = 0;
    FakeBridge bridge([&deletes](const BridgeRequest& request) {
        if (request.sql.starts_with("delete from")) {
            return ++deletes == 2 ? std::string() : FakeBridge::Ok("ok");
        }
        if (request.sql.starts_with("SELECT `Password`")) {
            return FakeBridge::Rows({}); // no Administrator row: the default password
        }
        // The reload's first request: not a document, so the load stops without a word.
        return FakeBridge::Ok(request.sql.starts_with("SELECT `ID` FROM") ? "no" : "ok");
    });
    LoginForm->IsMySQL = true;
    LoginForm->PhpSqlUrl = bridge.Url();
    main->CurTable = "Reg";
    main->FieldCount = 1;
    for (const char* id : {"7", "8", "9"}) {
        TListItem* item = main->ListView1->Items()->Add();
        item->SubItems()->Add("value");
        item->SubItems()->Add(id);
        item->SetChecked(true);
    }
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
    env.prompter.ExpectBox("Could not access network location.");
    kit::Choose(*main->N3);

    ExpectAdministratorConfirmation();
    env.prompter.ExpectBox("Are you sure you want to clear the data?", IDYES);
    kit::Choose(*main->N4);
    env.prompter.Verify();

    std::vector<std::string> sent;
    for (const BridgeRequest& request : bridge.Requests()) {
        sent.push_back(request.action + " " + request.dbtable + " " + request.sql);
    }
    const std::vector<std::string> expected{
        "1 Reg_database delete from Reg_database where id=7; ",
        "1 Reg_database delete from Reg_database where id=8; ",
        "2 Reg SELECT `ID` FROM Reg",
        "2 ZDatabase_User SELECT `Password` FROM ZDatabase_User where User=\"" +
            StrToHexStr("Administrator") + "\";",
        "1 Reg_database DROP TABLE IF EXISTS Reg_database",
        "2 Reg SELECT `ID` FROM Reg",
    };
    EXPECT_EQ(expected, sent);
}

} // namespace
} // namespace windowstest
