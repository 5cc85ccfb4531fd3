// A window global (`mainForm`, `UserCreaterForm` ...) never outlives its form: the form that
// was created through it sets it back to null when it is freed.

#include "editor/ShowImg.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "login/MySQLConfig.h"
#include "users/DelUser.h"
#include "users/ModyPsw.h"
#include "users/ReBackUp.h"
#include "users/UserCreater.h"
#include "users/UserManager.h"
#include "windows/MainCommandsFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace windowstest {
namespace {

class WindowGlobalsTest : public MainCommandsFixture {
protected:
    // The user dialogs list the registers of the index table when they open.
    WindowGlobalsTest() {
        if (!Sink().TableExists(store::kIndexTable)) {
            Sink().Exec(store::kIndexTable, store::CreateIndexTableSql(Sink().Dialect()));
        }
    }
};

struct GlobalCase {
    std::string name;
    // Makes the form the way the program does (or finds the one the fixture made so).
    std::function<TForm*()> create;
    std::function<const TForm*()> global;
};

TEST_F(WindowGlobalsTest, EachGlobalGoesBackToNullWhenItsFormIsFreed) {
    const std::vector<GlobalCase> cases = {
        {"ShowImgForm", [] { return Application->CreateForm<ShowImgForm>(); },
         [] { return ShowImgForm; }},
        {"MySQLConfigForm", [] { return Application->NewForm<MySQLConfigForm>(LoginForm); },
         [] { return MySQLConfigForm; }},
        {"UserManagerForm", [this] { return Application->NewForm<UserManagerForm>(main); },
         [] { return UserManagerForm; }},
        {"UserCreaterForm", [this] { return Application->NewForm<UserCreaterForm>(main); },
         [] { return UserCreaterForm; }},
        {"DelUserForm", [this] { return Application->NewForm<DelUserForm>(main); },
         [] { return DelUserForm; }},
        {"ModyPswForm", [this] { return Application->NewForm<ModyPswForm>(main); },
         [] { return ModyPswForm; }},
        {"ReBackUpForm", [this] { return Application->NewForm<ReBackUpForm>(main); },
         [] { return ReBackUpForm; }},
        // Made by the fixture through Application->CreateForm, as the program start does.
        {"dy96Form", [] { return dy96Form; }, [] { return dy96Form; }},
        {"LoginForm", [] { return LoginForm; }, [] { return LoginForm; }},
        {"mainForm", [] { return mainForm; }, [] { return mainForm; }},
        {"FormA", [] { return FormA; }, [] { return FormA; }},
    };
    for (const GlobalCase& form : cases) {
        SCOPED_TRACE(form.name);
        TForm* created = form.create();
        ASSERT_NE(nullptr, created);
        EXPECT_EQ(created, form.global());
        delete created;
        EXPECT_EQ(nullptr, form.global());
    }
}

TEST_F(WindowGlobalsTest, FreeingAnOlderFormLeavesTheGlobalNamingTheNewer) {
    TModyPswForm* older = Application->NewForm<ModyPswForm>(main);
    TModyPswForm* newer = Application->NewForm<ModyPswForm>(main);
    delete older;
    EXPECT_EQ(newer, ModyPswForm);
    delete newer;
    EXPECT_EQ(nullptr, ModyPswForm);
}

TEST_F(WindowGlobalsTest, DialogsOpenedFromTheToolsMenuGoWithTheMainWindow) {
    env.prompter.ExpectModal("UserManagerForm", [](TForm& manager) {
        kit::Click(kit::Find<TButton>(manager, "Button5"));
    });
    kit::Choose(*main->N5);
    env.prompter.Verify();
    ASSERT_NE(nullptr, UserManagerForm);

    delete main;
    main = nullptr;
    EXPECT_EQ(nullptr, UserManagerForm);
    EXPECT_EQ(nullptr, mainForm);
}

} // namespace
} // namespace windowstest
