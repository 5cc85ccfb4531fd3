#include "kit/Input.h"
#include "windows/FakeBridge.h"
#include "windows/LoginFixture.h"

#include <fstream>

namespace windowstest {
namespace {

using LoginStartupTest = LoginFixture;

// The Administrator row and the window's state at the first start: LoginTest, on both backends.
TEST_F(LoginStartupTest, FirstStartMakesTheDataFolderAndTheDatabaseAndReadsDefaultSettings) {
    TLoginForm& login = CreateLogin();

    EXPECT_EQ(DataDir(), login.DataDir);
    EXPECT_TRUE(std::filesystem::is_regular_file(DbPath()));
    EXPECT_EQ("localhost", login.ServerHost);
    EXPECT_EQ("root", login.ServerUser);
    EXPECT_EQ("", login.ServerPassword);
    EXPECT_EQ("ZDatabase", login.ServerDatabase);
    EXPECT_EQ("http://127.0.0.1/dosql.php", login.PhpSqlUrl);
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/option.ini")) << "start-up writes nothing";
}

TEST_F(LoginStartupTest, LabelsThatDoNotSizeThemselvesKeepTheirDesignBounds) {
    TLoginForm& login = CreateLogin();
    struct Case {
        const char* name;
        const TLabel* label;
        TRect bounds;
    };
    const std::vector<Case> cases = {
        {"login password caption", login.Label3, {72, 104, 72 + 241, 104 + 13}},
        {"main window register title", StartupMain()->Label1, {24, 24, 24 + 2000, 24 + 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.label->AutoSize());
        EXPECT_EQ(c.bounds, c.label->BoundsRect());
    }
}

TEST_F(LoginStartupTest, SettingsAreReadFromOptionIni) {
    WriteOption(login::kServerHostKey, "db.example");
    WriteOption(login::kServerUserKey, "clerk");
    WriteOption(login::kServerPasswordKey, "s3cret");
    WriteOption(login::kServerDatabaseKey, "Registry");
    WriteOption(login::kBridgeUrlKey, "http://bridge.example/dosql.php");
    TLoginForm& login = CreateLogin();

    EXPECT_EQ("db.example", login.ServerHost);
    EXPECT_EQ("clerk", login.ServerUser);
    EXPECT_EQ("s3cret", login.ServerPassword);
    EXPECT_EQ("Registry", login.ServerDatabase);
    EXPECT_EQ("http://bridge.example/dosql.php", login.PhpSqlUrl);
}

TEST_F(LoginStartupTest, UndecodableUserRowsAreDeletedSilently) {
    AddUser("Administrator", "604173");
    AddUserRow("6G6G", "d1");
    AddUser("bob", "x");
    // A value with quotes in it, which the deleting statement must keep as one string.
    RunLocal("INSERT INTO ZDatabase_User(User,Password) VALUES ('\"x\" or 1=1','d2')");
    TLoginForm& login = CreateLogin();

    EXPECT_EQ((std::vector<std::string>{"Administrator", "bob"}), Items(*login.ComboBox2));
    EXPECT_EQ((std::vector<std::string>{StrToHexStr("Administrator"), StrToHexStr("bob")}),
              LocalStoredUsers());
}

struct BackendCase {
    const char* name;
    const char* value;
    int index;
};

TEST_F(LoginStartupTest, BackendKeyThatIsNoItemGivesTheLocalBackend) {
    const BackendCase cases[] = {
        {"not a number", "two", 0},
        {"seven", "7", -1},
        {"negative", "-1", -1},
    };
    for (const BackendCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(DataDir());
        WriteOption(login::kBackendKey, c.value);
        WriteOption(login::kBridgeUrlKey, "http://127.0.0.1:1/dosql.php");
        TLoginForm& login = CreateLogin();
        EXPECT_EQ(c.index, login.ComboBox1->ItemIndex());
        EXPECT_FALSE(login.IsMySQL);
        EXPECT_FALSE(login.Button3->Enabled());
        EXPECT_EQ(std::vector<std::string>{StrToHexStr("Administrator")}, LocalStoredUsers());
        delete LoginForm;
    }
}

TEST_F(LoginStartupTest, GarbageLinesInOptionIniReadAsDefaults) {
    std::filesystem::create_directories(DataDir());
    std::ofstream(DataDir() + "/option.ini")
        << "\x01\xff garbage\r\n[Option\r\nLastUser\r\n=x\r\n[Option]\r\nSQL=\r\nSDate=abc\r\n";
    TLoginForm& login = CreateLogin();
    EXPECT_EQ(0, login.ComboBox1->ItemIndex());
    EXPECT_EQ("Administrator", login.ComboBox2->Text());
    EXPECT_EQ(HintCaption(), login.Label3->Caption());
}

TEST_F(LoginStartupTest, DataFolderThatCannotBeMadeShowsTheDatabaseError) {
    UseDrives(std::nullopt);
    std::ofstream(Root() / "notafolder") << "x";
    UseDataHome((Root() / "notafolder").string());
    env.prompter.ExpectAnyBox();
    TLoginForm& login = CreateLogin({"Administrator"});

    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, box.kind);
    EXPECT_EQ(0u, box.text.find("Failed to open database \"" + (Root() / "notafolder").string() +
                                "/Quarndex/database.db\""))
        << box.text;
    EXPECT_EQ((Root() / "notafolder" / "Quarndex").string(), login.DataDir);
    EXPECT_EQ("Administrator", login.ComboBox2->Text());
    EXPECT_TRUE(login.Button1->Enabled()) << "the command-line login did not run";
}

TEST_F(LoginStartupTest, DatabaseFileThatIsNotADatabaseShowsSQLitesMessage) {
    std::filesystem::create_directories(DataDir());
    std::ofstream(DbPath()) << std::string(4096, 'z');
    env.prompter.ExpectAnyBox();
    TLoginForm& login = CreateLogin();

    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, box.kind);
    EXPECT_NE(std::string::npos, box.text.find("not a database")) << box.text;
    EXPECT_EQ(std::vector<std::string>{"Administrator"}, Items(*login.ComboBox2));
}

TEST_F(LoginStartupTest, ThirdArgumentIsKeptFromTwentyCharacters) {
    const struct {
        const char* name;
        std::size_t length;
        bool kept;
    } cases[] = {{"19", 19, false}, {"20", 20, true}, {"21", 21, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table(c.length, 't');
        TLoginForm& login = CreateLogin({"", "", table, "ignored"});
        EXPECT_EQ(c.kept ? table : "", login.ArgTable);
        EXPECT_EQ("", login.ArgUser);
        delete LoginForm;
    }
}

TEST_F(LoginStartupTest, KeysAndUserChangeInTheDialog) {
    TLoginForm& login = CreateLogin();
    login.Show();

    kit::Type(*login.Edit1, "60 41 73");
    EXPECT_EQ("604173", login.Edit1->Text()) << "blanks are swallowed";
    kit::Type(*login.ComboBox2, "bob");
    EXPECT_EQ("Administrator", login.ComboBox2->Text()) << "typing into the user box is swallowed";
    kit::Type(*login.ComboBox1, "M");
    EXPECT_EQ(0, login.ComboBox1->ItemIndex());

    kit::Pick(*login.ComboBox2, "Administrator");
    EXPECT_EQ(kPlainPasswordCaption, login.Label3->Caption());
}

TEST_F(LoginStartupTest, SwitchingToLocalReloadsUsersAndDeletesUndecodableRows) {
    TLoginForm& login = CreateLogin();
    login.Show();
    AddUser("carol", "x");
    AddUserRow("ZZ", "d");
    login.ComboBox2->SetText("Administrator");

    kit::Pick(*login.ComboBox1, 0);
    EXPECT_EQ((std::vector<std::string>{"Administrator", "carol"}), Items(*login.ComboBox2));
    EXPECT_EQ("", login.ComboBox2->Text());
    EXPECT_EQ(HintCaption(), login.Label3->Caption()) << "the switch leaves the label";
    EXPECT_EQ(2u, LocalStoredUsers().size());
}

TEST_F(LoginStartupTest, SwitchingToLocalWithoutUserTableKeepsTheNames) {
    TLoginForm& login = CreateLogin();
    login.Show();
    RunLocal("DROP TABLE ZDatabase_User");
    login.ComboBox2->Items()->Add("remote");

    env.prompter.ExpectAnyBox();
    kit::Pick(*login.ComboBox1, 0);
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_NE(std::string::npos, env.prompter.LastBox().text.find("no such table"));
    EXPECT_EQ((std::vector<std::string>{"Administrator", "remote"}), Items(*login.ComboBox2));
    EXPECT_FALSE(login.IsMySQL);
}

TEST_F(LoginStartupTest, ClosingTheLoginWindowEndsTheProcess) {
    TLoginForm& login = CreateLogin();
    login.Show();
    env.exits.Expect(0, [&] { kit::Click(*login.Button2); });
    env.exits.Expect(0, [&] { kit::CloseWindow(login); });
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/option.ini"));
}

TEST_F(LoginStartupTest, OptionButtonShowsTheServerSettingsOwnedByTheLoginWindow) {
    WriteOption(login::kBackendKey, "1");
    WriteOption(login::kBridgeUrlKey, UnreachableBridgeUrl());
    TLoginForm& login = CreateLogin();
    login.Show();
    ASSERT_TRUE(login.Button3->Enabled());

    env.prompter.ExpectModal("MySQLConfigForm",
                             [](TForm& form) { kit::Click(kit::Find<TButton>(form, "Button2")); });
    kit::Click(*login.Button3);
    ASSERT_NE(nullptr, MySQLConfigForm);
    EXPECT_EQ(&login, MySQLConfigForm->Owner());
}

} // namespace
} // namespace windowstest
