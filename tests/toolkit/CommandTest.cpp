// A command runs alone: input queued while a handler waits (DelayMs, a box, a modal form) never
// runs inside it, while timers and posted results still do and what the command opens itself
// takes input.

#include "kit/Environment.h"
#include "kit/Input.h"
#include "toolkit/Delay.h"
#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"

#include <gtest/gtest.h>

namespace {

class CommandTest : public kit::ToolkitTest {
protected:
    void SetUp() override {
        Application->CreateForm(form);
        save = new TButton(form);
        save->SetParent(form);
        other = new TButton(form);
        other->SetParent(form);
        edit = new TEdit(form);
        edit->SetParent(form);
        other->OnClick = [this](TObject*) { log.push_back("other"); };
        form->Show();
    }

    // Queues input as the desktop does: it reaches the control when the loop next turns.
    void QueueInput(std::function<bool()> input) {
        Application->Post(
            [this, input = std::move(input)] { log.push_back(input() ? "taken" : "dropped"); });
    }

    TForm* form = nullptr;
    TButton* save = nullptr;
    TButton* other = nullptr;
    TEdit* edit = nullptr;
    std::vector<std::string> log;
};

TEST_F(CommandTest, InputQueuedDuringAWaitIsDroppedWhileTimersAndPostedResultsRun) {
    TForm* second = nullptr;
    Application->CreateForm(second);
    second->Show();
    TTimer timer(form);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        timer.SetEnabled(false);
        log.push_back("tick");
    };
    save->OnClick = [&](TObject*) {
        log.push_back("save begins");
        timer.SetEnabled(true);
        QueueInput([&] { return other->UserClick(); });
        QueueInput([&] {
            char key = 'x';
            return edit->UserKeyPress(key);
        });
        QueueInput([&] { return edit->UserSetText("typed"); });
        QueueInput([&] { return second->UserClose(); });
        Application->Post([&] { log.push_back("posted result"); });
        DelayMs(10);
        log.push_back("save ends");
    };

    kit::Click(*save);

    EXPECT_EQ((std::vector<std::string>{"save begins", "dropped", "dropped", "dropped", "dropped",
                                        "posted result", "tick", "save ends"}),
              log);
    EXPECT_EQ("", edit->Text());
    EXPECT_TRUE(second->Visible()) << "the close request was dropped";
    EXPECT_FALSE(Application->Commands().Running());

    // Once the command is over, input runs again.
    log.clear();
    kit::Click(*other);
    kit::CloseWindow(*second);
    EXPECT_EQ((std::vector<std::string>{"other"}), log);
    EXPECT_FALSE(second->Visible());
}

TEST_F(CommandTest, ATimerHandlerThatWaitsRunsAloneToo) {
    TTimer timer(form);
    timer.SetInterval(1);
    timer.OnTimer = [&](TObject*) {
        timer.SetEnabled(false);
        QueueInput([&] { return other->UserClick(); });
        DelayMs(100);
        log.push_back("output done");
    };
    timer.SetEnabled(true);
    DelayMs(200);
    EXPECT_EQ((std::vector<std::string>{"dropped", "output done"}), log);
}

TEST_F(CommandTest, WhatTheCommandOpensTakesInputAndTheBusyStateFollowsIt) {
    std::vector<bool> busy;
    save->OnClick = [&](TObject*) {
        busy.push_back(Application->Commands().Busy());
        // A box of the command: not busy while the user answers it.
        env.prompter.ExpectBox("Sure?", IDYES);
        MessageBox(form, "Sure?", "Question", MB_YESNO);
        busy.push_back(Application->Commands().Busy());

        TForm* dialog = new TForm(form);
        dialog->SetName("Dialog");
        auto* ok = new TButton(dialog);
        ok->SetParent(dialog);
        ok->SetModalResult(mrOk);
        env.prompter.ExpectModal("Dialog", [&](TForm&) {
            busy.push_back(Application->Commands().Busy());
            EXPECT_FALSE(other->CanTakeInput()) << "the window behind the dialog";
            ok->OnClick = [&](TObject*) {
                // The dialog's own command: the dialog does not take input while it runs.
                busy.push_back(Application->Commands().Busy());
                EXPECT_FALSE(ok->CanTakeInput());
            };
            kit::Click(*ok);
        });
        log.push_back(dialog->ShowModal() == mrOk ? "dialog OK" : "dialog cancelled");
        delete dialog;
    };
    EXPECT_FALSE(Application->Commands().Busy());
    kit::Click(*save);
    EXPECT_EQ((std::vector<std::string>{"dialog OK"}), log);
    EXPECT_EQ((std::vector<bool>{true, true, false, true}), busy);
    EXPECT_FALSE(Application->Commands().Busy());
}

} // namespace
