#include "bridge/BridgeServices.h"
#include "kit/Input.h"
#include "kit/ProgramStarts.h"
#include "platform/Shell.h"
#include "windows/FakeBridge.h"
#include "windows/LoginFixture.h"

namespace windowstest {
namespace {

class MySQLConfigTest : public LoginFixture {
protected:
    TMySQLConfigForm& ShowDialog() {
        TLoginForm& login = CreateLogin();
        Application->NewForm<MySQLConfigForm>(&login);
        MySQLConfigForm->Show();
        return *MySQLConfigForm;
    }
    // The box the dialog showed last, checked for its look.
    void ExpectWarning(const std::string& text, const std::string& caption) {
        const kit::ShownBox& box = env.prompter.LastBox();
        EXPECT_EQ(text, box.text);
        EXPECT_EQ(caption, box.caption);
        EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
        EXPECT_EQ(MySQLConfigForm, box.owner);
    }
};

TEST_F(MySQLConfigTest, ShowingReadsOptionIniEveryTime) {
    TMySQLConfigForm& dialog = ShowDialog();
    EXPECT_EQ("localhost", dialog.HostEdit->Text());
    EXPECT_EQ("root", dialog.UserEdit->Text());
    EXPECT_EQ("", dialog.PasswordEdit->Text());
    EXPECT_EQ("ZEPDatabase", dialog.DatabaseEdit->Text());
    EXPECT_EQ("http://127.0.0.1/dosql.php", dialog.phpedit->Text());
    EXPECT_EQ("Server settings", dialog.Caption());
    EXPECT_EQ(375, dialog.ClientWidth());
    EXPECT_EQ(138, dialog.ClientHeight());
    EXPECT_FALSE(dialog.HostEdit->Visible());
    EXPECT_EQ('*', dialog.PasswordEdit->PasswordChar());

    dialog.Hide();
    WriteOption(login::kServerHostKey, "db.example");
    WriteOption(login::kServerPasswordKey, "pw");
    WriteOption(login::kServerDatabaseKey, "Registry");
    WriteOption(login::kBridgeUrlKey, "http://bridge.example/q.php");
    dialog.Show();
    EXPECT_EQ("db.example", dialog.HostEdit->Text());
    EXPECT_EQ("pw", dialog.PasswordEdit->Text());
    EXPECT_EQ("Registry", dialog.DatabaseEdit->Text());
    EXPECT_EQ("http://bridge.example/q.php", dialog.phpedit->Text());
}

struct TestCase {
    const char* name;
    std::string reply; // empty: the address is unreachable
    const char* text;
    const char* caption;
};

TEST_F(MySQLConfigTest, TestAnswersEachReplyAndEnablesTheButtonAgain) {
    const TestCase cases[] = {
        {"ookk", FakeBridge::Ok("ookk"), "Connection succeeded!", "Connection OK"},
        {"capitals", FakeBridge::Ok("OOKK"),
         "Please check your network and settings and then try again.", "Connection error"},
        {"line break after", FakeBridge::Ok("ookk\r\n"),
         "Please check your network and settings and then try again.", "Connection error"},
        {"blank after", FakeBridge::Ok("ookk "),
         "Please check your network and settings and then try again.", "Connection error"},
        {"not UTF-8", FakeBridge::Ok("ookk\xff"),
         "Please check your network and settings and then try again.", "Connection error"},
        {"status 500", FakeBridge::Status(500), "Could not access network location.",
         "Network error"},
        {"redirect", FakeBridge::Status(302), "Could not access network location.",
         "Network error"},
    };
    TMySQLConfigForm& dialog = ShowDialog();
    for (const TestCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBridge bridge([&](const BridgeRequest&) { return c.reply; });
        dialog.phpedit->SetText(bridge.Url());
        env.prompter.ExpectBox(c.text);
        kit::Click(*dialog.LoginButton);
        ExpectWarning(c.text, c.caption);
        EXPECT_TRUE(dialog.LoginButton->Enabled());
        ASSERT_EQ(1u, bridge.Requests().size());
        EXPECT_EQ("9", bridge.Requests()[0].action);
        EXPECT_EQ("", bridge.Requests()[0].dbtable);
        EXPECT_EQ("", bridge.Requests()[0].dbname);
        EXPECT_EQ("", bridge.Requests()[0].sql);
    }
}

TEST_F(MySQLConfigTest, TestWithoutAReachableBridgeShowsTheNetworkMessage) {
    TMySQLConfigForm& dialog = ShowDialog();
    for (const std::string& address :
         {std::string(), UnreachableBridgeUrl(), std::string("https://127.0.0.1/dosql.php")}) {
        SCOPED_TRACE(address);
        dialog.phpedit->SetText(address);
        env.prompter.ExpectBox("Could not access network location.");
        kit::Click(*dialog.LoginButton);
        ExpectWarning("Could not access network location.", "Network error");
        EXPECT_TRUE(dialog.LoginButton->Enabled());
    }
}

TEST_F(MySQLConfigTest, SaveWritesAllFiveKeysAndTheNextRequestUsesTheNewAddress) {
    FakeBridge bridge([](const BridgeRequest& request) {
        return request.action == "9" ? FakeBridge::Ok("ookk") : FakeBridge::Rows({});
    });
    TMySQLConfigForm& dialog = ShowDialog();
    dialog.HostEdit->SetText(" db.example ");
    dialog.UserEdit->SetText("clerk");
    dialog.PasswordEdit->SetText("pw");
    dialog.DatabaseEdit->SetText("Registry");
    dialog.phpedit->SetText(bridge.Url());

    env.prompter.ExpectBox("Saved successfully!");
    kit::Click(*dialog.Button1);
    EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
    EXPECT_TRUE(dialog.Button1->Enabled());
    EXPECT_TRUE(dialog.Visible()) << "the dialog stays open";
    ASSERT_EQ(1u, bridge.Requests().size());
    EXPECT_EQ("Registry", bridge.Requests()[0].dbname);

    EXPECT_NE(std::string::npos,
              kit::ReadFileBytes(DataDir() + "/option.ini").find("MySQLHost= db.example \r\n"))
        << "the edit's whole text, blanks included";
    EXPECT_EQ("clerk", ReadOption(login::kServerUserKey));
    EXPECT_EQ("pw", ReadOption(login::kServerPasswordKey));
    EXPECT_EQ("Registry", ReadOption(login::kServerDatabaseKey));
    EXPECT_EQ(bridge.Url(), ReadOption(login::kBridgeUrlKey));
    EXPECT_EQ("(missing)", ReadOption(login::kBackendKey)) << "the backend is written at login";

    TLoginForm& login = *LoginForm;
    EXPECT_EQ(" db.example ", login.ServerHost);
    EXPECT_EQ("clerk", login.ServerUser);
    EXPECT_EQ("pw", login.ServerPassword);
    EXPECT_EQ("Registry", login.ServerDatabase);
    EXPECT_EQ(bridge.Url(), login.PhpSqlUrl);

    dialog.Hide();
    login.Show();
    kit::Pick(*login.ComboBox1, 1);
    ASSERT_EQ(2u, bridge.Requests().size());
    EXPECT_EQ("2", bridge.Requests()[1].action);
}

TEST_F(MySQLConfigTest, SaveWithoutDatabaseNameSendsNoDbnameHeader) {
    FakeBridge bridge([](const BridgeRequest&) { return FakeBridge::Ok("ookk"); });
    TMySQLConfigForm& dialog = ShowDialog();
    dialog.DatabaseEdit->SetText("");
    dialog.phpedit->SetText(bridge.Url());
    env.prompter.ExpectBox("Saved successfully!");
    kit::Click(*dialog.Button1);
    ASSERT_EQ(1u, bridge.Requests().size());
    EXPECT_EQ("", bridge.Requests()[0].dbname);
    EXPECT_EQ("", ReadOption(login::kServerDatabaseKey));
}

struct SaveFailure {
    const char* name;
    std::string reply; // empty: unreachable
    const char* text;
    const char* caption;
};

TEST_F(MySQLConfigTest, SaveThatFailsWritesNothing) {
    const SaveFailure cases[] = {
        {"not ookk", FakeBridge::Ok("no database"),
         "Please check your network and settings and try again.", "Connection error"},
        {"status 500", FakeBridge::Status(500), "Access network error.", "Network error"},
        {"unreachable", "", "Access network error.", "Network error"},
    };
    TMySQLConfigForm& dialog = ShowDialog();
    const std::string oldUrl = LoginForm->PhpSqlUrl;
    for (const SaveFailure& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeBridge> bridge;
        if (c.reply.empty()) {
            dialog.phpedit->SetText(UnreachableBridgeUrl());
        } else {
            bridge.emplace([&](const BridgeRequest&) { return c.reply; });
            dialog.phpedit->SetText(bridge->Url());
        }
        env.prompter.ExpectBox(c.text);
        kit::Click(*dialog.Button1);
        ExpectWarning(c.text, c.caption);
        EXPECT_TRUE(dialog.Button1->Enabled());
        EXPECT_FALSE(std::filesystem::exists(DataDir() + "/option.ini"));
        EXPECT_EQ(oldUrl, LoginForm->PhpSqlUrl);
    }
}

TEST_F(MySQLConfigTest, SettingsFileThatCannotBeWrittenShowsTheNetworkBox) {
    FakeBridge bridge([](const BridgeRequest&) { return FakeBridge::Ok("ookk"); });
    TMySQLConfigForm& dialog = ShowDialog();
    std::filesystem::create_directories(DataDir() + "/option.ini");
    const std::string oldUrl = LoginForm->PhpSqlUrl;
    dialog.phpedit->SetText(bridge.Url());

    env.prompter.ExpectBox("Access network error.");
    kit::Click(*dialog.Button1);
    ExpectWarning("Access network error.", "Network error");
    EXPECT_EQ(oldUrl, LoginForm->PhpSqlUrl) << "the login state is not changed";
    EXPECT_TRUE(dialog.Button1->Enabled());
}

TEST_F(MySQLConfigTest, DownloadOpensTheBridgePageAndExitCloses) {
    std::vector<std::vector<std::string>> started;
    TMySQLConfigForm* shown = nullptr;
    {
        const kit::ProgramStarts starts(true, [&](const kit::StartedProgram& start) {
            started.push_back(start.args);
            started.back().insert(started.back().begin(), start.program);
        });
        shown = &ShowDialog();
        kit::Click(*shown->Button3);
    }
    TMySQLConfigForm& dialog = *shown;
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ((std::vector<std::string>{"xdg-open", login::kBridgeDownloadUrl}), started[0]);

    kit::Click(*dialog.Button2);
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(MySQLConfigTest, TestAndSaveAgainstTheRealBridge) {
    const bridgetest::BridgeServices services = bridgetest::BridgeServices::FromEnvironment();
    if (services.url.empty()) {
        GTEST_SKIP() << "QV_BRIDGE_URL is not set: run scripts/test.sh, or source the env file "
                        "of scripts/services-start.sh";
    }
    TMySQLConfigForm& dialog = ShowDialog();
    dialog.phpedit->SetText(services.url);
    dialog.DatabaseEdit->SetText(services.database);
    env.prompter.ExpectBox("Connection succeeded!");
    kit::Click(*dialog.LoginButton);
    env.prompter.ExpectBox("Saved successfully!");
    kit::Click(*dialog.Button1);
    EXPECT_EQ(services.url, ReadOption(login::kBridgeUrlKey));
    EXPECT_EQ(services.url, LoginForm->PhpSqlUrl);
}

} // namespace
} // namespace windowstest
