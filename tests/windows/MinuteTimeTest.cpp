// Time fields whose Format shows no seconds: a picker that starts at the clock's time holds the
// minute shown, with 00 seconds, in the entry wizard, the record window and the search; the
// seconds a Format shows, and a stored value, are kept as they are.

#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

namespace windowstest {
namespace {

using editor::kConditionPrefix;
using editor::kValuePrefix;

class MinuteTimeTest : public RecordWindowFixture {
protected:
    void SetUp() override {
        RecordWindowFixture::SetUp();
        // 46 seconds into the minute: a picker made now would carry them.
        env.clock.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(9, 45, 46, 0));
    }
    static std::vector<fixtures::Field> Fields() {
        return {FieldOf("分", fmTime, "HH:mm"), FieldOf("秒", fmTime, "HH:mm:ss")};
    }
};

TEST_P(MinuteTimeTest, TheWizardsTimeIsTheMinuteShown) {
    const fixtures::Register reg = OpenRegister(Fields());
    OpenInsert();
    kit::PressKey(*FormA->DateTimePicker1, '\r');
    kit::PressKey(*FormA->DateTimePicker1, '\r');
    ASSERT_TRUE(FormA->Button2->Focused());
    kit::PressKey(*FormA->Button2, '\r');

    const auto records = StoredRecords(reg);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ((std::vector<std::string>{records[0][0], "094500", "094546"}), records[0]);
}

TEST_P(MinuteTimeTest, TheRecordWindowsTimeForAnUnreadableValueIsTheMinuteShown) {
    std::vector<fixtures::Field> fields = Fields();
    fields.push_back(FieldOf("存", fmTime, "HH:mm"));
    const fixtures::Register reg = OpenRegister(fields, {{"", "", "101512"}});
    for (const char* name : {"分", "秒"}) {
        env.prompter.ExpectBox("Please note: the time of this field " +
                               platform::ProgramText(name) +
                               " is malformed and has been automatically changed to system time "
                               "format.");
    }
    OpenModify(0);
    kit::Click(*FormA->Button2);

    const auto records = StoredRecords(reg);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ((std::vector<std::string>{records[0][0], "094500", "094546", "101512"}), records[0])
        << "a stored time keeps its seconds";
}

TEST_P(MinuteTimeTest, TheSearchsTimeFindsTheMinuteShown) {
    OpenRegister(Fields(), {{"094500", "094500"}, {"094546", "094546"}});
    struct Case {
        int field;
        std::vector<std::string> found;
    } cases[] = {{1, {"1"}}, {2, {"2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        OpenSearch();
        kit::Pick(On<TComboBox>(kConditionPrefix, c.field), "=");
        kit::Click(*FormA->Button4);
        EXPECT_EQ(c.found, Ids());
        kit::Click(*main->seabtn);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MinuteTimeTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

} // namespace
} // namespace windowstest
