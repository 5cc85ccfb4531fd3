#include "login/RegisterMenu.h"

#include "platform/Paths.h"
#include "windows/FakeBridge.h"
#include "windows/MainCommandsFixture.h"

namespace windowstest {
namespace {

class RegisterMenuTest : public MainCommandsFixture {
protected:
    // The register menu as the login builds it for these registers.
    void BuildMenu(const std::vector<fixtures::Register>& registers) {
        for (const fixtures::Register& reg : registers) {
            login::AddRegisterItem(*main, StrToHexStr(reg.displayName), reg.table);
        }
        login::AddFixedRegisterItems(*main);
    }
    TMenuItem& Item(const std::string& name) { return kit::Find<TMenuItem>(*main, name); }
    std::vector<std::string> MenuNames() const {
        std::vector<std::string> names;
        const TMenuItem& menu = *main->PopupMenu4->Items();
        for (int i = 0; i < menu.Count(); ++i) {
            names.push_back(menu.Items(i)->Name());
        }
        return names;
    }
    std::string StoredWidth(const fixtures::Register& reg, int field) {
        return Column("SELECT Width FROM " + reg.table + " where NoId=\"" + std::to_string(field) +
                          "\"",
                      reg.table)
            .at(0);
    }
};

class RegisterMenuBackendTest : public RegisterMenuTest,
                                public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (!UseBackend(GetParam())) {
            GTEST_SKIP() << "the bridge services are not running (scripts/test.sh)";
        }
    }
};

TEST_P(RegisterMenuBackendTest, SwitchingSavesTheOpenRegistersWidthsAndLoadsTheChosenOne) {
    const fixtures::Register first = MakeRegister("One", 3, 2);
    const fixtures::Register second = MakeRegister("Two", 4, 3);
    BuildMenu({first, second});
    kit::Choose(Item(first.table)); // nothing open yet: no widths to save
    EXPECT_EQ(first.table, main->CurTable);
    EXPECT_EQ(IdRange(1, 2), Ids());

    main->ListView1->Column(3)->SetWidth(151);
    kit::Choose(Item(second.table));
    EXPECT_EQ(second.table, main->CurTable);
    EXPECT_EQ(second.displayName, main->Label1->Caption());
    EXPECT_EQ(IdRange(1, 3), Ids());
    EXPECT_EQ("151", StoredWidth(first, 3));

    // Choosing the open register saves its widths and loads it again.
    main->ListView1->Column(1)->SetWidth(66);
    kit::Choose(Item(second.table));
    EXPECT_EQ("66", StoredWidth(second, 1));
    EXPECT_EQ(66, main->ListView1->Column(1)->Width());
}

// A switch whose load stops leaves no row of the register the user left: Delete would remove
// the records of those IDs from the register now open. A reload of the same register that
// stops keeps its rows.
TEST_F(RegisterMenuTest, ASwitchThatStopsLeavesNoRowOfTheRegisterLeft) {
    if (!UseBridge()) {
        GTEST_SKIP() << "the bridge services are not running (scripts/test.sh)";
    }
    const fixtures::Register small = MakeRegister("Small", 2, 3);
    const fixtures::Register large = MakeRegister("Large", 2, 5);
    BuildMenu({small, large});
    const std::string server = LoginForm->PhpSqlUrl;
    std::string failedQuery; // the start of the statement the relay fails
    std::string failure;
    FakeBridge relay([&](const BridgeRequest& request) {
        if (!failedQuery.empty() && request.sql.starts_with(failedQuery)) {
            return failure;
        }
        return FakeBridge::PassOn(server, request);
    });
    LoginForm->PhpSqlUrl = relay.Url();
    struct Case {
        const char* name;
        std::string query;
        std::string reply;
        std::string box;
    };
    const std::string rows = "SELECT `ID`,`x_";
    const Case cases[] = {
        {"rows fail", rows, FakeBridge::Status(500), "Could not access network location."},
        {"rows not XML", rows, FakeBridge::Ok("not a document"), "ErrCode:0404"},
        {"definitions fail", "SELECT `ItemName`", FakeBridge::Status(500),
         "Could not access network location."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failedQuery.clear();
        kit::Choose(Item(small.table));
        ASSERT_EQ(IdRange(1, 3), Ids());
        main->ListView1->Items()->Item(1)->SetChecked(true);

        failedQuery = c.query;
        failure = c.reply;
        env.prompter.ExpectBox(c.box);
        kit::Choose(Item(large.table));
        EXPECT_EQ(large.table, main->CurTable);
        EXPECT_TRUE(Rows().empty());
        env.prompter.ExpectBox("Please select the records to delete.");
        kit::Choose(*main->N3);
        env.prompter.Verify();
        EXPECT_EQ(IdRange(1, 5), StoredIds(large));
        EXPECT_EQ(IdRange(1, 3), StoredIds(small));
    }

    // The same register loaded again keeps its rows when the load stops.
    failedQuery.clear();
    kit::Choose(Item(small.table));
    failedQuery = rows;
    failure = FakeBridge::Status(500);
    env.prompter.ExpectBox("Could not access network location.");
    kit::Choose(Item(small.table));
    env.prompter.Verify();
    EXPECT_EQ(IdRange(1, 3), Ids());
}

TEST_F(RegisterMenuTest, NewAndModifyStartTheDesignerWithFourArgumentsAndEndTheProcess) {
    const fixtures::Register reg = MakeRegister("Des", 3, 1);
    BuildMenu({reg});
    LoginForm->CurUser = "Administrator";
    LoginForm->CurPswMd5 = PasswordDigest("604173");
    const std::string designer = platform::SiblingProgram("Mirtel.exe");
    auto argumentsFor = [](const std::string& table) {
        return std::vector<std::string>{"Administrator", PasswordDigest("604173"), table,
                                        platform::ExecutableFileName()};
    };
    struct Case {
        const char* item;
        bool registerOpen;
        std::string table;
    };
    const Case cases[] = {
        {"newPop", true, "A"},
        {"editPop", true, reg.table},
        {"editPop", false, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.registerOpen ? " with" : " without") + " register");
        main->CurTable.clear();
        if (c.registerOpen) {
            Open(reg.table);
        }
        const kit::ProgramStarts starts;
        env.exits.Expect(0, [&] { kit::Choose(Item(c.item)); });
        ASSERT_EQ(1u, starts.Started().size());
        EXPECT_EQ(designer, starts.Started()[0].program);
        EXPECT_EQ(argumentsFor(c.table), starts.Started()[0].args);
    }
}

TEST_F(RegisterMenuTest, ADesignerThatCannotStartIsReportedAndTheProgramGoesOn) {
    BuildMenu({});
    const kit::ProgramStarts starts(false);
    env.prompter.ExpectAnyBox();
    kit::Choose(Item("newPop"));
    EXPECT_TRUE(env.exits.Codes().empty());
    EXPECT_EQ("Error", env.prompter.LastBox().caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, env.prompter.LastBox().icon);
    EXPECT_NE(std::string::npos, env.prompter.LastBox().text.find("Mirtel"));
}

// The register goes from the index, both its tables and every other user's rights; its stored
// files stay. A user without a rights table is skipped: on the bridge a statement on his missing
// table fails and would stop the clean-up half-way.
TEST_P(RegisterMenuBackendTest, DeleteRemovesTheRegisterEverywhereAndSkipsUsersWithoutRights) {
    SetAdministratorPassword("604173");
    const fixtures::Register gone = MakeRegister("Gone", 3, 2);
    const fixtures::Register kept = MakeRegister("Kept", 3, 1);
    BuildMenu({gone, kept});
    // Names of this test's own: the bridge's user table is shared.
    const std::string ann = "ann" + std::to_string(::getpid() % 100000);
    const std::string bob = "bob" + std::to_string(::getpid() % 100000);
    AddUser(ann, "a");
    AddUser(bob, "b"); // never given rights: no rights table
    Grant(ann, {{gone.table, StrToHexStr("g")}, {kept.table, StrToHexStr("k")}});
    Grant("Administrator", {{gone.table, StrToHexStr("g")}});
    const std::string adminRights = store::RightsTableName(StrToHexStr("Administrator"));
    WriteStoredFile(StorageFolder(gone) / "1_x_61.jpg");
    WriteStoredFile(StorageFolder(gone) / "2_x_62.png");
    WriteStoredFile(StorageFolder(kept) / "1_x_61.jpg");
    Open(gone.table);

    ExpectAdministratorConfirmation();
    env.prompter.ExpectBox("Are you sure you want to clear the data?", IDNO);
    kit::Choose(Item("delPop"));
    EXPECT_EQ("Confirm delete", env.prompter.LastBox().caption);
    EXPECT_EQ("Confirm delete", ReBackUpForm->Caption());
    EXPECT_EQ("to delete the database tables.             ", ReBackUpForm->Label3->Caption());
    EXPECT_TRUE(TableExists(gone.table));

    ExpectAdministratorConfirmation();
    env.prompter.ExpectBox("Are you sure you want to clear the data?", IDYES);
    kit::Choose(Item("delPop"));
    env.prompter.Verify(); // no network box
    EXPECT_FALSE(TableExists(gone.table));
    EXPECT_FALSE(TableExists(store::RecordsTableName(gone.table)));
    const std::vector<std::string> index =
        Column("SELECT TN FROM ZDatabase_index", store::kIndexTable);
    EXPECT_EQ(index.end(), std::find(index.begin(), index.end(), gone.table));
    EXPECT_NE(index.end(), std::find(index.begin(), index.end(), kept.table));
    EXPECT_EQ(std::vector<std::string>{kept.table},
              Column("SELECT TN FROM " + store::RightsTableName(StrToHexStr(ann)), ""));
    // The Administrator has no rights to clean, even when a table of that name exists.
    EXPECT_EQ(std::vector<std::string>{gone.table}, Column("SELECT TN FROM " + adminRights, ""));
    EXPECT_FALSE(TableExists(store::RightsTableName(StrToHexStr(bob))));
    EXPECT_EQ((std::vector<std::string>{"1_x_61.jpg", "2_x_62.png"}), StoredFiles(gone));
    EXPECT_EQ(std::vector<std::string>{"1_x_61.jpg"}, StoredFiles(kept));
    EXPECT_EQ((std::vector<std::string>{kept.table, "", "newPop", "editPop", "delPop"}),
              MenuNames());
    EXPECT_EQ("", main->CurTable);
    EXPECT_EQ(0, main->FieldCount);
    EXPECT_EQ(std::vector<std::string>{"No."}, ColumnCaptions());
    EXPECT_EQ("The table name display here", main->Label1->Caption());

    // With nothing open, Delete asks nothing and does nothing.
    kit::Choose(Item("delPop"));
    EXPECT_TRUE(TableExists(kept.table));
}

TEST_F(RegisterMenuTest, ALocalFailureReloadsWhatIsLeftAndShowsTheError) {
    const fixtures::Register reg = MakeRegister("Half", 3, 2);
    BuildMenu({reg});
    Open(reg.table);
    Sink().Exec("", "DROP TABLE " + store::RecordsTableName(reg.table));
    ExpectAdministratorConfirmation();
    env.prompter.ExpectBox("Are you sure you want to clear the data?", IDYES);
    env.prompter.ExpectAnyBox();
    kit::Choose(Item("delPop"));
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    // The index row and the field definitions went before the failing drop; the reload finds
    // no register any more, and the menu keeps its item.
    EXPECT_TRUE(Column("SELECT TN FROM ZDatabase_index", store::kIndexTable).empty());
    EXPECT_FALSE(TableExists(reg.table));
    EXPECT_EQ("", main->CurTable);
    EXPECT_EQ(std::vector<std::string>{"No."}, ColumnCaptions());
    EXPECT_EQ((std::vector<std::string>{reg.table, "", "newPop", "editPop", "delPop"}),
              MenuNames());
    // Later commands run without stale columns: closing saves no widths and ends cleanly.
    env.exits.Expect(0, [&] { kit::Click(*main->bakbtn); });
}

TEST_F(RegisterMenuTest, BridgeDeleteSendsItsStatementsInOrderAndStopsAtAFailure) {
    const std::string annHex = StrToHexStr("ann");
    const std::string adminHex = StrToHexStr("Administrator");
    login::AddFixedRegisterItems(*main);
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the second rights row fails" : "all sent");
        int rights = 0;
        FakeBridge bridge([&](const BridgeRequest& request) {
            if (request.sql.starts_with("SELECT `Password`")) {
                return FakeBridge::Rows({});
            }
            if (request.action == "7") {
                return FakeBridge::Ok("1");
            }
            if (request.sql.starts_with("SELECT `User`")) {
                return FakeBridge::Rows({{adminHex}, {annHex}, {StrToHexStr("bob")}});
            }
            if (request.sql.starts_with("delete from ZDatabase_User_") && fail && ++rights == 2) {
                return std::string();
            }
            return FakeBridge::Ok(request.sql.starts_with("SELECT `ID` FROM") ? "no" : "ok");
        });
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = bridge.Url();
        main->CurTable = "Reg";
        main->FieldCount = 0;
        if (main->FindComponent("Reg") == nullptr) {
            login::AddRegisterItem(*main, StrToHexStr("Reg"), "Reg");
        }
        ExpectAdministratorConfirmation();
        env.prompter.ExpectBox("Are you sure you want to clear the data?", IDYES);
        if (fail) {
            env.prompter.ExpectBox("Could not access network location.");
        }
        kit::Choose(Item("delPop"));
        env.prompter.Verify();

        std::vector<std::string> sent;
        for (const BridgeRequest& request : bridge.Requests()) {
            sent.push_back(request.action + " " + request.dbtable + " " + request.sql);
        }
        std::vector<std::string> expected{
            "2 ZDatabase_User SELECT `Password` FROM ZDatabase_User where User=\"" + adminHex +
                "\";",
            "1 NONE delete from ZDatabase_index where TN=\"Reg\"",
            "1 NONE DROP TABLE Reg",
            "1 NONE DROP TABLE Reg_database",
            "2 ZDatabase_User SELECT `User` FROM ZDatabase_User;",
            "7 ZDatabase_User_" + annHex + " ",
            "1 NONE delete from ZDatabase_User_" + annHex + " where TN=\"Reg\"; ",
            "7 ZDatabase_User_" + StrToHexStr("bob") + " ",
            "1 NONE delete from ZDatabase_User_" + StrToHexStr("bob") + " where TN=\"Reg\"; ",
        };
        if (fail) {
            expected.push_back("2 Reg SELECT `ID` FROM Reg"); // the reload after the failure
        }
        EXPECT_EQ(expected, sent);
        EXPECT_EQ(fail ? "Reg" : "", main->CurTable);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterMenuBackendTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

} // namespace
} // namespace windowstest
