#include "toolkit/Form.h"

#include "kit/Environment.h"
#include "kit/Input.h"
#include "toolkit/Delay.h"
#include "toolkit/Placement.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"
#include "toolkit/WaitWindow.h"

#include <gtest/gtest.h>

namespace {

// A small dialog as the windows build them: an edit, OK (mrOk) and Exit.
struct Dialog : TForm {
    explicit Dialog(TComponent* owner) : TForm(owner) {
        SetName("TestDialog");
        edit = new TEdit(this);
        edit->SetName("Edit1");
        edit->SetParent(this);
        ok = new TButton(this);
        ok->SetName("Button1");
        ok->SetParent(this);
        ok->SetDefault(true);
        exit = new TButton(this);
        exit->SetName("Button2");
        exit->SetParent(this);
        exit->OnClick = [this](TObject*) { Close(); };
    }
    TEdit* edit;
    TButton* ok;
    TButton* exit;
};

// A dialog built as the windows build theirs: labels placed while the form loads, their
// properties set after placing them.
struct PlacedDialog : TForm {
    explicit PlacedDialog(TComponent* owner) : TForm(owner) {
        fixed = toolkit::Place<TLabel>(this, this, "Label3", 72, 104, 241, 13);
        fixed->SetAutoSize(false);
        fixed->SetCaption("Password:      ");
        sized = toolkit::Place<TLabel>(this, this, "Label1", 72, 28, 90, 13);
        sized->SetCaption("User:  ");
        sizedWhileLoading = sized->BoundsRect();
        OnCreate = [this](TObject*) { sizedOnCreate = sized->BoundsRect(); };
        DoCreate();
    }
    TLabel* fixed;
    TLabel* sized;
    TRect sizedWhileLoading;
    TRect sizedOnCreate;
};

// A form whose creation handler reaches it through its global reference, and which makes a
// form of its own while it is built.
struct SelfReaching;
SelfReaching* selfReaching = nullptr;
struct SelfReaching : TForm {
    explicit SelfReaching(TComponent* owner) : TForm(owner) {
        inner = new TForm(this);
        inner->DoCreate();
        OnCreate = [this](TObject*) { reachedOnCreate = selfReaching; };
        DoCreate();
    }
    TForm* inner;
    SelfReaching* reachedOnCreate = nullptr;
};

class FormTest : public kit::ToolkitTest {
protected:
    FormTest() {
        Application->CreateForm(mainForm);
        mainForm->SetName("mainForm");
        button = new TButton(mainForm);
        button->SetName("newbtn");
        button->SetParent(mainForm);
        mainForm->Show();
    }

    TForm* mainForm = nullptr;
    TButton* button = nullptr;
};

TEST_F(FormTest, ModalResultComesFromTheButtonTheUserPressedInsideTheForm) {
    Dialog dialog(mainForm);
    dialog.ok->OnClick = [&](TObject*) {
        if (dialog.edit->Text() == "604173") {
            dialog.SetModalResult(mrOk);
        }
    };
    bool mainDisabledMeanwhile = false;
    env.prompter.ExpectModal("TestDialog", [&](TForm& form) {
        mainDisabledMeanwhile = !mainForm->Enabled() && !button->CanTakeInput();
        kit::Type(kit::Find<TEdit>(form, "Edit1"), "604173");
        kit::Click(kit::Find<TButton>(form, "button1"));
    });
    EXPECT_EQ(mrOk, dialog.ShowModal());
    EXPECT_TRUE(mainDisabledMeanwhile);
    EXPECT_TRUE(mainForm->Enabled());
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(FormTest, ModalFormEndsWithCancelWhenClosedOrHiddenAndNotWhenCloseIsRefused) {
    struct Case {
        const char* name;
        std::function<void(Dialog&)> act;
        TModalResult expected;
    };
    const std::vector<Case> cases = {
        {"Exit button closes", [](Dialog& d) { kit::Click(*d.exit); }, mrCancel},
        {"close box", [](Dialog& d) { kit::CloseWindow(d); }, mrCancel},
        {"hidden by a handler", [](Dialog& d) { d.Hide(); }, mrCancel},
        {"button with a modal result",
         [](Dialog& d) {
             d.ok->SetModalResult(mrYes);
             kit::Click(*d.ok);
         },
         mrYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog(mainForm);
        env.prompter.ExpectModal("TestDialog", [&](TForm&) { c.act(dialog); });
        EXPECT_EQ(c.expected, dialog.ShowModal());
    }

    // The close query says no once: the form stays until the second press.
    Dialog dialog(mainForm);
    int asked = 0;
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    auto* timer = new TTimer(&dialog);
    timer->SetInterval(100);
    timer->OnTimer = [&](TObject*) { dialog.SetModalResult(mrOk); };
    env.prompter.ExpectModal("TestDialog", [&](TForm&) { dialog.SetModalResult(mrOk); });
    EXPECT_EQ(mrOk, dialog.ShowModal());
    EXPECT_EQ(2, asked);
    EXPECT_EQ(100, env.clock.TickMs());
}

TEST_F(FormTest, ShowingAVisibleFormModalIsRefused) {
    Dialog dialog(mainForm);
    dialog.Show();
    EXPECT_THROW(dialog.ShowModal(), EInvalidOperation);
}

TEST_F(FormTest, CloseHidesAFormAndClosingTheMainFormEndsTheLoop) {
    Dialog dialog(mainForm);
    dialog.Show();
    TCloseAction given = caNone;
    dialog.OnClose = [&](TObject*, TCloseAction& action) { given = action; };
    kit::CloseWindow(dialog);
    EXPECT_EQ(caHide, given);
    EXPECT_FALSE(dialog.Visible());

    mainForm->OnClose = [](TObject*, TCloseAction& action) { action = caNone; };
    mainForm->Close();
    EXPECT_FALSE(Application->Terminated());
    mainForm->OnClose = nullptr;
    mainForm->Close();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormTest, PositionCentresOnTheDesktopOrTheMainForm) {
    Screen()->SetDesktop(1280, 1024, {0, 0, 1280, 984});
    mainForm->SetBounds(100, 50, 600, 400);
    Dialog onDesktop(mainForm);
    onDesktop.SetBounds(0, 0, 300, 80);
    onDesktop.SetPosition(poDesktopCenter);
    onDesktop.Show();
    EXPECT_EQ((TRect{490, 472, 790, 552}), onDesktop.BoundsRect());

    Dialog onMain(mainForm);
    onMain.SetBounds(0, 0, 200, 100);
    onMain.SetPosition(poMainFormCenter);
    onMain.Show();
    EXPECT_EQ((TRect{300, 200, 500, 300}), onMain.BoundsRect());
}

TEST_F(FormTest, WaitWindowShowsOnTopLetsMessagesRunAndIsFreedAtTheEndOfItsScope) {
    const int formsBefore = Screen()->FormCount();
    bool queuedClickRan = false;
    Application->Post([&] { queuedClickRan = true; });
    {
        toolkit::WaitWindow wait("Saving data, please wait......            ");
        TForm& form = wait.Form();
        EXPECT_TRUE(queuedClickRan);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(fsStayOnTop, form.FormStyle());
        EXPECT_EQ(bsSizeToolWin, form.BorderStyle());
        EXPECT_EQ("", form.Caption());
        EXPECT_EQ((TRect{810, 500, 1110, 580}), form.BoundsRect());
        EXPECT_EQ("Saving data, please wait......            ", wait.Label().Caption());
        EXPECT_EQ(30, wait.Label().Left());
        EXPECT_EQ((form.ClientHeight() - 13) / 2, wait.Label().Top());
        EXPECT_EQ(formsBefore + 1, Screen()->FormCount());
    }
    EXPECT_EQ(formsBefore, Screen()->FormCount());

    toolkit::WaitWindow export_("Exporting data, please wait......            ",
                                toolkit::WaitWindow::Placement::Normal);
    EXPECT_EQ(fsNormal, export_.Form().FormStyle());
}

TEST_F(FormTest, AlignedPanelsShareTheClientAreaAndFollowResizes) {
    mainForm->SetBorderStyle(bsNone);
    mainForm->SetBounds(0, 0, 1000, 700);
    auto makePanel = [&](TAlign align, int height) {
        auto* panel = new TPanel(mainForm);
        panel->SetHeight(height);
        panel->SetParent(mainForm);
        panel->SetAlign(align);
        return panel;
    };
    TPanel* top = makePanel(alTop, 113);
    TPanel* bottom = makePanel(alBottom, 83);
    TPanel* client = makePanel(alClient, 10);
    EXPECT_EQ((TRect{0, 0, 1000, 113}), top->BoundsRect());
    EXPECT_EQ((TRect{0, 617, 1000, 700}), bottom->BoundsRect());
    EXPECT_EQ((TRect{0, 113, 1000, 617}), client->BoundsRect());

    int resized = 0;
    mainForm->OnResize = [&](TObject*) { ++resized; };
    mainForm->UserResized(800, 600);
    EXPECT_EQ(1, resized);
    EXPECT_EQ((TRect{0, 517, 800, 600}), bottom->BoundsRect());
    EXPECT_EQ((TRect{0, 113, 800, 517}), client->BoundsRect());
}

TEST_F(FormTest, PlacedLabelsSettleWhenTheFormIsCreated) {
    PlacedDialog dialog(mainForm);
    // Parented with an empty caption, a label that sized itself at once would have shrunk.
    EXPECT_EQ((TRect{72, 104, 313, 117}), dialog.fixed->BoundsRect());
    EXPECT_EQ((TRect{72, 28, 162, 41}), dialog.sizedWhileLoading);
    const TRect userCaption{72, 28, 72 + 7 * 6, 28 + 13};
    EXPECT_EQ(userCaption, dialog.sizedOnCreate) << "settled before the creation handler";
    EXPECT_EQ(userCaption, dialog.sized->BoundsRect());

    // Placed on a form that is made already, a label sizes itself at once.
    auto* late = toolkit::Place<TLabel>(&dialog, &dialog, "Label9", 8, 8, 100, 13);
    late->SetCaption("abc");
    EXPECT_EQ(18, late->Width());
}

TEST_F(FormTest, CreateFormSetsTheReferenceBeforeTheCreationHandlerRuns) {
    Application->CreateForm(selfReaching);
    ASSERT_NE(nullptr, selfReaching);
    EXPECT_EQ(selfReaching, selfReaching->reachedOnCreate);
    EXPECT_NE(static_cast<TForm*>(selfReaching->reachedOnCreate), selfReaching->inner);

    // A form made outside CreateForm leaves the reference alone.
    SelfReaching* first = selfReaching;
    SelfReaching other(mainForm);
    EXPECT_EQ(first, other.reachedOnCreate);
    EXPECT_EQ(first, selfReaching);
}

TEST_F(FormTest, ScrollingMovesTheChildrenAndStopsAtTheEnd) {
    mainForm->SetBorderStyle(bsNone);
    mainForm->SetBounds(0, 0, 300, 200);
    auto* low = new TLabel(mainForm);
    low->SetParent(mainForm);
    low->SetAutoSize(false);
    low->SetBounds(10, 450, 50, 13);
    mainForm->SetVertScrollPos(1000);
    EXPECT_EQ(263, mainForm->VertScrollPos());
    EXPECT_EQ(187, low->Top());
    mainForm->SetVertScrollPos(-5);
    EXPECT_EQ(450, low->Top());
}

TEST_F(FormTest, FocusMovesBetweenControlsAndRefusesHiddenOnes) {
    Dialog dialog(mainForm);
    dialog.Show();
    std::vector<std::string> events;
    dialog.edit->OnEnter = [&](TObject*) { events.push_back("enter edit"); };
    dialog.edit->OnExit = [&](TObject*) { events.push_back("exit edit"); };
    dialog.edit->SetFocus();
    dialog.ok->SetFocus();
    EXPECT_TRUE(dialog.ok->Focused());
    EXPECT_EQ((std::vector<std::string>{"enter edit", "exit edit"}), events);
    dialog.edit->Hide();
    EXPECT_THROW(dialog.edit->SetFocus(), EInvalidOperation);
}

} // namespace
