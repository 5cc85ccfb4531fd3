// The login on both backends: the local file, and the real bridge and MariaDB of the test
// services. What only one backend does (the local file's creation and its SQLite errors, the
// bridge's statements and network failures) is tested in LoginStartupTest, LoginHandoverTest and
// LoginBridgeTest.

#include "kit/Input.h"
#include "kit/UniqueName.h"
#include "store/RegisterSql.h"
#include "store/RemovalSql.h"
#include "windows/LoginFixture.h"

#include <filesystem>

namespace windowstest {
namespace {

const std::string kAdminHex = StrToHexStr("Administrator");

class LoginTest : public LoginFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (OnBridge() && !UseBridgeServices()) {
            GTEST_SKIP() << "QV_BRIDGE_URL is not set: run scripts/test.sh, or source the env "
                            "file of scripts/services-start.sh";
        }
        StartAfresh();
    }

    bool OnBridge() const { return GetParam() == Backend::Bridge; }

    // As before the program's first start on this backend: no option.ini but the backend's,
    // and no user table.
    void StartAfresh() {
        std::filesystem::remove_all(DataDir());
        if (OnBridge()) {
            WriteOption(login::kBackendKey, "1");
            WriteOption(login::kBridgeUrlKey, BridgeUrl());
            DropUserTable();
        }
    }

    // The login window's list item and the status bar's name of the backend.
    std::string BackendText() const { return OnBridge() ? "MySQL/MariaDB" : "Local SQLite"; }

    // The stored User values of the user table, in row order.
    std::vector<std::string> StoredUsers() const {
        if (!OnBridge()) {
            return LocalStoredUsers();
        }
        const BridgeQueryReply users =
            BridgeRows(store::SelectUsersSql(store::Dialect::Bridge), store::kUserTable);
        std::vector<std::string> stored;
        for (std::size_t row = 0; row < users.RowCount(); ++row) {
            stored.push_back(users.ValueOrEmpty(row, 0));
        }
        return stored;
    }

    // The Password and X (last register) of a user's first row; nothing without a row.
    struct StoredUser {
        std::string digest;
        std::string lastRegister;
    };
    std::optional<StoredUser> ReadUser(const std::string& name) const {
        const std::string userHex = StrToHexStr(name);
        if (OnBridge()) {
            const BridgeQueryReply row = BridgeRows(
                store::SelectUserSql(store::Dialect::Bridge, userHex), store::kUserTable);
            if (row.RowCount() == 0) {
                return std::nullopt;
            }
            return StoredUser{row.ValueOrEmpty(0, 0), row.ValueOrEmpty(0, 1)};
        }
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath());
        TSQLiteTable row =
            SqliteQueryTable(db, store::SelectUserSql(store::Dialect::Local, userHex));
        if (row.RowCount() == 0) {
            return std::nullopt;
        }
        return StoredUser{row.FieldAsString(row.FieldIndex("Password")),
                          row.FieldAsString(row.FieldIndex("X"))};
    }

    void ExpectLoginShown(TLoginForm& login) {
        EXPECT_EQ(OnBridge() ? 1 : 0, login.ComboBox1->ItemIndex());
        EXPECT_EQ(OnBridge(), login.IsMySQL);
        EXPECT_EQ(OnBridge(), login.Button3->Enabled());
    }

private:
    void DropUserTable() const {
        const auto store = OpenStore();
        store->Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge));
        store->Exec(store::kUserTable, store::DropTableSql(store::kUserTable));
    }
    BridgeQueryReply BridgeRows(const std::string& sql, std::string_view dbtable) const {
        BridgeQueryReply reply;
        const std::string text = BridgeExecSql(BridgeUrl(), actQuery, dbtable, sql);
        EXPECT_TRUE(reply.Load(text)) << text;
        return reply;
    }
};

TEST_P(LoginTest, FirstStartWritesTheAdministratorWithTheDefaultPassword) {
    TLoginForm& login = CreateLogin();

    EXPECT_EQ(std::vector<std::string>{kAdminHex}, StoredUsers());
    const std::optional<StoredUser> admin = ReadUser("Administrator");
    ASSERT_TRUE(admin);
    EXPECT_EQ(PasswordDigest("604173"), admin->digest);
    EXPECT_EQ(std::vector<std::string>{"Administrator"}, Items(*login.ComboBox2));
    EXPECT_EQ("Administrator", login.ComboBox2->Text());
    EXPECT_EQ(HintCaption(), login.Label3->Caption());
    ExpectLoginShown(login);
    EXPECT_FALSE(login.Visible());
}

struct HintCase {
    const char* name;
    const char* adminPassword;
    std::optional<std::string> lastUser;
    const char* shownUser;
    bool hint;
};

TEST_P(LoginTest, PasswordHintAndLastUserPreselection) {
    const HintCase cases[] = {
        {"default password, no LastUser", "604173", std::nullopt, "Administrator", true},
        {"changed Administrator password", "pw", "Administrator", "Administrator", false},
        {"LastUser names another user", "604173", "bob", "bob", false},
        {"LastUser no longer exists", "604173", "ghost", "", false},
        {"LastUser differs in letter case", "604173", "BOB", "", false},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        AddUser("Administrator", c.adminPassword);
        AddUser("bob", "x");
        if (c.lastUser) {
            WriteOption(login::kLastUserKey, *c.lastUser);
        }
        TLoginForm& login = CreateLogin();
        EXPECT_EQ(c.shownUser, login.ComboBox2->Text());
        EXPECT_EQ((std::vector<std::string>{"Administrator", "bob"}), Items(*login.ComboBox2));
        EXPECT_EQ(c.hint ? HintCaption() : kPlainPasswordCaption, login.Label3->Caption());
        delete LoginForm;
    }
}

TEST_P(LoginTest, AdministratorWithTheDefaultPasswordReachesTheMainWindow) {
    TLoginForm& login = CreateLogin();
    LogIn(login, "Administrator", "604173");

    ASSERT_NE(StartupMain(), mainForm);
    TmainForm& main = *mainForm;
    EXPECT_EQ(&login, main.Owner());
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(StartupMain()->Visible());
    EXPECT_FALSE(login.Visible());
    EXPECT_EQ("Administrator", login.CurUser);
    EXPECT_EQ(PasswordDigest("604173"), login.CurPswMd5);
    const std::vector<MenuItemSeen> menu = RegisterMenu(main);
    if (OnBridge()) {
        // The bridge's index table is shared with the other tests: their registers come first.
        const std::vector<MenuItemSeen> fixed = WithFixedItems({});
        ASSERT_GE(menu.size(), fixed.size());
        EXPECT_EQ(fixed, std::vector<MenuItemSeen>(menu.end() - std::ssize(fixed), menu.end()));
    } else {
        EXPECT_EQ(WithFixedItems({}), menu);
    }
    EXPECT_EQ("Current user: Administrator / Database: " + BackendText(),
              main.StatusBar1->Panels()->Items(1)->Text());
    EXPECT_EQ("Quarndex Vantrel", main.Caption());
    EXPECT_TRUE(main.Timer2->Enabled());
    EXPECT_EQ("", main.CurTable);
    EXPECT_TRUE(main.N5->Visible());
    EXPECT_FALSE(main.N16->Visible());
    // Backup and restore work on the local file; the bridge has its own tools.
    EXPECT_EQ(!OnBridge(), main.N9->Visible());
    EXPECT_EQ(!OnBridge(), main.N10->Visible());
    EXPECT_EQ(OnBridge(), main.N21->Visible());
    EXPECT_FALSE(main.CheckBox4->Checked());
    EXPECT_EQ("20", main.Edit1->Text());
    EXPECT_FALSE(main.CheckBox1->Checked());
    EXPECT_EQ("30", main.Edit2->Text());
    EXPECT_EQ("Administrator", ReadOption(login::kLastUserKey));
    EXPECT_EQ(OnBridge() ? "1" : "0", ReadOption(login::kBackendKey));
    EXPECT_TRUE(OpenStore()->TableExists(store::kIndexTable));
}

TEST_P(LoginTest, SavedListFiltersAreApplied) {
    WriteOption(login::kLastRecordsKey, "1");
    WriteOption(login::kLastRecordsCountKey, "5");
    WriteOption(login::kLastDaysKey, "1");
    WriteOption(login::kLastDaysCountKey, "7");
    TLoginForm& login = CreateLogin();
    LogIn(login, "Administrator", "604173");
    EXPECT_TRUE(mainForm->CheckBox4->Checked());
    EXPECT_EQ("5", mainForm->Edit1->Text());
    EXPECT_TRUE(mainForm->CheckBox1->Checked());
    EXPECT_EQ("7", mainForm->Edit2->Text());
}

TEST_P(LoginTest, WrongPasswordTurnsTheBoxRedAndEnablesOkAgain) {
    TLoginForm& login = CreateLogin();
    env.prompter.ExpectBox("Password is wrong.");
    LogIn(login, "Administrator", "60417");

    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ("Error", box.caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
    EXPECT_EQ(&login, box.owner);
    EXPECT_EQ(clRed, login.Edit1->Color());
    EXPECT_EQ(login.Edit1, login.ActiveControl());
    EXPECT_TRUE(login.Button1->Enabled());
    EXPECT_EQ("", login.CurUser);
    EXPECT_EQ("", login.CurPswMd5);
    EXPECT_EQ(StartupMain(), mainForm);
    EXPECT_TRUE(login.Visible());
    EXPECT_EQ("(missing)", ReadOption(login::kLastUserKey));

    LogIn(login, "Administrator", "604173");
    EXPECT_EQ(clWindow, login.Edit1->Color());
    EXPECT_TRUE(mainForm->Visible());
}

TEST_P(LoginTest, UserNamesAreComparedExactly) {
    for (const char* name : {"administrator", "ghost", "Administrator "}) {
        SCOPED_TRACE(name);
        TLoginForm& login = CreateLogin();
        env.prompter.ExpectBox("User does not exist.");
        LogIn(login, name, "604173");
        EXPECT_EQ("Error", env.prompter.LastBox().caption);
        EXPECT_TRUE(login.Button1->Enabled());
        EXPECT_EQ(std::vector<std::string>{kAdminHex}, StoredUsers());
        delete LoginForm;
    }
}

TEST_P(LoginTest, UserSeesTheRegistersOfTheRightsTableInItsOrder) {
    const std::string in = kit::UniqueTable("reg_in");
    const std::string out = kit::UniqueTable("reg_out");
    AddUser("bob", "pw");
    AddRegister(in, StrToHexStr("Letters in"));
    AddRegister(out, StrToHexStr("Letters out"));
    Grant("bob", {{out, StrToHexStr("Letters out")},
                  {"reg_bad", "6G"},
                  {"9reg", StrToHexStr("Bad name")},
                  {in, StrToHexStr("Letters in")}});
    TLoginForm& login = CreateLogin();
    LogIn(login, "bob", "pw");

    ASSERT_NE(StartupMain(), mainForm);
    TmainForm& main = *mainForm;
    // A row that cannot become an item (a display name that does not decode, a table name that
    // cannot name one): the local list leaves it out, the bridge's list ends there.
    EXPECT_EQ(OnBridge() ? WithFixedItems({{out, "Letters out"}})
                         : WithFixedItems({{out, "Letters out"}, {in, "Letters in"}}),
              RegisterMenu(main));
    EXPECT_FALSE(main.N5->Visible());
    EXPECT_TRUE(main.N16->Visible());
    EXPECT_EQ("Current user: bob / Database: " + BackendText(),
              main.StatusBar1->Panels()->Items(1)->Text());
    EXPECT_EQ("bob", ReadOption(login::kLastUserKey));
}

TEST_P(LoginTest, CommandLineLoginShowsTheMainWindowDuringStartup) {
    TLoginForm& login = CreateLogin({"Administrator", PasswordDigest("604173")});
    ASSERT_NE(StartupMain(), mainForm);
    EXPECT_TRUE(mainForm->Visible());
    EXPECT_FALSE(login.Visible());
    EXPECT_EQ(PasswordDigest("604173"), login.CurPswMd5);
}

TEST_P(LoginTest, CommandLineLoginWithWrongDigestLeavesTheLoginWindowReady) {
    env.prompter.ExpectBox("Password is wrong.");
    TLoginForm& login = CreateLogin({"Administrator", PasswordDigest("nope")});
    EXPECT_EQ(StartupMain(), mainForm);
    EXPECT_EQ(clRed, login.Edit1->Color());
    EXPECT_TRUE(login.Button1->Enabled());
    EXPECT_FALSE(login.Visible());
}

TEST_P(LoginTest, LongThirdArgumentOpensThatRegisterInsteadOfTheLastOne) {
    std::string argument21 = kit::UniqueTable("letters_");
    argument21.resize(21, 'x');
    const std::string last = kit::UniqueTable("reg_last");
    const struct {
        const char* name;
        std::string argument;
        std::string opened;
        const char* title;
    } cases[] = {
        {"20 characters: the last register", argument21.substr(0, 20), last, "Last one"},
        {"21 characters: the argument", argument21, argument21, "Letters"},
    };
    AddUser("Administrator", "604173");
    AddRegisterWithField(last, "Last one");
    AddRegisterWithField(argument21, "Letters");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStore()->Exec(store::kUserTable, store::UpdateLastRegisterSql(kAdminHex, last));
        CreateLogin({"Administrator", PasswordDigest("604173"), c.argument});
        ASSERT_NE(StartupMain(), mainForm);
        EXPECT_EQ(c.opened, mainForm->CurTable);
        EXPECT_EQ(c.title, mainForm->Label1->Caption());
        const std::optional<StoredUser> admin = ReadUser("Administrator");
        ASSERT_TRUE(admin);
        EXPECT_EQ(c.opened, admin->lastRegister) << "recorded as the user's last register";
        delete LoginForm;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginTest, ::testing::Values(Backend::Local, Backend::Bridge),
                         BackendName);

} // namespace
} // namespace windowstest
