#include "kit/ProgramStarts.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "store/FieldModel.h"
#include "windows/FakeBridge.h"
#include "windows/MainWindowFixture.h"

#include <cstdio>
#include <functional>

namespace windowstest {
namespace {

using platform::ProgramText;

std::string Found() {
    return ProgramText("已找到相应条码标识的记录!");
}

// The scanner's XML with the bytes of `text` as hexadecimal numbers in its datalabel.
std::string ScanXml(const std::string& text) {
    std::string label;
    char number[8];
    for (const char c : text) {
        std::snprintf(number, sizeof number, "0x%02X ", static_cast<unsigned char>(c));
        label += number;
    }
    return "<scandata><datatype>8</datatype><datalabel>" + label + "</datalabel></scandata>";
}

// A received-documents register of a title and the barcode field, on the local backend.
class ScannerIntakeTest : public MainWindowFixture {
protected:
    ScannerIntakeTest() {
        reg = fixtures::Register{"ZDatabase_SHOUWEN_config", "Received", "", {}};
        reg.fields = {{ProgramText("标题")}, {ProgramText("条码标识")}};
        fixtures::CreateRegister(Sink(), reg);
        fixtures::InsertRecords(Sink(), reg,
                                {
                                    {StrToHexStr("one"), StrToHexStr("123")},
                                    {StrToHexStr("two"), ""},
                                    {StrToHexStr("three"), StrToHexStr("123")},
                                    {StrToHexStr("four"), StrToHexStr(std::string(256, 's'))},
                                    {StrToHexStr("five"), StrToHexStr(std::string(1024, 'a'))},
                                    {StrToHexStr("six"), StrToHexStr(ProgramText("中"))},
                                });
        Open(reg.table);
    }

    void Scan(const std::string& xml) { main->CCoreScanner1->Scan(1, xml); }
    void Receive(const std::string& bytes) {
        main->Comm1->OnReceiveData(main->Comm1, bytes.data(),
                                   static_cast<std::uint16_t>(bytes.size()));
    }
    void ExpectUntouched() {
        EXPECT_EQ(IdRange(1, 6), Ids());
        EXPECT_EQ("Search", main->seabtn->Caption());
        EXPECT_TRUE(env.prompter.Boxes().empty());
    }

    fixtures::Register reg;
};

TEST_F(ScannerIntakeTest, ScansListTheRecordsCarryingTheCode) {
    struct Case {
        const char* name;
        std::function<void()> scan;
        std::vector<std::string> ids;
    };
    const std::string longScan = ScanXml(std::string(1030, 'a'));
    const Case cases[] = {
        {"scanner 0x31 0x32 0x33", [&] { Scan(ScanXml("123")); }, {"3", "1"}},
        {"scanner, blanks and letter case",
         [&] { Scan("<x><datalabel> 0X31 0x 32 0x33</datalabel>"); },
         {"3", "1"}},
        {"scanner without a datalabel: the empty code", [&] { Scan("<scandata/>"); }, {"2"}},
        {"scanner, a double-byte character", [&] { Scan(ScanXml(ProgramText("中"))); }, {"6"}},
        {"scanner bytes beyond 1024 ignored", [&] { Scan(longScan); }, {"5"}},
        {"serial bytes", [&] { Receive("123"); }, {"3", "1"}},
        {"serial bytes beyond 256 ignored", [&] { Receive(std::string(300, 's')); }, {"4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int time = 0; time < 2; ++time) { // the same scan twice lists and tells twice
            env.prompter.ExpectBox(Found());
            c.scan();
            EXPECT_EQ(c.ids, Ids());
            ASSERT_FALSE(Rows().empty());
            EXPECT_EQ("1", Rows().front()[0]);
            const kit::ShownBox& box = env.prompter.LastBox();
            EXPECT_EQ(ProgramText("系统提示"), box.caption);
            EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
            EXPECT_EQ(main, box.owner);
            EXPECT_EQ(ProgramText("结束查询"), main->seabtn->Caption());
            EXPECT_EQ(clRed, main->seabtn->Font()->Color());
        }
        Open(reg.table);
    }
}

TEST_F(ScannerIntakeTest, PressingTheSearchButtonAfterAScanReloadsTheRegister) {
    env.prompter.ExpectBox(Found());
    Receive("123");
    ASSERT_EQ((std::vector<std::string>{"3", "1"}), Ids());
    kit::Click(*main->seabtn);
    EXPECT_EQ(IdRange(1, 6), Ids());
    EXPECT_EQ("Search", main->seabtn->Caption());
    EXPECT_EQ(clWindowText, main->seabtn->Font()->Color());
    EXPECT_FALSE(FormA->Visible());
}

TEST_F(ScannerIntakeTest, LastNRecordsLimitsTheLookup) {
    main->Edit1->SetText("1");
    main->CheckBox4->SetChecked(true);
    env.prompter.ExpectBox(Found());
    Receive("123");
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "three", "123", "3"}}), Rows());
}

TEST_F(ScannerIntakeTest, ScansThatChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> scan;
    };
    const Case cases[] = {
        {"standard code by scanner", [&] { Scan(ScanXml("GB0626-2005^123")); }},
        {"standard code by serial", [&] { Receive("GB0626-2005^1^2"); }},
        {"no record carries the code", [&] { Receive("999"); }},
        {"record window showing",
         [&] {
             FormA->Show();
             Receive("123");
             FormA->Hide();
         }},
        {"no register open",
         [&] {
             main->CurTable.clear();
             Receive("123");
             main->CurTable = reg.table;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.scan();
        ExpectUntouched();
    }
}

TEST_F(ScannerIntakeTest, OtherRegistersIgnoreScans) {
    fixtures::Register other{"OtherScan", "Other", "", {{ProgramText("条码标识")}}};
    fixtures::CreateRegister(Sink(), other);
    fixtures::InsertRecords(Sink(), other, {{StrToHexStr("123")}, {""}});
    Open(other.table);
    Receive("123");
    Scan(ScanXml("123"));
    EXPECT_EQ(IdRange(1, 2), Ids());
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

TEST_F(ScannerIntakeTest, RegisterWithoutBarcodeFieldIgnoresScans) {
    fixtures::Register plain{"ZDatabase_FAWEN_config", "Sent", "", {{ProgramText("标题")}}};
    fixtures::CreateRegister(Sink(), plain);
    fixtures::InsertRecords(Sink(), plain, {{StrToHexStr("123")}});
    Open(plain.table);
    Receive("123");
    EXPECT_EQ(IdRange(1, 1), Ids());
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

// Locally a stored date or time that cannot be read is listed as stored; a readable one in
// its Format.
TEST_F(ScannerIntakeTest, LocalLookupListsUnreadableDatesAndTimesAsStored) {
    fixtures::Register dated{
        "ZDatabase_FAWEN_config",
        "Sent",
        "",
        {{ProgramText("条码标识")}, {"Day", fmDate, "yyyy-MM-dd"}, {"At", fmTime, "HH:mm:ss"}}};
    fixtures::CreateRegister(Sink(), dated);
    fixtures::InsertRecords(
        Sink(), dated,
        {{StrToHexStr("77"), "20161208", "093000"}, {StrToHexStr("77"), "20161340", "256061"}});
    Open(dated.table);
    env.prompter.ExpectBox(Found());
    Receive("77");
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "77", "20161340", "256061", "2"},
                                                     {"2", "77", "2016-12-08", "09:30:00", "1"}}),
              Rows());
}

TEST_F(ScannerIntakeTest, ToolStartsWithUserAndDigest) {
    LoginForm->CurPswMd5 = "0123456789abcdef";
    kit::ProgramStarts starts(false);
    main->N17Click(main->N17);
    ASSERT_EQ(1u, starts.Started().size());
    EXPECT_EQ(platform::SiblingProgram("Oskaro.exe"), starts.Started()[0].program);
    EXPECT_EQ((std::vector<std::string>{"Administrator", "0123456789abcdef", "A"}),
              starts.Started()[0].args);
    EXPECT_FALSE(main->N17->Visible());
    EXPECT_TRUE(env.prompter.Boxes().empty()) << "a failed start is not looked at";
}

// The bridge statement and failures, from a stand-in serving the minutes register.
class ScannerIntakeBridgeTest : public MainWindowFixture {
protected:
    void Serve(std::string lookupReply) {
        m_bridge = std::make_unique<FakeBridge>([=](const BridgeRequest& request) {
            const std::string& sql = request.sql;
            if (sql.starts_with("SELECT `ItemName`")) {
                return FakeBridge::Rows(
                    {{StrToHexStr("Title"), "", "", "0", "", "", "1"},
                     {StrToHexStr(ProgramText("条码标识")), "", "", "0", "", "", "2"}});
            }
            if (sql.find(" WHERE x_") != std::string::npos) {
                return lookupReply;
            }
            if (sql.starts_with("SELECT `ID`,")) {
                return FakeBridge::Rows({{"1", StrToHexStr("old"), ""}});
            }
            return sql.starts_with("SELECT") ? FakeBridge::Rows({}) : FakeBridge::Ok("ok");
        });
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = m_bridge->Url();
        Open("ZDatabase_JIYAO_config");
    }
    void Receive(const std::string& bytes) {
        main->Comm1ReceiveData(main->Comm1, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    }

    std::unique_ptr<FakeBridge> m_bridge;
};

TEST_F(ScannerIntakeBridgeTest, SendsTheLookupAndListsColumnsByPosition) {
    Serve(FakeBridge::Rows({{"9", StrToHexStr("x"), StrToHexStr("12")}}));
    main->Edit1->SetText("5");
    main->CheckBox4->SetChecked(true);
    env.prompter.ExpectBox(Found());
    Receive("12");
    const BridgeRequest request = m_bridge->Requests().back();
    const std::string bc = "x_" + StrToHexStr(ProgramText("条码标识"));
    EXPECT_EQ("SELECT `ID`,`x_5469746C65`,`" + bc +
                  "`,`x101` FROM `ZDatabase_JIYAO_config_database` WHERE " + bc +
                  "=\"3132\" order by ID desc limit 0,5",
              request.sql);
    EXPECT_EQ("2", request.action);
    EXPECT_EQ("ZDatabase_JIYAO_config_database", request.dbtable);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "x", "12", "9"}}), Rows());
}

TEST_F(ScannerIntakeBridgeTest, FailuresLeaveTheListAsItWas) {
    struct Case {
        const char* name;
        std::string reply;
        std::string box;
    };
    const Case cases[] = {
        {"request failed", FakeBridge::Status(500), "Could not access network location."},
        {"not XML", FakeBridge::Ok("error"), ProgramText("出现未知错误！(错误代码:0404)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.reply);
        env.prompter.ExpectBox(c.box);
        Receive("12");
        EXPECT_EQ((std::vector<std::string>{"1"}), Ids());
        EXPECT_EQ("Search", main->seabtn->Caption());
    }
}

} // namespace
} // namespace windowstest
