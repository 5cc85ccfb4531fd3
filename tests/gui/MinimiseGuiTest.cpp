// Minimising through the window manager: the main window hears the command and minimises the
// whole application; restoring one window brings the application back.

#include "GuiFixture.h"
#include "windows/MainWindowFixture.h"

namespace {

// The main window and the login window, both on the screen.
class MinimiseGuiTest : public windowstest::MainWindowFixtureOf<guitest::GuiTest> {
protected:
    void SetUp() override {
        LoginForm->Show();
        Pump();
        mainWindow = WidgetOf(*main);
        loginWindow = WidgetOf(*LoginForm);
        ASSERT_NE(nullptr, mainWindow);
        ASSERT_NE(nullptr, loginWindow);
    }

    QWidget* mainWindow = nullptr;
    QWidget* loginWindow = nullptr;
};

TEST_F(MinimiseGuiTest, MinimisingTheMainWindowMinimisesEveryWindowAndRestoringBringsThemBack) {
    mainWindow->showMinimized(); // as the window manager does for the user
    Pump();
    EXPECT_TRUE(Application->Minimized());
    EXPECT_TRUE(loginWindow->isMinimized());

    loginWindow->showNormal();
    Pump();
    EXPECT_FALSE(Application->Minimized());
    EXPECT_FALSE(mainWindow->isMinimized());
}

TEST_F(MinimiseGuiTest, MinimisingAnotherWindowLeavesTheApplicationAlone) {
    loginWindow->showMinimized();
    Pump();
    EXPECT_FALSE(Application->Minimized());
    EXPECT_FALSE(mainWindow->isMinimized());
}

} // namespace
