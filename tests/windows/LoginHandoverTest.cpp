#include "kit/Input.h"
#include "windows/LoginFixture.h"

#include <fstream>

namespace windowstest {
namespace {

using LoginHandoverTest = LoginFixture;

struct MenuItemSeen {
    std::string name;
    std::string caption;
    friend bool operator==(const MenuItemSeen&, const MenuItemSeen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const MenuItemSeen& item) {
        return out << item.name << "/" << item.caption;
    }
};

std::vector<MenuItemSeen> RegisterMenu(const TmainForm& main) {
    std::vector<MenuItemSeen> items;
    const TMenuItem& root = *main.PopupMenu4->Items();
    for (int i = 0; i < root.Count(); ++i) {
        items.push_back({root.Items(i)->Name(), root.Items(i)->Caption()});
    }
    return items;
}

std::vector<MenuItemSeen> WithFixedItems(std::vector<MenuItemSeen> registers) {
    registers.insert(registers.end(),
                     {{"", "-"}, {"newPop", "New"}, {"editPop", "Modify"}, {"delPop", "Delete"}});
    return registers;
}

TEST_F(LoginHandoverTest, AdministratorWithTheDefaultPasswordReachesTheMainWindow) {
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
    EXPECT_EQ(WithFixedItems({}), RegisterMenu(main));
    EXPECT_EQ("Current user: Administrator / Database: Local SQLite",
              main.StatusBar1->Panels()->Items(1)->Text());
    EXPECT_EQ("Quarndex Vantrel", main.Caption());
    EXPECT_TRUE(main.Timer2->Enabled());
    EXPECT_EQ("", main.CurTable);
    EXPECT_TRUE(main.N5->Visible());
    EXPECT_FALSE(main.N16->Visible());
    EXPECT_TRUE(main.N9->Visible());
    EXPECT_TRUE(main.N10->Visible());
    EXPECT_FALSE(main.N21->Visible());
    EXPECT_FALSE(main.CheckBox4->Checked());
    EXPECT_EQ("20", main.Edit1->Text());
    EXPECT_FALSE(main.CheckBox1->Checked());
    EXPECT_EQ("30", main.Edit2->Text());
    EXPECT_EQ("Administrator", ReadOption(login::kLastUserKey));
    EXPECT_EQ("0", ReadOption(login::kBackendKey));

    TSQLiteDatabase db = SqliteOpenDatabase(DbPath());
    EXPECT_TRUE(SqliteTableExists(db, "ZDatabase_index"));
}

TEST_F(LoginHandoverTest, SavedListFiltersAreApplied) {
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

TEST_F(LoginHandoverTest, WrongPasswordTurnsTheBoxRedAndEnablesOkAgain) {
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

TEST_F(LoginHandoverTest, UserNamesAreComparedExactly) {
    for (const char* name : {"administrator", "ghost", "Administrator "}) {
        SCOPED_TRACE(name);
        TLoginForm& login = CreateLogin();
        env.prompter.ExpectBox("User does not exist.");
        LogIn(login, name, "604173");
        EXPECT_EQ("Error", env.prompter.LastBox().caption);
        EXPECT_TRUE(login.Button1->Enabled());
        EXPECT_EQ(std::vector<std::string>{StrToHexStr("Administrator")}, LocalStoredUsers());
        delete LoginForm;
    }
}

TEST_F(LoginHandoverTest, UserSeesTheRegistersOfTheRightsTableInItsOrder) {
    AddLocalUser("bob", "pw");
    AddLocalRegister("reg_a", StrToHexStr("Letters in"));
    AddLocalRegister("reg_b", StrToHexStr("Letters out"));
    GrantLocal("bob", {{"reg_b", StrToHexStr("Letters out")},
                       {"reg_bad", "6G"},
                       {"9reg", StrToHexStr("Bad name")},
                       {"reg_a", StrToHexStr("Letters in")}});
    TLoginForm& login = CreateLogin();
    LogIn(login, "bob", "pw");

    TmainForm& main = *mainForm;
    EXPECT_EQ(WithFixedItems({{"reg_b", "Letters out"}, {"reg_a", "Letters in"}}),
              RegisterMenu(main));
    EXPECT_FALSE(main.N5->Visible());
    EXPECT_TRUE(main.N16->Visible());
    EXPECT_EQ("Current user: bob / Database: Local SQLite",
              main.StatusBar1->Panels()->Items(1)->Text());
    EXPECT_EQ("bob", ReadOption(login::kLastUserKey));
}

TEST_F(LoginHandoverTest, AdministratorSeesEveryRegisterOfTheIndexTable) {
    AddLocalRegister("reg_a", StrToHexStr("Letters in"));
    AddLocalRegister("reg_a", StrToHexStr("Twice"));
    AddLocalRegister("reg_c", StrToHexStr("Minutes"));
    TLoginForm& login = CreateLogin();
    LogIn(login, "Administrator", "604173");
    EXPECT_EQ(WithFixedItems({{"reg_a", "Letters in"}, {"reg_c", "Minutes"}}),
              RegisterMenu(*mainForm))
        << "a second item of the same name cannot be made";
}

TEST_F(LoginHandoverTest, CommandLineLoginShowsTheMainWindowDuringStartup) {
    TLoginForm& login = CreateLogin({"Administrator", PasswordDigest("604173")});
    ASSERT_NE(StartupMain(), mainForm);
    EXPECT_TRUE(mainForm->Visible());
    EXPECT_FALSE(login.Visible());
    EXPECT_EQ(PasswordDigest("604173"), login.CurPswMd5);
}

TEST_F(LoginHandoverTest, LongThirdArgumentOpensThatRegisterInsteadOfTheLastOne) {
    const std::string argument21 = "letters_received_2024";
    const struct {
        const char* name;
        std::string argument;
        std::string opened;
        const char* title;
    } cases[] = {
        {"20 characters: the last register", argument21.substr(0, 20), "reg_last", "Last one"},
        {"21 characters: the argument", argument21, argument21, "Letters"},
    };
    AddLocalUser("Administrator", "604173");
    AddLocalRegisterWithField("reg_last", "Last one");
    AddLocalRegisterWithField(argument21, "Letters");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunLocal("UPDATE ZDatabase_User SET X=\"reg_last\";");
        CreateLogin({"Administrator", PasswordDigest("604173"), c.argument});
        ASSERT_NE(StartupMain(), mainForm);
        EXPECT_EQ(c.opened, mainForm->CurTable);
        EXPECT_EQ(c.title, mainForm->Label1->Caption());
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath());
        TSQLiteTable admin = SqliteQueryTable(db, "SELECT X FROM ZDatabase_User");
        EXPECT_EQ(c.opened, admin.FieldAsString(0)) << "recorded as the user's last register";
        delete LoginForm;
    }
}

TEST_F(LoginHandoverTest, CommandLineLoginWithWrongDigestLeavesTheLoginWindowReady) {
    env.prompter.ExpectBox("Password is wrong.");
    TLoginForm& login = CreateLogin({"Administrator", PasswordDigest("nope")});
    EXPECT_EQ(StartupMain(), mainForm);
    EXPECT_EQ(clRed, login.Edit1->Color());
    EXPECT_TRUE(login.Button1->Enabled());
    EXPECT_FALSE(login.Visible());
}

TEST_F(LoginHandoverTest, LocalDatabaseFailureKeepsOkDisabledButEnterStillTries) {
    TLoginForm& login = CreateLogin();
    login.Show();
    std::ofstream(DbPath(), std::ios::trunc) << std::string(4096, 'z');
    env.prompter.ExpectAnyBox();
    kit::Click(*login.Button1);
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_FALSE(login.Button1->Enabled());
    EXPECT_TRUE(login.Visible());

    env.prompter.ExpectAnyBox();
    kit::Type(*login.Edit1, "\r");
    EXPECT_EQ(2u, env.prompter.Boxes().size()) << "Enter in the password box tried again";
}

TEST_F(LoginHandoverTest, FailureAfterTheLoginWindowHidBringsItBack) {
    AddLocalUser("dave", "pw");
    TLoginForm& login = CreateLogin();
    env.prompter.ExpectAnyBox();
    LogIn(login, "dave", "pw");

    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, box.kind);
    EXPECT_NE(std::string::npos, box.text.find("no such table")) << box.text;
    EXPECT_TRUE(login.Visible()) << "a window of the program stays usable";
    EXPECT_TRUE(login.Button1->Enabled());
    EXPECT_FALSE(mainForm->Visible());
}

} // namespace
} // namespace windowstest
