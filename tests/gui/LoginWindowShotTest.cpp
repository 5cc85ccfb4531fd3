// The real program start on the offscreen screen: after the start tick the login window is the
// one window on the screen. Its picture is kept as a test artifact.

#include "GuiFixture.h"
#include "windows/ProgramStartFixture.h"

#include <QImage>

namespace {

using LoginWindowShotTest = windowstest::ProgramStartFixtureOf<guitest::GuiTest>;

QWidget* WindowOf(const TControl& control) {
    const auto* peer = toolkit::qt::WidgetPeer::Of(&control);
    return peer != nullptr ? peer->Widget() : nullptr;
}

TEST_F(LoginWindowShotTest, TheStartShowsOnlyTheLoginWindow) {
    QImage shot;
    std::vector<QString> shownTitles;
    const int code = RunStart(500, {}, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                shownTitles.push_back(window->windowTitle());
            }
        }
        if (QWidget* login = WindowOf(*LoginForm)) {
            shot = login->grab().toImage();
        }
    });

    EXPECT_EQ(0, code);
    ASSERT_NE(nullptr, LoginForm);
    QWidget* login = WindowOf(*LoginForm);
    ASSERT_NE(nullptr, login);
    EXPECT_EQ(std::vector<QString>{login->windowTitle()}, shownTitles);
    EXPECT_EQ(LoginForm->ClientWidth(), login->width());
    EXPECT_EQ(LoginForm->ClientHeight(), login->height());
    EXPECT_NE(nullptr, WindowOf(*FormA)) << "the record window has its window, hidden";
    EXPECT_FALSE(WindowOf(*FormA)->isVisible());
    EXPECT_EQ(nullptr, WindowOf(*mainForm)) << "the start-up main window is never shown";

    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(login->size(), shot.size());
    SaveArtifact(shot, QStringLiteral("login-window.png"));
}

} // namespace
