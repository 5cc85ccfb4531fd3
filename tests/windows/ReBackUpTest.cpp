#include "windows/FakeBridge.h"
#include "windows/MainCommandsFixture.h"

#include <memory>
#include <optional>

namespace windowstest {
namespace {

// What the dialog showed right after a refused password.
struct Refusal {
    TColor editColor = clWindow;
    bool editFocused = false;
    bool okEnabled = false;
    std::string editText;
};

class ReBackUpTest : public MainCommandsFixture {
protected:
    // The dialog answered with `password` and OK; whatever the check says, Exit follows when
    // the dialog is still up. `boxes` are the boxes the check shows, in order.
    std::shared_ptr<Refusal> TryPassword(const std::string& password,
                                         const std::vector<std::string>& boxes = {}) {
        auto seen = std::make_shared<Refusal>();
        env.prompter.ExpectModal(NextConfirmationName(), [password, seen](TForm& form) {
            auto& edit = kit::Find<TEdit>(form, "Edit1");
            auto& ok = kit::Find<TButton>(form, "Button1");
            kit::Edit(edit, password);
            kit::Click(ok);
            *seen = {edit.Color(), edit.Focused(), ok.Enabled(), edit.Text()};
            if (form.ModalResult() == mrNone) {
                kit::Click(kit::Find<TButton>(form, "Button2"));
            }
        });
        for (const std::string& box : boxes) {
            env.prompter.ExpectBox(box);
        }
        return seen;
    }

    void RemoveAdministratorRow() { ReplaceAdministratorRows({}); }
};

class ReBackUpBackendTest : public ReBackUpTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (!UseBackend(GetParam())) {
            GTEST_SKIP() << "the bridge services are not running (scripts/test.sh)";
        }
    }
};

TEST_P(ReBackUpBackendTest, OnlyTheStoredPasswordOrWithoutARowTheDefaultOneConfirms) {
    struct Case {
        const char* name;
        std::optional<std::string> stored; // nothing: no Administrator row
        std::string typed;
        bool confirmed;
    };
    const Case cases[] = {
        {"no row, default password", std::nullopt, "604173", true},
        {"no row, other password", std::nullopt, "1234", false},
        {"stored password", "s3cret", "s3cret", true},
        {"default password against a stored one", "s3cret", "604173", false},
        {"empty edit", "s3cret", "", false},
        {"letter case counts", "s3cret", "S3cret", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            SetAdministratorPassword(*c.stored);
        } else {
            RemoveAdministratorRow();
        }
        const std::string dialogName = NextConfirmationName();
        const auto seen = c.confirmed
                              ? TryPassword(c.typed)
                              : TryPassword(c.typed, {"The administrator password is incorrect."});
        EXPECT_EQ(c.confirmed, ConfirmAsAdministrator(main));
        env.prompter.Verify();
        if (!c.confirmed) {
            const kit::ShownBox& box = env.prompter.LastBox();
            EXPECT_EQ("Error", box.caption);
            EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
            EXPECT_EQ(dialogName, box.ownerName);
            EXPECT_EQ(clRed, seen->editColor);
            EXPECT_TRUE(seen->editFocused);
            EXPECT_TRUE(seen->okEnabled);
            EXPECT_EQ(c.typed, seen->editText);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ReBackUpBackendTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

TEST_F(ReBackUpTest, TheDialogShowsTheRestoreTextsAndCallersRewriteTheirOwn) {
    env.prompter.ExpectModal(NextConfirmationName(), [](TForm& form) {
        EXPECT_EQ("Confirm restore", form.Caption());
        EXPECT_EQ(339, form.ClientWidth());
        EXPECT_EQ(227, form.ClientHeight());
        EXPECT_EQ("Please enter the administrator password:          ",
                  kit::Find<TLabel>(form, "label1").Caption());
        EXPECT_EQ("to restore the database.          ",
                  kit::Find<TLabel>(form, "Label3").Caption());
        EXPECT_EQ('*', kit::Find<TEdit>(form, "Edit1").PasswordChar());
        EXPECT_FALSE(kit::Find<TButton>(form, "Button3").Visible());
        kit::CloseWindow(form);
    });
    EXPECT_FALSE(ConfirmAsAdministrator(main));

    const ReBackUpTexts texts{"Confirm it", "two", "three", "four", "five"};
    env.prompter.ExpectModal(NextConfirmationName(), [](TForm& form) {
        EXPECT_EQ("Confirm it", form.Caption());
        EXPECT_EQ("Please enter the administrator password:          ",
                  kit::Find<TLabel>(form, "label1").Caption());
        EXPECT_EQ("five", kit::Find<TLabel>(form, "Label5").Caption());
        kit::Click(kit::Find<TButton>(form, "Button2"));
    });
    EXPECT_FALSE(ConfirmAsAdministrator(main, &texts));
    // Each confirmation is a dialog of its own, owned by the main window.
    EXPECT_EQ(main, ReBackUpForm->Owner());
}

TEST_F(ReBackUpTest, BlanksAreDroppedEnterConfirmsAndTheNextTryClearsTheRedEdit) {
    env.prompter.ExpectModal(NextConfirmationName(), [](TForm& form) {
        auto& edit = kit::Find<TEdit>(form, "Edit1");
        kit::Type(edit, "60 41 7\r");
        EXPECT_EQ("60417", edit.Text());
        EXPECT_EQ(clRed, edit.Color());
        kit::Type(edit, "3\r");
        EXPECT_EQ(clWindow, edit.Color());
        EXPECT_FALSE(kit::Find<TButton>(form, "Button1").Enabled()) << "stays off after a pass";
    });
    env.prompter.ExpectBox("The administrator password is incorrect.");
    EXPECT_TRUE(ConfirmAsAdministrator(main));
}

TEST_F(ReBackUpTest, BridgeFailuresLeaveTheDialogUpWithOkEnabled) {
    struct Case {
        const char* name;
        std::string reply; // empty: the request fails
        std::string box;
    };
    const Case cases[] = {
        {"unreachable", "", "Could not access network location."},
        {"not XML", FakeBridge::Ok("<rows"), "err:0301)"},
        {"empty password element", FakeBridge::Rows({{""}}),
         "The administrator password is incorrect."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBridge bridge([&c](const BridgeRequest&) { return c.reply; });
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = bridge.Url();
        const auto seen = TryPassword("604173", {c.box});
        EXPECT_FALSE(ConfirmAsAdministrator(main));
        env.prompter.Verify();
        EXPECT_TRUE(seen->okEnabled);
        ASSERT_EQ(1u, bridge.Requests().size());
        const BridgeRequest request = bridge.Requests()[0];
        EXPECT_EQ("2", request.action);
        EXPECT_EQ("ZDatabase_User", request.dbtable);
        EXPECT_EQ("SELECT `Password` FROM ZDatabase_User where User=\"" +
                      StrToHexStr("Administrator") + "\";",
                  request.sql);
    }
    EXPECT_EQ("Network error", env.prompter.Boxes()[0].caption);
}

} // namespace
} // namespace windowstest
