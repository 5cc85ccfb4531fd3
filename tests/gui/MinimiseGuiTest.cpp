// Minimising through the window manager: the main window hears the command and minimises the
// whole application; restoring one window brings the application back.

#include "GuiFixture.h"
#include "windows/MainWindowFixture.h"

namespace {

using MinimiseGuiTest = windowstest::MainWindowFixtureOf<guitest::GuiTest>;

TEST_F(MinimiseGuiTest, MinimisingTheMainWindowMinimisesEveryWindowAndRestoringBringsThemBack) {
    LoginForm->Show();
    Pump();
    QWidget* mainWindow = WidgetOf(*main);
    QWidget* loginWindow = WidgetOf(*LoginForm);
    ASSERT_NE(nullptr, mainWindow);
    ASSERT_NE(nullptr, loginWindow);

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
    LoginForm->Show();
    Pump();
    QWidget* mainWindow = WidgetOf(*main);
    QWidget* loginWindow = WidgetOf(*LoginForm);
    ASSERT_NE(nullptr, loginWindow);

    loginWindow->showMinimized();
    Pump();
    EXPECT_FALSE(Application->Minimized());
    EXPECT_FALSE(mainWindow->isMinimized());
}

} // namespace
