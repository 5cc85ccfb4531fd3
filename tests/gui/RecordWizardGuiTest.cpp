// A record entered through the entry wizard on the offscreen screen with the keyboard alone:
// each field's input has the focus, Enter adds it to the canvas, and Enter on Save stores the
// record. The window's picture before saving is kept as a test artifact.

#include "EntryGuiFixture.h"
#include "platform/CodePage.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace {

using windowstest::FieldOf;

class RecordWizardGuiTest : public guitest::EntryGuiTest {
protected:
    // Where the keyboard goes now, as the user's typing finds it.
    static QWidget* Focus() {
        Pump();
        return QApplication::focusWidget();
    }
    // The widget of `control` or one of its children holds the focus.
    static bool HasFocus(const TControl& control) {
        QWidget* widget = WidgetOf(control);
        QWidget* focus = Focus();
        return widget != nullptr && focus != nullptr &&
               (focus == widget || widget->isAncestorOf(focus));
    }
    static void Enter() {
        QTest::keyClick(Focus(), Qt::Key_Return);
        Pump();
    }
    // Enters the first of two fields with Enter; the input both use must hold the keys again.
    void ExpectKeysStayAfterEnter(const std::string& name, const fixtures::Field& first,
                                  const fixtures::Field& second, const TWinControl& input) {
        StartEntry({kit::UniqueTable(name), name, "", {first, second}});
        ASSERT_TRUE(HasFocus(input)) << "the first field's input takes the keys";
        if (first.model != fmDate) {
            TypeText(Focus(), QStringLiteral("first"));
        }
        Enter();
        ASSERT_EQ(2, FormA->FieldPos);
        const QWidget* focus = Focus();
        EXPECT_TRUE(HasFocus(input))
            << "the second field's input takes the keys, not "
            << (focus == nullptr ? "no widget" : focus->metaObject()->className());
    }
};

TEST_F(RecordWizardGuiTest, AUserEntersARecordWithTheKeyboardAlone) {
    fixtures::Register reg{kit::UniqueTable("Wizard"),
                           "Wizard",
                           "",
                           {FieldOf("标题", fmText, "", "关于"),
                            FieldOf("收文日期", fmDate, "yyyy-MM-dd"),
                            FieldOf("密级", fmList, "秘密\r\n机密"), FieldOf("备注", fmMemo)}};
    StartEntry(reg);
    ASSERT_TRUE(FormA->Visible());

    ASSERT_TRUE(HasFocus(*FormA->ComboBox1)) << "the first field's input takes the keys";
    QTest::keyClick(Focus(), Qt::Key_End);
    TypeText(Focus(), QString::fromUtf8("开会的通知"));
    Enter();
    EXPECT_EQ(2, FormA->FieldPos);

    ASSERT_TRUE(HasFocus(*FormA->DateTimePicker1));
    auto* picker = WidgetOf<QDateTimeEdit>(*FormA->DateTimePicker1);
    ASSERT_NE(nullptr, picker);
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(Date(), year, month, day);
    EXPECT_EQ(QDate(year, month, day), picker->date()) << "the picker shows today";
    EXPECT_EQ(QStringLiteral("yyyy-MM-dd"), picker->displayFormat());
    Enter();
    ASSERT_TRUE(HasFocus(*FormA->ComboBox1));
    TypeText(Focus(), QString::fromUtf8("机密"));
    Enter();
    ASSERT_TRUE(HasFocus(*FormA->Memo1));
    TypeText(Focus(), QString::fromUtf8("请准时参加"));
    Enter();

    ASSERT_TRUE(HasFocus(*FormA->Button2)) << "Save waits for the last Enter";
    EXPECT_EQ(platform::ProgramText("关于开会的通知"),
              kit::Find<TEdit>(*dy96Form, "zdedit1").Text());
    EXPECT_EQ(platform::ProgramText("请准时参加"), kit::Find<TMemo>(*dy96Form, "myMemo4").Text())
        << "the Enter that added the memo is not in it";
    auto* canvasEdit = WidgetOf<QLineEdit>(kit::Find<TEdit>(*dy96Form, "zdedit1"));
    ASSERT_NE(nullptr, canvasEdit);
    EXPECT_EQ(QString::fromUtf8("关于开会的通知"), canvasEdit->text());
    EXPECT_TRUE(canvasEdit->isVisible());

    SaveArtifact(WidgetOf(*FormA)->grab().toImage(), QStringLiteral("record-wizard.png"));

    Enter();
    EXPECT_FALSE(FormA->Visible());
    EXPECT_TRUE(main->Enabled());
    ASSERT_EQ(1, main->ListView1->Items()->Count());
    EXPECT_EQ(platform::ProgramText("关于开会的通知"),
              std::string(main->ListView1->Items()->Item(0)->SubItems()->Strings(0)));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Date()),
              std::string(main->ListView1->Items()->Item(0)->SubItems()->Strings(1)));
    EXPECT_EQ(platform::ProgramText("机密"),
              std::string(main->ListView1->Items()->Item(0)->SubItems()->Strings(2)));
}

// Text the program's code page cannot hold, typed on the screen: Add names the field and the
// first such character instead of placing "?" for it, and the input keeps what was typed.
TEST_F(RecordWizardGuiTest, ACharacterTheCodePageLacksIsRefusedWhereItIsTyped) {
    StartEntry({kit::UniqueTable("Unheld"), "Unheld", "", {FieldOf("标题", fmText)}});
    ASSERT_TRUE(HasFocus(*FormA->ComboBox1));
    TypeText(Focus(), QString::fromUtf8("会议 한글"));
    env.prompter.ExpectBox(
        platform::ProgramText("The character U+D55C in the field 标题 cannot be stored."));
    Enter();
    env.prompter.Verify();
    EXPECT_EQ(1, FormA->FieldPos);
    ASSERT_TRUE(HasFocus(*FormA->ComboBox1));
    auto* input = WidgetOf<QComboBox>(*FormA->ComboBox1);
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(QString::fromUtf8("会议 한글"), input->currentText());

    // Typed over, it is added and saved.
    input->lineEdit()->selectAll();
    TypeText(Focus(), QString::fromUtf8("会议"));
    Enter();
    ASSERT_TRUE(HasFocus(*FormA->Button2));
    Enter();
    EXPECT_FALSE(FormA->Visible());
    ASSERT_EQ(1, main->ListView1->Items()->Count());
    EXPECT_EQ(platform::ProgramText("会议"),
              std::string(main->ListView1->Items()->Item(0)->SubItems()->Strings(0)));
}

// A value typed on the record window's canvas: Save refuses it and stores nothing.
TEST_F(RecordWizardGuiTest, ACharacterTheCodePageLacksIsRefusedOnSave) {
    StartEntry({kit::UniqueTable("Unheld"), "Unheld", "", {FieldOf("标题", fmText)}});
    TypeText(Focus(), QString::fromUtf8("会议"));
    Enter();
    auto* canvasEdit = WidgetOf<QLineEdit>(kit::Find<TEdit>(*dy96Form, "zdedit1"));
    ASSERT_NE(nullptr, canvasEdit);
    canvasEdit->setFocus();
    canvasEdit->end(false);
    TypeText(canvasEdit, QString::fromUtf8(" \u00A9"));
    env.prompter.ExpectBox(
        platform::ProgramText("The character U+00A9 in the field 标题 cannot be stored."));
    QTest::mouseClick(WidgetOf(*FormA->Button2), Qt::LeftButton);
    Pump();
    env.prompter.Verify();
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ(0, main->ListView1->Items()->Count()) << "nothing was stored";
}

// Two fields in a row that the same bottom-panel input serves: the input is hidden and shown
// again inside the Add step that Enter runs, and the keys must still go to it, not to the
// button Qt moved the focus to while it was hidden.
TEST_F(RecordWizardGuiTest, EnterLeavesTheKeysWithTheNextTextField) {
    ExpectKeysStayAfterEnter("Texts", FieldOf("标题", fmText), FieldOf("来文单位", fmText),
                             *FormA->ComboBox1);
}

TEST_F(RecordWizardGuiTest, EnterLeavesTheKeysWithTheTimeAfterADate) {
    ExpectKeysStayAfterEnter("DateTime", FieldOf("收文日期", fmDate, "yyyy-MM-dd"),
                             FieldOf("收文时间", fmTime, "HH:mm:ss"), *FormA->DateTimePicker1);
}

TEST_F(RecordWizardGuiTest, EnterLeavesTheKeysWithTheNextMemoField) {
    ExpectKeysStayAfterEnter("Memos", FieldOf("摘要", fmMemo), FieldOf("备注", fmMemo),
                             *FormA->Memo1);
}

TEST_F(RecordWizardGuiTest, EnterOnTheBrowseButtonAddsTheChosenFile) {
    fixtures::Register reg{
        kit::UniqueTable("Browse"), "Browse", "", {FieldOf("附件", fmAttachment)}};
    StartEntry(reg);
    ASSERT_TRUE(FormA->btnLoadfile->Visible());

    const std::string chosen = "/tmp/letter.pdf";
    env.prompter.ExpectOpenFile(chosen);
    QTest::mouseClick(WidgetOf(*FormA->btnLoadfile), Qt::LeftButton);
    Pump();
    ASSERT_TRUE(HasFocus(*FormA->btnLoadfile));
    EXPECT_EQ(chosen, FormA->ComboBox2->Text());

    // One Add step: no second file dialog (the script expects none).
    Enter();
    EXPECT_TRUE(FormA->Button2->Visible()) << "the field was added: Save shows";
    EXPECT_EQ(chosen, kit::Find<TEdit>(*dy96Form, "zdedit1").Text());
}

// A memo or QR text of several lines: Ctrl+Enter breaks the line, as the desktop's memo takes
// it, and Enter still adds the field with every line.
struct LineBreakCase {
    std::string name;
    int model;
    Qt::Key key;
    friend void PrintTo(const LineBreakCase& c, std::ostream* out) { *out << c.name; }
};

class WizardLineBreakGuiTest : public RecordWizardGuiTest,
                               public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(WizardLineBreakGuiTest, CtrlEnterBreaksTheLineAndEnterAddsTheField) {
    const LineBreakCase& c = GetParam();
    StartEntry({kit::UniqueTable(c.name), c.name, "", {FieldOf("备注", c.model)}});
    ASSERT_TRUE(HasFocus(*FormA->Memo1));
    TypeText(Focus(), QStringLiteral("line one"));
    QTest::keyClick(Focus(), c.key, Qt::ControlModifier);
    Pump();
    ASSERT_TRUE(FormA->Memo1->Visible()) << "Ctrl+Enter added the field";
    TypeText(Focus(), QStringLiteral("line two"));
    EXPECT_EQ("line one\r\nline two", FormA->Memo1->Text());

    Enter();
    ASSERT_TRUE(FormA->Button2->Visible()) << "Enter adds the field";
    EXPECT_EQ("line one\r\nline two", kit::Find<TMemo>(*dy96Form, "myMemo1").Text());
}

INSTANTIATE_TEST_SUITE_P(Inputs, WizardLineBreakGuiTest,
                         ::testing::Values(LineBreakCase{"Memo", fmMemo, Qt::Key_Return},
                                           LineBreakCase{"QrText", fmQrText, Qt::Key_Return},
                                           LineBreakCase{"MemoKeypadEnter", fmMemo, Qt::Key_Enter}),
                         [](const ::testing::TestParamInfo<LineBreakCase>& param) {
                             return param.param.name;
                         });

} // namespace
