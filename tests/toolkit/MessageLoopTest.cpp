#include "kit/Environment.h"
#include "toolkit/Delay.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

class MessageLoopTest : public kit::ToolkitTest {};

TEST_F(MessageLoopTest, RunShowsTheMainFormAndHandlesPostedMessagesInOrder) {
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    TForm* second = nullptr;
    Application->CreateForm(second);
    ASSERT_EQ(mainForm, Application->MainForm());

    std::vector<int> order;
    bool shownWhenRunning = false;
    Application->Post([&] {
        shownWhenRunning = mainForm->Visible();
        order.push_back(1);
    });
    Application->Post([&] {
        order.push_back(2);
        Application->Post([&] {
            order.push_back(3);
            Application->Terminate();
        });
    });
    Application->Run();

    EXPECT_TRUE(shownWhenRunning);
    EXPECT_FALSE(second->Visible());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), order);
}

TEST_F(MessageLoopTest, MessagePostedFromAnotherThreadWakesTheLoopAndRunsOnTheWindowThread) {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool received = false;
    std::thread worker([&] {
        Application->Post([&] {
            ranOn = std::this_thread::get_id();
            received = true;
        });
    });
    Application->RunUntil([&] { return received; });
    worker.join();
    EXPECT_EQ(windowThread, ranOn);
    EXPECT_EQ(0, env.clock.TickMs()) << "waiting for a thread moves no simulated time";
}

TEST_F(MessageLoopTest, DelayZeroRunsWaitingMessagesOnceWithoutMovingTime) {
    std::vector<std::string> ran;
    Application->Post([&] { ran.push_back("first"); });
    Application->Post([&] {
        ran.push_back("second");
        Application->Post([&] { ran.push_back("posted meanwhile"); });
    });
    DelayMs(0);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), ran);
    EXPECT_EQ(0, env.clock.TickMs());
    DelayMs(0);
    EXPECT_EQ(3u, ran.size());
}

TEST_F(MessageLoopTest, DelayRunsTimersFallingDueAndEndsOnItsDeadline) {
    TTimer timer(nullptr);
    timer.SetInterval(50);
    std::vector<std::int64_t> ticks;
    timer.OnTimer = [&](TObject*) { ticks.push_back(env.clock.TickMs()); };
    DelayMs(200);
    EXPECT_EQ((std::vector<std::int64_t>{50, 100, 150, 200}), ticks);
    EXPECT_EQ(200, env.clock.TickMs());
}

TEST_F(MessageLoopTest, TenMillisecondTimerThatStopsItselfAfter501TicksRunsInSimulatedTime) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    auto* timer = new TTimer(form);
    timer->SetInterval(10);
    int ticks = 0;
    timer->OnTimer = [&](TObject* sender) {
        ++ticks;
        if (ticks > 500) {
            static_cast<TTimer*>(sender)->SetEnabled(false);
        }
    };
    Application->RunUntil([&] { return !timer->Enabled(); });
    EXPECT_EQ(501, ticks);
    EXPECT_EQ(5010, env.clock.TickMs());
}

TEST_F(MessageLoopTest, TimerDoesNotTickAgainWhileItsHandlerLetsMessagesRun) {
    TTimer timer(nullptr);
    timer.SetInterval(1);
    int depth = 0;
    int deepest = 0;
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        ++depth;
        deepest = std::max(deepest, depth);
        DelayMs(100);
        --depth;
    };
    DelayMs(250);
    EXPECT_EQ(1, deepest);
    EXPECT_GE(ticks, 2);
}

TEST_F(MessageLoopTest, TimerFreedByItsOwnHandlerStopsCleanly) {
    auto* form = new TForm(nullptr);
    auto* timer = new TTimer(form);
    timer->SetInterval(1);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        delete form;
    };
    DelayMs(10);
    EXPECT_EQ(1, ticks);
}

TEST_F(MessageLoopTest, ReleaseFreesTheFormOnceTheHandlerHasEnded) {
    auto* form = new TForm(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->Release();
    EXPECT_FALSE(destroyed);
    DelayMs(0);
    EXPECT_TRUE(destroyed);

    // Freed by other means before the loop came round: the release does nothing.
    auto* other = new TForm(nullptr);
    other->Release();
    delete other;
    DelayMs(0);
}

TEST_F(MessageLoopTest, ExitProcessEndsTheHandlerWithItsCode) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    bool afterExit = false;
    form->OnShow = [&](TObject*) {
        ExitProcess(0);
        afterExit = true;
    };
    env.exits.Expect(0, [&] { form->Show(); });
    EXPECT_FALSE(afterExit);
    EXPECT_EQ(std::vector<int>{0}, env.exits.Codes());
}

} // namespace
