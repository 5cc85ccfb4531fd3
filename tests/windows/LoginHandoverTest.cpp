#include "kit/Input.h"
#include "windows/LoginFixture.h"

#include <fstream>

namespace windowstest {
namespace {

using LoginHandoverTest = LoginFixture;

TEST_F(LoginHandoverTest, AdministratorSeesEveryRegisterOfTheIndexTable) {
    AddRegister("reg_a", StrToHexStr("Letters in"));
    AddRegister("reg_a", StrToHexStr("Twice"));
    AddRegister("reg_c", StrToHexStr("Minutes"));
    TLoginForm& login = CreateLogin();
    LogIn(login, "Administrator", "604173");
    EXPECT_EQ(WithFixedItems({{"reg_a", "Letters in"}, {"reg_c", "Minutes"}}),
              RegisterMenu(*mainForm))
        << "a second item of the same name cannot be made";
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
    AddUser("dave", "pw");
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
