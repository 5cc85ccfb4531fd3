// The entry wizard: each field in the bottom panel with its kind's input and preset, the Add
// step (serial defaults written back, the ignore question, the placing on the canvas), and
// Save and Output after the last field.

#include "editor/NextSerialValue.h"
#include "store/FieldModel.h"
#include "windows/FakeBridge.h"
#include "windows/RecordWindowFixture.h"

namespace windowstest {
namespace {

using editor::kLabelPrefix;
using editor::kMemoPrefix;
using editor::kValuePrefix;

TEST(NextSerialValueTest, CountsTheTrailingDigitsUpKeepingTheirWidth) {
    struct Case {
        const char* value;
        std::optional<std::string> next;
    };
    const Case cases[] = {
        {"No.009", "No.010"},
        {"A99", "A100"},
        {"2024-0001", "2024-0002"},
        {"0", "1"},
        {"A-99-9", "A-99-10"},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"X7", "X8"},
        {"9223372036854775807", "9223372036854775808"},
        {"CODE99999999999999999999", "CODE100000000000000000000"},
        {"6901234567890123456789", "6901234567890123456790"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.next, NextSerialValue(c.value));
    }
}

class EntryWizardTest : public RecordWindowFixture {
protected:
    // The field held in the bottom panel accepted with Enter in its input.
    void Accept(TWinControl& input) { kit::PressKey(input, '\r'); }
};

TEST_P(EntryWizardTest, WalksThreeTextFieldsOntoTheCanvasAndOffersSave) {
    OpenRegister({FieldOf("标题", fmText, "通知\r\n决定", "关于"), FieldOf("单位", fmText),
                  FieldOf("备注", fmText)});
    OpenInsert();

    EXPECT_EQ("Insert", FormA->Caption());
    EXPECT_EQ(1, FormA->FieldPos);
    EXPECT_TRUE(FormA->Button1->Visible());
    EXPECT_FALSE(FormA->Button2->Visible());
    EXPECT_FALSE(FormA->sysbtn->Visible());
    EXPECT_TRUE(FormA->ComboBox1->Visible());
    EXPECT_TRUE(FormA->ComboBox1->Focused());
    EXPECT_EQ(platform::ProgramText("关于"), FormA->ComboBox1->Text());
    EXPECT_EQ(platform::ProgramText("通知\r\n决定\r\n"), FormA->ComboBox1->Items()->Text());
    EXPECT_EQ(platform::ProgramText("标题:"), FormA->CurFieldTip);
    EXPECT_TRUE(FormA->Label1->Caption().starts_with(platform::ProgramText("标题:")));
    EXPECT_EQ(0, dy96Form->ControlCount()) << "nothing is placed before the first Add";

    kit::Edit(*FormA->ComboBox1, "first");
    Accept(*FormA->ComboBox1);
    EXPECT_EQ(2, FormA->FieldPos);
    EXPECT_EQ("", FormA->ComboBox1->Text());
    EXPECT_EQ(0, FormA->ComboBox1->Items()->Count()) << "the next field's lines only";
    kit::Edit(*FormA->ComboBox1, "second");
    kit::Click(*FormA->Button1);
    kit::Edit(*FormA->ComboBox1, "third");
    Accept(*FormA->ComboBox1);

    const char* values[] = {"first", "second", "third"};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Has(kLabelPrefix, i));
        EXPECT_EQ(values[i - 1], On<TEdit>(kValuePrefix, i).Text()) << "a text field is an edit";
        EXPECT_EQ(41 + 26 * (i - 1), CanvasTop(On<TLabel>(kLabelPrefix, i)));
    }
    EXPECT_FALSE(FormA->Button1->Visible());
    EXPECT_FALSE(FormA->Label1->Visible());
    EXPECT_FALSE(FormA->ComboBox1->Visible());
    EXPECT_TRUE(FormA->Button2->Visible());
    EXPECT_TRUE(FormA->Button2->Focused());
    EXPECT_TRUE(FormA->Button3->Visible());
    EXPECT_FALSE(FormA->sysbtn->Visible());
    EXPECT_EQ(3, FormA->FieldPos);
}

TEST_P(EntryWizardTest, EachKindHasItsInputPromptAndFinishedControl) {
    fixtures::Field memo = FieldOf("摘要", fmMemo, "", "preset\r\nmemo");
    memo.tips = platform::ProgramText("简要");
    OpenRegister({memo, FieldOf("日期", fmDate, "yyyy/MM/dd"), FieldOf("时间", fmTime, "HH:mm"),
                  FieldOf("密级", fmList, "秘密\r\n机密"),
                  FieldOf("附件", fmAttachment, "a.txt\r\nb.txt", "a.txt")});
    OpenInsert();

    EXPECT_EQ(platform::ProgramText("摘要(简要):"), FormA->CurFieldTip);
    ASSERT_TRUE(FormA->Memo1->Focused());
    EXPECT_EQ("preset\r\nmemo", FormA->Memo1->Text());
    EXPECT_EQ(static_cast<int>(FormA->Memo1->Text().size()), FormA->Memo1->SelStart());
    Accept(*FormA->Memo1);
    EXPECT_EQ("preset\r\nmemo", On<TMemo>(kMemoPrefix, 1).Text())
        << "the Enter that accepted the memo is not a line of it";
    EXPECT_EQ(57, On<TMemo>(kMemoPrefix, 1).Height());

    EXPECT_TRUE(FormA->DateTimePicker1->Focused());
    EXPECT_EQ(dtkDate, FormA->DateTimePicker1->Kind());
    EXPECT_EQ("yyyy/MM/dd", FormA->DateTimePicker1->Format());
    kit::SetDateTime(*FormA->DateTimePicker1, EncodeDate(2024, 3, 5));
    Accept(*FormA->DateTimePicker1);
    EXPECT_EQ(EncodeDate(2024, 3, 5), On<TDateTimePicker>(kValuePrefix, 2).Date());
    EXPECT_EQ("yyyy/MM/dd", On<TDateTimePicker>(kValuePrefix, 2).Format());
    EXPECT_EQ(103, CanvasTop(On<TLabel>(kLabelPrefix, 2))) << "a memo row is taller";

    EXPECT_EQ(dtkTime, FormA->DateTimePicker1->Kind());
    kit::SetDateTime(*FormA->DateTimePicker1, EncodeTime(9, 30, 0, 0));
    kit::Click(*FormA->Button1);
    EXPECT_EQ(dtkTime, On<TDateTimePicker>(kValuePrefix, 3).Kind());

    kit::Pick(*FormA->ComboBox1, platform::ProgramText("机密"));
    Accept(*FormA->ComboBox1);
    auto& list = On<TComboBox>(kValuePrefix, 4);
    EXPECT_EQ(platform::ProgramText("机密"), list.Text());
    EXPECT_EQ(2, list.Items()->Count());

    ASSERT_TRUE(FormA->ComboBox2->Visible());
    EXPECT_TRUE(FormA->btnLoadfile->Visible());
    EXPECT_EQ("a.txt", FormA->ComboBox2->Text());
    kit::Type(*FormA->ComboBox2, "typed");
    EXPECT_EQ("a.txt", FormA->ComboBox2->Text()) << "a path is not typed";
    kit::Edit(*FormA->ComboBox2, "/tmp/chosen/report.pdf");
    Accept(*FormA->ComboBox2);
    auto& attachment = On<TEdit>(kValuePrefix, 5);
    EXPECT_EQ("/tmp/chosen/report.pdf", attachment.Text());
    EXPECT_TRUE(attachment.ReadOnly());
    EXPECT_EQ(420, On<TButton>("myButtona", 5).Left());
    EXPECT_EQ("Load", On<TButton>("myButtona", 5).Caption());
    EXPECT_EQ(460, On<TButton>("myButtonc", 5).Left());
    EXPECT_EQ("Clear", On<TButton>("myButtonc", 5).Caption());
    EXPECT_FALSE(Has("myButtonb", 5)) << "nothing stored yet to write out";
    EXPECT_FALSE(FormA->btnLoadfile->Visible());
    EXPECT_TRUE(FormA->Button2->Focused());
}

TEST_P(EntryWizardTest, AnEmptyValueAsksWhetherToIgnoreIt) {
    OpenRegister({FieldOf("A", fmText), FieldOf("B", fmText)});
    OpenInsert();

    env.prompter.ExpectBox("The current field is empty. Do you want to ignore it?", IDNO);
    Accept(*FormA->ComboBox1);
    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ("Confirm ignore", box.caption);
    EXPECT_EQ(toolkit::BoxIcon::Exclamation, box.icon);
    EXPECT_EQ(toolkit::BoxButtons::YesNo, box.buttons);
    EXPECT_EQ(FormA, box.owner);
    EXPECT_EQ(1, FormA->FieldPos);
    EXPECT_EQ(0, dy96Form->ControlCount());
    EXPECT_TRUE(FormA->ComboBox1->Focused());

    env.prompter.ExpectBox("The current field is empty. Do you want to ignore it?", IDYES);
    Accept(*FormA->ComboBox1);
    EXPECT_EQ("", On<TEdit>(kValuePrefix, 1).Text());
    EXPECT_EQ(2, FormA->FieldPos);
}

TEST_P(EntryWizardTest, ADateOrTimeWithoutFormatIsNeverEmpty) {
    // A Format of quoted text alone shows nothing of the value.
    OpenRegister({FieldOf("D", fmDate), FieldOf("T", fmTime, "''")});
    OpenInsert();

    kit::SetDateTime(*FormA->DateTimePicker1, EncodeDate(2024, 3, 5));
    Accept(*FormA->DateTimePicker1);
    kit::SetDateTime(*FormA->DateTimePicker1, EncodeTime(9, 30, 0, 0));
    Accept(*FormA->DateTimePicker1);
    EXPECT_TRUE(env.prompter.Boxes().empty()) << "no question about an empty field";
    EXPECT_EQ(EncodeDate(2024, 3, 5), On<TDateTimePicker>(kValuePrefix, 1).Date());
    EXPECT_EQ(EncodeTime(9, 30, 0, 0), On<TDateTimePicker>(kValuePrefix, 2).Time());
    EXPECT_TRUE(FormA->Button2->Visible());
}

TEST_P(EntryWizardTest, AnAcceptedSerialWritesItsNextDefaultBack) {
    const fixtures::Register reg =
        OpenRegister({FieldOf("编号", fmSerial, "", "No.009"), FieldOf("码", fmQrText, "", "Q1"),
                      FieldOf("T", fmText, "", "7")});
    OpenInsert();
    EXPECT_EQ("No.009", FormA->Edit1->Text());
    EXPECT_TRUE(FormA->Edit1->Focused());
    Accept(*FormA->Edit1);
    EXPECT_EQ("No.010", StoredDefault(reg, 1));
    kit::Edit(*FormA->Memo1, "X7");
    Accept(*FormA->Memo1);
    EXPECT_EQ("X8", StoredDefault(reg, 2));
    Accept(*FormA->ComboBox1);
    EXPECT_EQ("7", StoredDefault(reg, 3)) << "a text field's default stays";
    EXPECT_EQ("No.009", main->FieldDefaults[0]) << "the loaded presets stay until a reload";

    // Return after the Add keeps the written default; the next Insert still shows the old one.
    kit::Click(*FormA->Button6);
    OpenInsert();
    EXPECT_EQ("No.009", FormA->Edit1->Text());
    EXPECT_EQ("No.010", StoredDefault(reg, 1));
}

TEST_P(EntryWizardTest, TheReceivedDocumentsPresetsReplaceOnlyWhenTheyHoldAValue) {
    const fixtures::Register reg =
        OpenRegister({FieldOf("标题", fmText, "", "T"), FieldOf("来文单位", fmText, "", "designed"),
                      FieldOf("文号", fmText, "", "designed too")},
                     {}, "ZDatabase_SHOUWEN_config");
    OpenInsert();
    FormA->RegisterPresets[3] = platform::ProgramText("收〔2026〕");
    kit::PressKey(*FormA->ComboBox1, '\r');
    EXPECT_EQ("designed", FormA->ComboBox1->Text()) << "an empty preset keeps the default";
    kit::PressKey(*FormA->ComboBox1, '\r');
    EXPECT_EQ(platform::ProgramText("收〔2026〕"), FormA->ComboBox1->Text());
    kit::Click(*FormA->Button6);
    DropRegister(reg.table);
}

INSTANTIATE_TEST_SUITE_P(Backends, EntryWizardTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

TEST_F(MainWindowFixture, ASerialDefaultTheBridgeCannotTakeKeepsTheFieldInThePanel) {
    fixtures::Register reg{kit::UniqueTable("Serial"),
                           "Serial",
                           "",
                           {FieldOf("N", fmSerial, "", "A1"), FieldOf("T", fmText)}};
    fixtures::CreateRegister(Sink(), reg);
    Open(reg.table);
    kit::Click(*main->newbtn);
    FakeBridge bridge([](const BridgeRequest&) { return FakeBridge::Status(500); });
    LoginForm->IsMySQL = true;
    LoginForm->PhpSqlUrl = bridge.Url();

    env.prompter.ExpectBox("Could not access network location.");
    kit::PressKey(*FormA->Edit1, '\r');
    EXPECT_EQ(FormA, env.prompter.LastBox().owner);
    EXPECT_EQ(1, FormA->FieldPos);
    EXPECT_EQ("A1", FormA->Edit1->Text());
    EXPECT_EQ(0, dy96Form->ControlCount());
    ASSERT_EQ(1u, bridge.Requests().size());
    EXPECT_EQ("1", bridge.Requests()[0].action);
    EXPECT_EQ(reg.table, bridge.Requests()[0].dbtable);
    EXPECT_EQ("update " + reg.table + " set DefaultValue=\"" + StrToHexStr("A2") +
                  "\" where NoId=\"1\"",
              bridge.Requests()[0].sql);
}

} // namespace
} // namespace windowstest
