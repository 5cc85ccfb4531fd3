#include "kit/Environment.h"
#include "kit/Input.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "toolkit/Delay.h"
#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

class ErrorBoxTest : public kit::ToolkitTest {
protected:
    ErrorBoxTest() {
        Application->SetTitle("Quarndex Vantrel");
        Application->CreateForm(form);
        form->SetName("mainForm");
        button = new TButton(form);
        button->SetName("Button1");
        button->SetParent(form);
        form->Show();
    }

    TForm* form = nullptr;
    TButton* button = nullptr;
};

TEST_F(ErrorBoxTest, UncaughtErrorShowsTheDefaultBoxWithTheFullStopRule) {
    struct Case {
        const char* name;
        std::string message;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"letter", "Disk full", "Disk full."},
        {"digit", "I/O error 5", "I/O error 5."},
        {"full stop", "Done.", "Done."},
        {"closing parenthesis", "err:0301)", "err:0301)"},
        {"exclamation mark", "Stop!", "Stop!"},
        {"blank", "ends in a blank ", "ends in a blank "},
        {"slash sorts after the full stop", "a/", "a/."},
        {"empty", "", ""},
        {"double-byte character", platform::ProgramText("数据库"),
         platform::ProgramText("数据库") + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->OnClick = [&](TObject*) { throw EConvertError(c.message); };
        env.prompter.ExpectAnyBox();
        kit::Click(*button);
        const kit::ShownBox& box = env.prompter.LastBox();
        EXPECT_EQ(c.shown, box.text);
        EXPECT_EQ("Quarndex Vantrel", box.caption);
        EXPECT_EQ(toolkit::BoxKind::ErrorBox, box.kind);
        EXPECT_EQ(toolkit::BoxIcon::Stop, box.icon);
        EXPECT_EQ(toolkit::BoxButtons::Ok, box.buttons);
    }
}

TEST_F(ErrorBoxTest, ErrorEndsOnlyTheHandlerItLeft) {
    std::vector<std::string> steps;
    button->OnClick = [&](TObject*) {
        steps.push_back("before");
        throw Exception("Could not open database");
        steps.push_back("after");
    };
    Application->Post([&] { steps.push_back("next message"); });
    env.prompter.ExpectBox("Could not open database.");
    kit::Click(*button);
    DelayMs(0);
    EXPECT_EQ((std::vector<std::string>{"before", "next message"}), steps);
}

TEST_F(ErrorBoxTest, ErrorInAnEventRaisedByCodeReachesTheHandlerThatRaisedIt) {
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->OnChange = [](TObject*) { throw Exception("bad value"); };
    bool clickFinished = false;
    button->OnClick = [&](TObject*) {
        edit->SetText("x");
        clickFinished = true;
    };
    env.prompter.ExpectBox("bad value.");
    kit::Click(*button);
    EXPECT_FALSE(clickFinished);
    EXPECT_EQ(1u, env.prompter.Boxes().size());
}

TEST_F(ErrorBoxTest, ErrorInCreationHandlerIsShownAndCreationGoesOn) {
    struct Window : TForm {
        explicit Window(TComponent* owner) : TForm(owner) {
            OnCreate = [](TObject*) { throw Exception("no such table: ZDatabase_User"); };
            DoCreate();
            created = true;
        }
        bool created = false;
    };
    env.prompter.ExpectBox("no such table: ZDatabase_User.");
    Window window(nullptr);
    EXPECT_TRUE(window.created);
}

TEST(HeadlessPrompterTest, BoxWithoutAPrompterFailsLoudly) {
    toolkit::ApplicationScope scope;
    EXPECT_THROW(ShowMessage("Backup successful!"), toolkit::PrompterMissing);
}

TEST_F(ErrorBoxTest, UnexpectedBoxFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(ShowMessage("ErrCode:0404"), "unexpected box \"ErrCode:0404\"");
    EXPECT_NONFATAL_FAILURE(
        {
            env.prompter.ExpectBox("Password is wrong.");
            env.prompter.Verify();
        },
        "expected box never shown");
}

TEST_F(ErrorBoxTest, MessageBoxesRecordTextCaptionIconButtonsAndOwner) {
    env.prompter.ExpectBox("Confirm to delete the selected records?", IDYES);
    EXPECT_EQ(IDYES, MessageBox(form, "Confirm to delete the selected records?", "Confirm delete",
                                MB_YESNO | MB_ICONEXCLAMATION));
    const kit::ShownBox& question = env.prompter.LastBox();
    EXPECT_EQ("Confirm delete", question.caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, question.icon);
    EXPECT_EQ(toolkit::BoxButtons::YesNo, question.buttons);
    EXPECT_EQ("mainForm", question.ownerName);

    env.prompter.ExpectBox("Backup successful!");
    ShowMessage("Backup successful!");
    const kit::ShownBox& notice = env.prompter.LastBox();
    EXPECT_EQ(toolkit::BoxKind::PlainMessage, notice.kind);
    EXPECT_EQ("Quarndex Vantrel", notice.caption);
    EXPECT_EQ(toolkit::BoxIcon::None, notice.icon);
    EXPECT_EQ(nullptr, notice.owner);
}

} // namespace
