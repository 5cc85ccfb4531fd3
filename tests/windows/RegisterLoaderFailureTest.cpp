#include "windows/FakeBridge.h"
#include "windows/MainWindowFixture.h"

#include <map>

namespace windowstest {
namespace {

// The requests of a load, in order, by what their statement starts with.
enum class Step { Exists, LastRegister, Title, Definitions, CreateRecords, Rows };

Step StepOf(const std::string& sql) {
    const std::pair<const char*, Step> prefixes[] = {
        {"SELECT `ID`,", Step::Rows},
        {"SELECT `ID` FROM", Step::Exists},
        {"update ZDatabase_User", Step::LastRegister},
        {"SELECT `PN`,`MB`", Step::Title},
        {"SELECT `ItemName`", Step::Definitions},
        {"CREATE TABLE", Step::CreateRecords},
    };
    for (const auto& [prefix, step] : prefixes) {
        if (sql.starts_with(prefix)) {
            return step;
        }
    }
    ADD_FAILURE() << "unexpected statement: " << sql;
    return Step::Exists;
}

class RegisterLoaderFailureTest : public MainWindowFixture {
protected:
    // A register "Reg" of two fields, one a date, with two records; `broken` answers `reply`.
    void ServeRegister(std::optional<Step> broken, std::string reply) {
        m_bridge = std::make_unique<FakeBridge>([=](const BridgeRequest& request) {
            const Step step = StepOf(request.sql);
            if (broken && step == *broken) {
                return reply;
            }
            switch (step) {
            case Step::Title:
                return FakeBridge::Rows({{StrToHexStr("New title"), StrToHexStr("D:\\t.docx")}});
            case Step::Definitions:
                return FakeBridge::Rows(
                    {{StrToHexStr("Date"), "", "", "3", StrToHexStr("yyyy/MM/dd"), "90", "2"},
                     {StrToHexStr("Title"), "", "", "0", "", "", "1"}});
            case Step::Rows:
                return FakeBridge::Rows(
                    {{"2", StrToHexStr("b"), "20240301", ""}, {"", StrToHexStr("a"), "", ""}});
            case Step::Exists:
                return FakeBridge::Rows({});
            default:
                return FakeBridge::Ok("ok");
            }
        });
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = m_bridge->Url();
    }

    std::vector<Step> StepsSent() const {
        std::vector<Step> steps;
        for (const BridgeRequest& request : m_bridge->Requests()) {
            steps.push_back(StepOf(request.sql));
        }
        return steps;
    }

    void PutOldRows() {
        main->Label1->SetCaption("Old title");
        main->ListView1->Items()->Add()->SetCaption("old");
        main->CheckBox1->SetEnabled(true);
    }

private:
    std::unique_ptr<FakeBridge> m_bridge;
};

TEST_F(RegisterLoaderFailureTest, ReadsBridgeRepliesByPosition) {
    ServeRegister(std::nullopt, "");
    Open("Reg");
    EXPECT_EQ((std::vector<std::string>{"No.", "Title", "Date"}), ColumnCaptions());
    EXPECT_EQ(120, main->ListView1->Column(1)->Width());
    EXPECT_EQ(90, main->ListView1->Column(2)->Width());
    EXPECT_EQ("New title", main->Label1->Caption());
    EXPECT_EQ("D:\\t.docx", main->TemplatePath);
    // A column without text shows as the empty text, a date too; no ID text, no ID sub-item.
    EXPECT_EQ(
        (std::vector<std::vector<std::string>>{{"1", "a", ""}, {"2", "b", "2024/03/01", "2"}}),
        Rows());
}

TEST_F(RegisterLoaderFailureTest, EachFailedStepStopsTheLoadWithItsMessage) {
    const std::string network = "Could not access network location.";
    const std::string notXml = "not a document";
    const std::string fail = FakeBridge::Status(500);
    struct Case {
        const char* name;
        Step step;
        std::string reply;
        std::optional<std::string> box; // nothing: no box at all
        bool plainMessage;
        std::vector<std::string> columns;
        const char* title;
    };
    const std::vector<std::string> reset{"No."};
    const std::vector<std::string> built{"No.", "Title", "Date"};
    const Case cases[] = {
        {"existence fails", Step::Exists, fail, network, false, reset, "Old title"},
        {"existence not XML", Step::Exists, FakeBridge::Ok(notXml), {}, false, reset, "Old title"},
        {"last register fails", Step::LastRegister, fail, network, false, reset, "Old title"},
        {"title fails", Step::Title, fail, network, false, reset, "Old title"},
        {"title not XML", Step::Title, FakeBridge::Ok(notXml), "ErrCode:0402", true, reset,
         "Old title"},
        {"definitions fail", Step::Definitions, fail, network, false, reset, "New title"},
        {"definitions not XML", Step::Definitions, FakeBridge::Ok(notXml), "ErrCode:0403", true,
         reset, "New title"},
        {"records table fails", Step::CreateRecords, fail, network, false, built, "New title"},
        {"rows fail", Step::Rows, fail, network, false, built, "New title"},
        {"rows not XML", Step::Rows, FakeBridge::Ok(notXml), "ErrCode:0404", true, built,
         "New title"},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServeRegister(c.step, c.reply);
        PutOldRows();
        // Another register each time: the rows shown belong to the one opened before.
        const std::string table = "Reg" + std::to_string(++opened);
        if (c.box) {
            env.prompter.ExpectBox(*c.box);
        }
        const std::size_t boxesBefore = env.prompter.Boxes().size();
        Open(table);
        env.prompter.Verify();

        ASSERT_EQ(boxesBefore + (c.box ? 1 : 0), env.prompter.Boxes().size());
        if (c.box) {
            const kit::ShownBox& box = env.prompter.LastBox();
            if (c.plainMessage) {
                EXPECT_EQ(toolkit::BoxKind::PlainMessage, box.kind);
            } else {
                EXPECT_EQ("Network error", box.caption);
                EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
                EXPECT_EQ(main, box.owner);
            }
        }
        const std::vector<Step> sent = StepsSent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(c.step, sent.back()) << "nothing is sent after the failed step";
        EXPECT_EQ(c.columns, ColumnCaptions());
        EXPECT_EQ(c.title, main->Label1->Caption());
        EXPECT_EQ(table, main->CurTable);
        // No row of the register shown before stays under this one's title.
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(c.columns == built, main->CheckBox1->Enabled());
        main->ListView1->Items()->Clear();
    }
}

class RegisterLoaderLocalTest : public MainWindowFixture {};

TEST_F(RegisterLoaderLocalTest, MissingFieldTableEmptiesCurTableSilently) {
    const fixtures::Register shown = MakeRegister("Shown", 1, 2);
    Open(shown.table);
    main->CheckBox1->SetEnabled(true);
    Open("Gone");
    EXPECT_EQ("", main->CurTable);
    EXPECT_EQ(std::vector<std::string>{"No."}, ColumnCaptions());
    EXPECT_FALSE(main->CheckBox1->Enabled());
    EXPECT_TRUE(Rows().empty()) << "no row of the register shown before stays";
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

TEST_F(RegisterLoaderLocalTest, MissingNoIdRowReachesTheErrorBox) {
    const fixtures::Register shown = MakeRegister("Shown", 1, 2);
    Open(shown.table);
    fixtures::Register reg{"Gap", "Gap", "", {{"A"}, {"C"}}};
    reg.fields[1].noId = "3";
    fixtures::CreateRegister(Sink(), reg);
    env.prompter.ExpectBox("Table is at End of File.");
    main->CurTable = reg.table;
    Application->Guard([&] { main->OpenTROV(main->CurTable); });
    EXPECT_EQ((std::vector<std::string>{"No.", "A"}), ColumnCaptions());
    EXPECT_TRUE(Rows().empty()) << "no row of the register shown before stays";
}

// Definition rows as the designer should not leave them, on the real bridge.
class RegisterLoaderBridgeTest : public MainWindowFixture {
protected:
    void SetUp() override {
        if (!UseBridge()) {
            GTEST_SKIP() << "QV_BRIDGE_URL is not set: run scripts/test.sh, or source the env "
                            "file of scripts/services-start.sh";
        }
    }
};

TEST_F(RegisterLoaderBridgeTest, DefinitionRowsOutOfOrderFindTheirFields) {
    fixtures::Register reg{kit::UniqueTable("Order"), "Order", "", {{"C"}, {"A"}, {"B"}}};
    reg.fields[0].noId = "3";
    reg.fields[1].noId = "1";
    reg.fields[2].noId = "2";
    fixtures::CreateRegister(Sink(), reg);
    Open(reg.table);
    EXPECT_EQ((std::vector<std::string>{"No.", "A", "B", "C"}), ColumnCaptions());
    EXPECT_EQ(StrToHexStr("C"), main->FieldNames[2]);
}

TEST_F(RegisterLoaderBridgeTest, DuplicatedNoIdAddsAColumnAndTheLaterRowWins) {
    fixtures::Register reg{kit::UniqueTable("Dup"), "Dup", "", {{"A"}, {"A2"}, {"B"}}};
    reg.fields[1].noId = "1";
    reg.fields[2].noId = "2";
    fixtures::CreateRegister(Sink(), reg);
    // Field 3 has no definition, so the row query names a column "x_" that the records table
    // lacks, and the server's refusal is not a document.
    env.prompter.ExpectBox("ErrCode:0404");
    Open(reg.table);
    EXPECT_EQ((std::vector<std::string>{"No.", "A2", "B", ""}), ColumnCaptions());
    EXPECT_EQ((std::vector<std::string>{StrToHexStr("A2"), StrToHexStr("B"), ""}),
              main->FieldNames);
}

} // namespace
} // namespace windowstest
