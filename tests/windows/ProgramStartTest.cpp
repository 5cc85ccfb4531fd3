#include "components/HttpGet.h"
#include "components/HttpGetWorkers.h"
#include "kit/CaptureServer.h"
#include "kit/Files.h"
#include "platform/InstanceLock.h"
#include "windows/ProgramStartFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

using ProgramStartTest = windowstest::ProgramStartFixture;

TEST_F(ProgramStartTest, CreatesTheSixWindowsInOrderAndHandsOverToTheLoginWindow) {
    struct State {
        std::int64_t tick;
        bool recordWindowShown;
        bool loginShown;
    };
    std::vector<State> states;
    const int code = RunStart(1000, [&] {
        const State now{env.clock.TickMs(), FormA->Visible(), LoginForm->Visible()};
        if (states.empty() || states.back().recordWindowShown != now.recordWindowShown ||
            states.back().loginShown != now.loginShown) {
            states.push_back(now);
        }
    });

    EXPECT_EQ(0, code);
    ASSERT_NE(nullptr, FormA);
    ASSERT_NE(nullptr, mainForm);
    ASSERT_NE(nullptr, dy96Form);
    ASSERT_NE(nullptr, ShowImgForm);
    ASSERT_NE(nullptr, LoginForm);
    ASSERT_NE(nullptr, MySQLConfigForm);
    const std::vector<TForm*> expected{FormA,       mainForm,  dy96Form,
                                       ShowImgForm, LoginForm, MySQLConfigForm};
    EXPECT_EQ(expected, Screen()->FormList());
    EXPECT_EQ(FormA, Application->MainForm());
    EXPECT_EQ("Quarndex Vantrel", Application->Title());
    EXPECT_EQ(dy96Form->MDIFrame(), FormA);
    EXPECT_TRUE(dy96Form->Visible());
    EXPECT_FALSE(mainForm->Visible()) << "the start-up main window is never shown";
    EXPECT_TRUE(FormA->AlphaBlend());
    EXPECT_EQ(0, FormA->AlphaBlendValue());

    // The loop shows the transparent record window; its start tick hides it and shows the
    // login window, and nothing changes after that.
    ASSERT_EQ(2u, states.size());
    EXPECT_TRUE(states[0].recordWindowShown);
    EXPECT_FALSE(states[0].loginShown);
    EXPECT_FALSE(states[1].recordWindowShown);
    EXPECT_TRUE(states[1].loginShown);
    EXPECT_GE(states[0].tick, 200) << "the windows come after the 200 ms wait";
    EXPECT_LE(states[1].tick, states[0].tick + 2);
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

TEST_F(ProgramStartTest, TheProgramsEndStopsTheDownloadsStillRunning) {
    // Only the stop can end this transfer soon: its server sends part of the file, then waits.
    kit::HttpTimeoutsGuard patient({std::chrono::seconds(30), std::chrono::seconds(30), 1});
    kit::CaptureServer stalled("HTTP/1.1 200 OK\r\nLast-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\n"
                               "Content-Length: 100000\r\n\r\n" +
                               std::string(1000, 'x'));
    stalled.KeepConnectionsOpen();
    kit::TempFolder folder;
    // As the record window makes them: one component per download, its end awaited by nobody.
    THTTPGet get(nullptr);
    get.URL = stalled.Url("/a.bin");
    get.FileName = folder / "a.bin";
    EXPECT_EQ(0, RunStart(300, {}, [&] { get.GetFile(); }));
    EXPECT_TRUE(components::WaitForDownloadWorkers(std::chrono::milliseconds(0)))
        << "a download runs on past the program's end";
}

TEST_F(ProgramStartTest, SecondCopyShowsTheNoticeAndEndsWithoutAnyWindow) {
    const platform::InstanceLock running(login::kInstanceLockName);
    ASSERT_EQ(platform::InstanceLock::State::Acquired, running.Result());

    env.prompter.ExpectBox("The program is running.", IDOK);
    env.exits.Expect(0, [] { ProgramMain(); });

    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ("Warn", box.caption);
    EXPECT_EQ(toolkit::BoxIcon::None, box.icon);
    EXPECT_EQ(toolkit::BoxButtons::Ok, box.buttons);
    EXPECT_EQ(nullptr, box.owner);
    EXPECT_EQ(0, Screen()->FormCount());
    EXPECT_EQ(nullptr, FormA);
    EXPECT_EQ(nullptr, LoginForm);
    EXPECT_NE("Quarndex Vantrel", Application->Title());
    EXPECT_GE(env.clock.TickMs(), 200) << "the single-instance check comes after the wait";
    EXPECT_FALSE(std::filesystem::exists(DbPath())) << "no database touched";
}

TEST_F(ProgramStartTest, TheLockIsFreeAgainOnceItsHolderHasGone) {
    {
        const platform::InstanceLock first(login::kInstanceLockName);
        ASSERT_EQ(platform::InstanceLock::State::Acquired, first.Result());
        const platform::InstanceLock second(login::kInstanceLockName);
        EXPECT_EQ(platform::InstanceLock::State::HeldElsewhere, second.Result());
    }
    const platform::InstanceLock again(login::kInstanceLockName);
    EXPECT_EQ(platform::InstanceLock::State::Acquired, again.Result());
    EXPECT_EQ((Root() / "run" / "Quarndex.lock").string(),
              platform::InstanceLock::PathOf(login::kInstanceLockName));
}

TEST_F(ProgramStartTest, ALockFileThatCannotBeMadeLetsTheStartGoOn) {
    UseRuntimeDir((Root() / "no such folder").string());
    EXPECT_EQ(platform::InstanceLock::State::Unavailable,
              platform::InstanceLock(login::kInstanceLockName).Result());

    EXPECT_EQ(0, RunStart(300));
    EXPECT_NE(nullptr, MySQLConfigForm);
    EXPECT_TRUE(LoginForm->Visible());
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

TEST_F(ProgramStartTest, AFailedWindowCreationIsReportedAndTheStartGoesOn) {
    // A folder where the database file should be: the login start-up cannot open it.
    std::filesystem::create_directories(std::filesystem::path(DbPath()) / "blocked");
    env.prompter.ExpectAnyBox(IDOK);

    EXPECT_EQ(0, RunStart(300));

    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, box.kind);
    EXPECT_EQ("Quarndex Vantrel", box.caption);
    EXPECT_EQ(toolkit::BoxIcon::Stop, box.icon);
    EXPECT_NE(nullptr, MySQLConfigForm) << "the window after the failed one is still made";
    EXPECT_EQ(6, Screen()->FormCount());
}

} // namespace
