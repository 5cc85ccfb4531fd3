// A form on the offscreen screen: what the user does through Qt reaches the toolkit, and what
// code sets on the controls shows in the widgets.

#include "GuiFixture.h"
#include "platform/CodePage.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace {

using platform::ProgramText;
using toolkit::Place;
using toolkit::qt::ToQString;

class FormInputTest : public guitest::GuiTest {
protected:
    FormInputTest() {
        form = new TForm(Application);
        form->SetName("TestForm");
        form->SetBounds(100, 80, 420, 300);
        form->SetCaption(ProgramText("录入"));
        edit = Place<TEdit>(form, form, "Edit1", 10, 10, 200, 21);
        edit->OnChange = [this](TObject*) { ++changes; };
        memo = Place<TMemo>(form, form, "Memo1", 10, 40, 200, 60);
        combo = Place<TComboBox>(form, form, "ComboBox1", 10, 110, 200, 21);
        combo->SetStyle(csDropDownList);
        combo->Items()->Add("first");
        combo->Items()->Add(ProgramText("第二"));
        check = Place<TCheckBox>(form, form, "CheckBox1", 10, 140, 200, 17);
        check->SetCaption("Tick");
        check->OnClick = [this](TObject*) { ++checkClicks; };
        label = Place<TLabel>(form, form, "Label1", 220, 10, 0, 0);
        label->SetCaption("Name");
        ok = Place<TButton>(form, form, "Button1", 220, 40, 75, 25);
        ok->SetCaption("OK");
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) { ++okClicks; };
        form->DoCreate();
        form->Show();
    }

    TForm* form;
    TEdit* edit;
    TMemo* memo;
    TComboBox* combo;
    TCheckBox* check;
    TLabel* label;
    TButton* ok;
    int changes = 0;
    int checkClicks = 0;
    int okClicks = 0;
};

TEST_F(FormInputTest, AClickOnTheButtonRunsItsHandlerUnlessTheButtonIsDisabled) {
    auto* button = WidgetOf<QPushButton>(*ok);
    ASSERT_NE(nullptr, button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(1, okClicks);

    ok->SetEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(1, okClicks);
}

TEST_F(FormInputTest, TypedCharactersGoThroughTheKeyPathIntoTheText) {
    // Digits are swallowed, "x" becomes "y": the handler sees each typed character first.
    edit->OnKeyPress = [](TObject*, char& key) {
        if (key >= '0' && key <= '9') {
            key = 0;
        } else if (key == 'x') {
            key = 'y';
        }
    };
    std::string seenBytes;
    const auto filter = edit->OnKeyPress;
    edit->OnKeyPress = [&](TObject* sender, char& key) {
        seenBytes.push_back(key);
        filter(sender, key);
    };
    auto* line = WidgetOf<QLineEdit>(*edit);
    ASSERT_NE(nullptr, line);
    struct Step {
        const char* name;
        QString typed;
        std::string textAfter;
    };
    const Step steps[] = {
        {"plain letter", QStringLiteral("a"), "a"},
        {"Chinese character", QStringLiteral("中"), ProgramText("a中")},
        {"swallowed digit", QStringLiteral("7"), ProgramText("a中")},
        {"replaced letter", QStringLiteral("x"), ProgramText("a中y")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        TypeText(line, step.typed);
        EXPECT_EQ(step.textAfter, edit->Text());
        EXPECT_EQ(ToQString(step.textAfter), line->text());
    }
    EXPECT_EQ(3, changes);
    // The Chinese character reached the handler as its two GBK bytes.
    EXPECT_EQ(std::string("a") + ProgramText("中") + "7x", seenBytes);
}

TEST_F(FormInputTest, CharactersTypedInsideTheTextStayWhereTheCaretIs) {
    edit->SetText("abcd");
    auto* line = WidgetOf<QLineEdit>(*edit);
    ASSERT_NE(nullptr, line);
    line->setFocus();
    line->setCursorPosition(2);
    QTest::keyClicks(line, QStringLiteral("XY"));
    EXPECT_EQ("abXYcd", edit->Text());
    EXPECT_EQ(QStringLiteral("abXYcd"), line->text());
    EXPECT_EQ(4, line->cursorPosition());
    EXPECT_EQ(4, edit->SelStart());
}

TEST_F(FormInputTest, AMemoTypesAtTheCaretThatCodeOrTheUserPlaced) {
    memo->SetText("one\r\ntwo");
    auto* text = WidgetOf<QPlainTextEdit>(*memo);
    ASSERT_NE(nullptr, text);
    text->setFocus();
    memo->SetSelStart(static_cast<int>(memo->Text().size()));
    EXPECT_EQ(7, text->textCursor().position()) << "the line end is one character";
    QTest::keyClicks(text, QStringLiteral("X"));
    EXPECT_EQ("one\r\ntwoX", memo->Text());

    QTextCursor cursor = text->textCursor();
    cursor.setPosition(1);
    text->setTextCursor(cursor);
    QTest::keyClicks(text, QStringLiteral("AB"));
    EXPECT_EQ("oABne\r\ntwoX", memo->Text());
}

TEST_F(FormInputTest, EnterInAnEditPressesTheDefaultButtonAndInAMemoStartsALine) {
    TypeText(WidgetOf(*edit), QStringLiteral("\r"), Qt::Key_Return);
    EXPECT_EQ(1, okClicks);
    EXPECT_EQ("", edit->Text());

    auto* text = WidgetOf<QPlainTextEdit>(*memo);
    ASSERT_NE(nullptr, text);
    TypeText(text, QStringLiteral("a"));
    TypeText(text, QStringLiteral("\r"), Qt::Key_Return);
    TypeText(text, QStringLiteral("b"));
    EXPECT_EQ(1, okClicks) << "a memo keeps Enter for itself";
    EXPECT_EQ("a\r\nb", memo->Text());
    ASSERT_EQ(2, memo->Lines()->Count());
}

TEST_F(FormInputTest, WhatCodeSetsShowsInTheWidgets) {
    edit->SetText(ProgramText("你好"));
    edit->SetBounds(12, 14, 150, 23);
    memo->Lines()->Add("one");
    memo->Lines()->Add("two");
    label->SetCaption(ProgramText("名称"));
    combo->SetItemIndex(1);
    check->SetChecked(true);

    auto* line = WidgetOf<QLineEdit>(*edit);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(QStringLiteral("你好"), line->text());
    EXPECT_EQ(QRect(12, 14, 150, 23), line->geometry());
    EXPECT_EQ(QStringLiteral("one\ntwo"), WidgetOf<QPlainTextEdit>(*memo)->toPlainText());
    EXPECT_EQ(QStringLiteral("名称"), WidgetOf<QLabel>(*label)->text());
    EXPECT_EQ(QStringLiteral("第二"), WidgetOf<QComboBox>(*combo)->currentText());
    EXPECT_TRUE(WidgetOf<QCheckBox>(*check)->isChecked());
    EXPECT_EQ(QStringLiteral("录入"), WidgetOf(*form)->windowTitle());

    edit->Hide();
    EXPECT_FALSE(line->isVisible());
    edit->Show();
    EXPECT_TRUE(line->isVisible());
    edit->SetReadOnly(true);
    EXPECT_TRUE(line->isReadOnly());
    edit->SetPasswordChar('*');
    EXPECT_EQ(QLineEdit::Password, line->echoMode());
}

TEST_F(FormInputTest, ALongTextSetByCodeShowsItsStartUnlessTheCaretIsPutAtTheEnd) {
    // Letters, then blanks past the edit's width: the start shows ink, the end none.
    const std::string text = "WWWWWWWW" + std::string(300, ' ');
    auto* line = WidgetOf<QLineEdit>(*edit);
    ASSERT_NE(nullptr, line);
    const auto ink = [&] {
        return guitest::CountPixels(Shot(line), [](QColor c) { return c.lightness() < 100; });
    };

    edit->SetText(text);
    EXPECT_EQ(0, line->cursorPosition());
    EXPECT_EQ(0, edit->SelStart());
    EXPECT_GT(ink(), 20);

    edit->SetSelStart(static_cast<int>(text.size()));
    EXPECT_EQ(static_cast<int>(text.size()), line->cursorPosition());
    EXPECT_LT(ink(), 20);
}

TEST_F(FormInputTest, TheActiveControlHasTheKeyboardWhenTheFormAppears) {
    form->Hide();
    form->SetActiveControl(edit);
    auto* dialog = new TForm(Application);
    auto* first = new TEdit(dialog);
    first->SetParent(dialog);
    auto* second = new TEdit(dialog);
    second->SetParent(dialog);
    auto* button = new TButton(dialog);
    button->SetParent(dialog);
    dialog->SetActiveControl(second);
    dialog->Show();
    EXPECT_EQ(WidgetOf(*second), WidgetOf(*dialog)->focusWidget());

    first->SetFocus();
    EXPECT_EQ(WidgetOf(*first), WidgetOf(*dialog)->focusWidget());
    form->Show();
    EXPECT_EQ(WidgetOf(*edit), WidgetOf(*form)->focusWidget());
}

TEST_F(FormInputTest, CheckBoxAndComboBoxInputIsTheToolkitsToDecide) {
    // The clicks land on the box's mark: a check box takes clicks only on its mark and caption.
    QTest::mouseClick(WidgetOf<QCheckBox>(*check), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(1, checkClicks);

    // A check box whose handler puts the mark back shows the toolkit's answer.
    check->OnClick = [this](TObject*) {
        ++checkClicks;
        if (!check->Checked()) {
            check->SetChecked(true);
        }
    };
    QTest::mouseClick(WidgetOf<QCheckBox>(*check), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(check->Checked());
    EXPECT_TRUE(WidgetOf<QCheckBox>(*check)->isChecked());

    int picks = 0;
    combo->OnChange = [&](TObject*) { ++picks; };
    auto* box = WidgetOf<QComboBox>(*combo);
    ASSERT_NE(nullptr, box);
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(1, combo->ItemIndex());
    EXPECT_EQ(ProgramText("第二"), combo->Text());
    EXPECT_EQ(1, picks);
}

TEST_F(FormInputTest, TheCloseBoxAsksTheFormAndResizingReachesIt) {
    bool allow = false;
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    QWidget* window = WidgetOf(*form);
    ASSERT_NE(nullptr, window);
    window->close();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(window->isVisible());
    allow = true;
    window->close();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(window->isVisible());

    form->Show();
    int resizes = 0;
    form->OnResize = [&](TObject*) { ++resizes; };
    window->resize(500, 350);
    Pump();
    EXPECT_EQ(500, form->ClientWidth());
    EXPECT_EQ(350, form->ClientHeight());
    EXPECT_GE(resizes, 1);
}

TEST_F(FormInputTest, AFullyTransparentFormIsNotOnTheScreen) {
    form->Hide();
    form->SetAlphaBlend(true);
    form->SetAlphaBlendValue(0);
    form->Show();
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(WidgetOf(*form)->isVisible());

    form->SetAlphaBlend(false);
    EXPECT_TRUE(WidgetOf(*form)->isVisible());
}

TEST_F(FormInputTest, ADisabledFormKeepsItsLookButTakesNoInput) {
    // As the main window while the record window is open.
    label->Font()->SetColor(clRed);
    form->SetEnabled(false);
    Pump();
    EXPECT_GT(guitest::CountPixels(Shot(WidgetOf(*label)), guitest::IsRed), 0) << "not greyed";

    auto* line = WidgetOf<QLineEdit>(*edit);
    auto* button = WidgetOf<QPushButton>(*ok);
    ASSERT_NE(nullptr, line);
    ASSERT_NE(nullptr, button);
    TypeText(line, QStringLiteral("x"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ("", edit->Text());
    EXPECT_EQ(QString(), line->text());
    EXPECT_EQ(0, okClicks);

    form->SetEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(1, okClicks);
}

TEST_F(FormInputTest, AControlFreedByItsOwnHandlerLeavesTheWidgetSafely) {
    // Enter in the edit presses the default button, whose handler frees the edit: the edit's
    // widget is still delivering that key.
    ok->OnClick = [this](TObject*) {
        delete edit;
        edit = nullptr;
    };
    QPointer<QWidget> line = WidgetOf(*edit);
    TypeText(line, QStringLiteral("\r"), Qt::Key_Return);
    EXPECT_EQ(nullptr, edit);
    EXPECT_TRUE(line == nullptr || !line->isVisible());
    Pump();
    EXPECT_EQ(nullptr, line) << "the widget goes once the input is over";
}

} // namespace
