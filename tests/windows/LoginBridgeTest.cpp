// The login against a fake bridge: the exact statements it sends, and the replies only a broken
// bridge gives. What both backends share runs against the real bridge in LoginTest.

#include "kit/Input.h"
#include "store/Bridge.h"
#include "windows/FakeBridge.h"
#include "windows/LoginFixture.h"

namespace windowstest {
namespace {

const std::string kAdminHex = StrToHexStr("Administrator");

bool Starts(const BridgeRequest& request, std::string_view prefix) {
    return request.sql.starts_with(prefix);
}

// What a bridge holding only the Administrator with the default password answers.
std::string AdminOnlyReply(const BridgeRequest& request) {
    if (request.action == "1") {
        return FakeBridge::Ok("");
    }
    if (Starts(request, "SELECT `Password`,`X`")) {
        return request.sql.find(kAdminHex) != std::string::npos
                   ? FakeBridge::Rows({{PasswordDigest("604173"), ""}})
                   : FakeBridge::Rows({});
    }
    if (Starts(request, "SELECT `Password`")) {
        return FakeBridge::Rows({{PasswordDigest("604173")}});
    }
    if (Starts(request, "SELECT `User`")) {
        return FakeBridge::Rows({{kAdminHex}});
    }
    return FakeBridge::Rows({});
}

class LoginBridgeTest : public LoginFixture {
protected:
    TLoginForm& StartOn(const std::string& url, std::vector<std::string> arguments = {}) {
        WriteOption(login::kBackendKey, "1");
        WriteOption(login::kBridgeUrlKey, url);
        return CreateLogin(std::move(arguments));
    }
};

TEST_F(LoginBridgeTest, StartupSendsTheUserTableStatementsInOrder) {
    FakeBridge bridge([](const BridgeRequest& request) {
        if (Starts(request, "SELECT `Password`")) {
            return FakeBridge::Rows({});
        }
        if (Starts(request, "SELECT `User`")) {
            return FakeBridge::Rows({{kAdminHex}, {StrToHexStr("bob")}});
        }
        return AdminOnlyReply(request);
    });
    WriteOption(login::kLastUserKey, "bob");
    TLoginForm& login = StartOn(bridge.Url());

    const std::vector<BridgeRequest> requests = bridge.Requests();
    ASSERT_EQ(4u, requests.size());
    const std::pair<std::string, std::string> expected[] = {
        {"1", store::CreateUserTableSql(store::Dialect::Bridge)},
        {"2", "SELECT `Password` FROM ZDatabase_User where User=\"" + kAdminHex + "\";"},
        {"1", store::InsertUserSql(kAdminHex, PasswordDigest("604173"))},
        {"2", "SELECT `User` FROM ZDatabase_User;"},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].first, requests[i].action);
        EXPECT_EQ("ZDatabase_User", requests[i].dbtable);
        EXPECT_EQ(expected[i].second, requests[i].sql);
    }
    EXPECT_TRUE(login.IsMySQL);
    EXPECT_TRUE(login.Button3->Enabled());
    EXPECT_EQ(2, login.ComboBox2->Items()->Count());
    EXPECT_EQ("bob", login.ComboBox2->Text());
    EXPECT_EQ(kPlainPasswordCaption, login.Label3->Caption());
}

TEST_F(LoginBridgeTest, StartupThatCannotReadTheBridgeKeepsTheDesignState) {
    const struct {
        const char* name;
        std::function<std::string(const BridgeRequest&)> reply;
    } cases[] = {
        {"unreachable", nullptr},
        {"status 500 for the first statement",
         [](const BridgeRequest&) { return FakeBridge::Status(500); }},
        {"password reply not XML",
         [](const BridgeRequest& r) {
             return Starts(r, "SELECT `Password`") ? FakeBridge::Ok("oops") : AdminOnlyReply(r);
         }},
        {"user list not XML",
         [](const BridgeRequest& r) {
             return Starts(r, "SELECT `User`") ? FakeBridge::Ok("") : AdminOnlyReply(r);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeBridge> bridge;
        if (c.reply) {
            bridge.emplace(c.reply);
        }
        WriteOption(login::kLastUserKey, "bob");
        TLoginForm& login = StartOn(bridge ? bridge->Url() : UnreachableBridgeUrl(),
                                    {"Administrator", PasswordDigest("604173")});
        EXPECT_EQ(1, login.ComboBox2->Items()->Count());
        EXPECT_EQ("Administrator", login.ComboBox2->Text());
        EXPECT_EQ(HintCaption(), login.Label3->Caption());
        EXPECT_TRUE(login.Button1->Enabled()) << "no command-line login";
        EXPECT_EQ(StartupMain(), mainForm);
        delete LoginForm;
    }
}

TEST_F(LoginBridgeTest, UndecodableNameFromTheBridgeShowsTheConversionError) {
    FakeBridge bridge([](const BridgeRequest& request) {
        return Starts(request, "SELECT `User`")
                   ? FakeBridge::Rows({{kAdminHex}, {"6G"}, {StrToHexStr("bob")}})
                   : AdminOnlyReply(request);
    });
    env.prompter.ExpectBox("'$6G' is not a valid integer value.");
    TLoginForm& login = StartOn(bridge.Url(), {"Administrator", PasswordDigest("604173")});
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    EXPECT_EQ(1, login.ComboBox2->Items()->Count());
    EXPECT_EQ("", login.ComboBox2->Text());
    EXPECT_EQ(StartupMain(), mainForm) << "the start-up ended before the command-line login";
}

TEST_F(LoginBridgeTest, LoginSendsItsStatementsInOrder) {
    FakeBridge bridge(AdminOnlyReply);
    TLoginForm& login = StartOn(bridge.Url());
    const std::size_t before = bridge.Requests().size();
    LogIn(login, "Administrator", "604173");

    const std::vector<BridgeRequest> requests = bridge.Requests();
    ASSERT_EQ(before + 4, requests.size());
    EXPECT_EQ(store::CreateIndexTableSql(store::Dialect::Bridge), requests[before].sql);
    EXPECT_EQ("ZDatabase_index", requests[before].dbtable);
    EXPECT_EQ(store::CreateUserTableSql(store::Dialect::Bridge), requests[before + 1].sql);
    EXPECT_EQ("SELECT `Password`,`X` FROM ZDatabase_User where User=\"" + kAdminHex + "\";",
              requests[before + 2].sql);
    EXPECT_EQ("SELECT `PN`,`TN` FROM ZDatabase_index;", requests[before + 3].sql);
    EXPECT_EQ("ZDatabase_User", requests[before + 3].dbtable);
    EXPECT_TRUE(mainForm->Visible());
}

TEST_F(LoginBridgeTest, MissingAdministratorIsWrittenAgainAndOtherNamesAreNot) {
    FakeBridge bridge([](const BridgeRequest& request) {
        return Starts(request, "SELECT `Password`,`X`") ? FakeBridge::Rows({})
                                                        : AdminOnlyReply(request);
    });
    TLoginForm& login = StartOn(bridge.Url());

    std::size_t before = bridge.Requests().size();
    env.prompter.ExpectBox("User does not exist.");
    LogIn(login, "bob", "pw");
    EXPECT_EQ(before + 3, bridge.Requests().size()) << "no insert for another name";
    EXPECT_TRUE(login.Button1->Enabled());

    before = bridge.Requests().size();
    LogIn(login, "Administrator", "604173");
    const std::vector<BridgeRequest> requests = bridge.Requests();
    ASSERT_GE(requests.size(), before + 4);
    EXPECT_EQ(store::InsertUserSql(kAdminHex, PasswordDigest("604173")), requests[before + 3].sql);
    EXPECT_TRUE(mainForm->Visible());
}

struct FailureCase {
    const char* name;
    const char* prefix; // statement whose reply breaks
    std::string reply;
    const char* text;
    bool plain;
    bool menu; // the failure comes after the new main window was made
};

TEST_F(LoginBridgeTest, BrokenRepliesDuringLoginAreReported) {
    const FailureCase cases[] = {
        {"index table 444", "CREATE TABLE IF NOT EXISTS ZDatabase_index", FakeBridge::Status(500),
         "Could not access network location.", false, false},
        {"user query 444", "SELECT `Password`,`X`", FakeBridge::Status(404),
         "Could not access network location.", false, false},
        {"user query not XML", "SELECT `Password`,`X`", FakeBridge::Ok("<rows>"), "ErrCode:0301",
         true, false},
        {"menu 444", "SELECT `PN`", FakeBridge::Status(500), "Could not access network location.",
         false, true},
        {"menu not XML", "SELECT `PN`", FakeBridge::Ok("ErrCode"), "ErrCode:0302", true, true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBridge bridge([&](const BridgeRequest& request) {
            return Starts(request, c.prefix) ? c.reply : AdminOnlyReply(request);
        });
        TLoginForm& login = StartOn(bridge.Url());
        TmainForm* before = mainForm;
        env.prompter.ExpectBox(c.text);
        LogIn(login, "Administrator", "604173");

        const kit::ShownBox& box = env.prompter.LastBox();
        if (c.plain) {
            EXPECT_EQ(toolkit::BoxKind::PlainMessage, box.kind);
        } else {
            EXPECT_EQ("Network error", box.caption);
            EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
            EXPECT_EQ(c.menu ? static_cast<const TWinControl*>(mainForm) : &login, box.owner);
        }
        EXPECT_TRUE(login.Visible());
        EXPECT_TRUE(login.Button1->Enabled());
        EXPECT_EQ(c.menu, mainForm != before);
        EXPECT_FALSE(mainForm->Visible());
        delete LoginForm;
    }
}

} // namespace
} // namespace windowstest
