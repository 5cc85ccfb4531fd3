#include "login/Options.h"
#include "platform/Paths.h"
#include "windows/FakeBridge.h"
#include "windows/MainCommandsFixture.h"

namespace windowstest {
namespace {

class ClosingTest : public MainCommandsFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (!UseBackend(GetParam())) {
            GTEST_SKIP() << "the bridge services are not running (scripts/test.sh)";
        }
        reg = MakeRegister("Close", 3, 2);
        Open(reg.table);
        kit::Click(*main->CheckBox1);
        kit::Edit(*main->Edit2, "7");
        main->ListView1->Column(3)->SetWidth(77);
    }

    std::string StoredWidth(int field) {
        return Column("SELECT Width FROM " + reg.table + " where NoId=\"" + std::to_string(field) +
                          "\"",
                      reg.table)
            .at(0);
    }
    void ExpectSettingsSaved() {
        EXPECT_EQ("0", ReadOption(login::kLastRecordsKey));
        EXPECT_EQ("20", ReadOption(login::kLastRecordsCountKey));
        EXPECT_EQ("1", ReadOption(login::kLastDaysKey));
        EXPECT_EQ("7", ReadOption(login::kLastDaysCountKey));
        EXPECT_EQ("77", StoredWidth(3));
        EXPECT_EQ(std::to_string(main->ListView1->Column(1)->Width()), StoredWidth(1));
    }

    fixtures::Register reg;
};

TEST_P(ClosingTest, ExitSavesTheListSettingsAndEndsTheProcess) {
    const kit::ProgramStarts starts;
    env.exits.Expect(0, [&] { kit::Click(*main->bakbtn); });
    ExpectSettingsSaved();
    EXPECT_TRUE(starts.Started().empty());
}

TEST_P(ClosingTest, TheCloseBoxEndsTheProcessToo) {
    env.exits.Expect(0, [&] { kit::CloseWindow(*main); });
    ExpectSettingsSaved();
}

TEST_P(ClosingTest, SwitchingTheLoginSavesAndStartsAFreshCopy) {
    const kit::ProgramStarts starts;
    env.exits.Expect(0, [&] { kit::Choose(*main->N14); });
    ExpectSettingsSaved();
    ASSERT_EQ(1u, starts.Started().size());
    EXPECT_EQ(platform::SiblingProgram("quarndex.exe"), starts.Started()[0].program);
    EXPECT_TRUE(starts.Started()[0].args.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ClosingTest, ::testing::Values(Backend::Local, Backend::Bridge),
                         BackendName);

class ClosingBridgeFailureTest : public MainCommandsFixture {
protected:
    // A bridge that fails every request; the open register has three fields.
    void BreakTheBridge() {
        m_bridge = std::make_unique<FakeBridge>([](const BridgeRequest&) { return std::string(); });
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = m_bridge->Url();
        main->CurTable = "Reg";
        main->FieldCount = 3;
        for (int i = 0; i < 3; ++i) {
            main->ListView1->Columns()->Add();
        }
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const BridgeRequest& request : m_bridge->Requests()) {
            sent.push_back(request.dbtable + " " + request.sql);
        }
        return sent;
    }

private:
    std::unique_ptr<FakeBridge> m_bridge;
};

TEST_F(ClosingBridgeFailureTest, ClosingEndsSilentlyAfterTheFirstFailedWidth) {
    BreakTheBridge();
    env.exits.Expect(0, [&] { kit::Click(*main->bakbtn); });
    EXPECT_TRUE(env.prompter.Boxes().empty());
    EXPECT_EQ(std::vector<std::string>{"Reg update Reg set Width=\"50\" where NoId=\"1\""}, Sent());
}

TEST_F(ClosingBridgeFailureTest, SwitchingTheLoginTellsOnceAndRestartsAllTheSame) {
    BreakTheBridge();
    const kit::ProgramStarts starts;
    env.prompter.ExpectBox("Could not access network location.");
    env.exits.Expect(0, [&] { kit::Choose(*main->N14); });
    EXPECT_EQ(std::vector<std::string>{"NONE update Reg set Width=\"50\" where NoId=\"1\""},
              Sent());
    EXPECT_EQ(1u, starts.Started().size());
}

TEST_F(ClosingBridgeFailureTest, WithoutAnOpenRegisterOnlyTheSettingsAreWritten) {
    env.exits.Expect(0, [&] { kit::Click(*main->bakbtn); });
    EXPECT_EQ("20", ReadOption(login::kLastRecordsCountKey));
}

} // namespace
} // namespace windowstest
