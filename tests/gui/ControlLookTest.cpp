// What controls look like on the screen: a colour of their own shows and the desktop's colour
// comes back when code sets it again, grey text stays grey, password edits mask with their own
// character, and mouse moves without a button reach the control under the mouse.

#include "GuiFixture.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <vector>

namespace {

using guitest::CountPixels;
using guitest::DarkestLightness;
using guitest::IsRed;
using toolkit::Place;

class ControlLookTest : public guitest::GuiTest {
protected:
    ControlLookTest() {
        form = new TForm(Application);
        form->SetName("LookForm");
        form->SetBounds(0, 0, 480, 320);
    }

    // Built as a window class builds itself: its controls settle when it is created.
    void Create() {
        form->DoCreate();
        form->Show();
        Pump();
    }

    TForm* form;
};

TEST_F(ControlLookTest, AColourOfItsOwnShowsAndTheDesktopColourComesBack) {
    auto* edit = Place<TEdit>(form, form, "Edit1", 10, 10, 160, 21);
    edit->SetText("abc");
    auto* label = Place<TLabel>(form, form, "Label1", 10, 40, 200, 20);
    label->SetCaption("The table name display here");
    auto* speed = Place<TSpeedButton>(form, form, "seabtn", 10, 70, 113, 57);
    speed->SetFlat(true);
    speed->SetCaption("Finish search");
    auto* button = Place<TButton>(form, form, "Button1", 10, 140, 120, 25);
    button->SetCaption("Search");
    Create();

    struct Case {
        const char* name;
        TControl* control;
        std::function<void(TColor)> paint;
        TColor desktop;
    };
    const std::vector<Case> cases = {
        {"edit background (password box after a wrong password)", edit,
         [&](TColor color) { edit->SetColor(color); }, clWindow},
        {"label text", label, [&](TColor color) { label->Font()->SetColor(color); }, clWindowText},
        {"flat speed button text (Finish search)", speed,
         [&](TColor color) { speed->Font()->SetColor(color); }, clWindowText},
        {"button text", button, [&](TColor color) { button->Font()->SetColor(color); }, clBtnText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = WidgetOf(*c.control);
        ASSERT_NE(nullptr, widget);
        EXPECT_EQ(0, CountPixels(Shot(widget), IsRed)) << "red before any colour was set";
        c.paint(clRed);
        EXPECT_GT(CountPixels(Shot(widget), IsRed), 0) << "its own red shows";
        c.paint(c.desktop);
        EXPECT_EQ(0, CountPixels(Shot(widget), IsRed)) << "the desktop's colour came back";
    }
}

TEST_F(ControlLookTest, GreyTextOfAComboBoxIsGreyAndTurnsBlackWithTheWindowTextColour) {
    // The focus is elsewhere, so that no caret is drawn in the combo box.
    auto* edit = Place<TEdit>(form, form, "Edit1", 10, 40, 97, 21);
    auto* combo = Place<TComboBox>(form, form, "ComboBox1", 10, 10, 97, 21);
    combo->Font()->SetColor(clBtnShadow);
    combo->SetText("Quick Search");
    form->SetActiveControl(edit);
    Create();
    auto* box = WidgetOf<QComboBox>(*combo);
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, box->lineEdit());
    const QColor grey = QApplication::palette(box).color(QPalette::Dark);

    // The editor draws only the text: its darkest pixels are the text's own colour.
    EXPECT_GE(DarkestLightness(Shot(box->lineEdit())), grey.lightness() - 8) << "shadow grey";
    combo->Font()->SetColor(clGrayText);
    const QColor grayText = QApplication::palette(box).color(QPalette::Disabled, QPalette::Text);
    EXPECT_GE(DarkestLightness(Shot(box->lineEdit())), grayText.lightness() - 8) << "grey text";
    combo->Font()->SetColor(clWindowText);
    EXPECT_LT(DarkestLightness(Shot(box->lineEdit())), 60) << "window text is black";
}

TEST_F(ControlLookTest, APasswordEditMasksWithItsOwnCharacter) {
    auto* edit = Place<TEdit>(form, form, "Edit1", 10, 10, 160, 21);
    edit->SetPasswordChar('*');
    Create();
    auto* line = WidgetOf<QLineEdit>(*edit);
    ASSERT_NE(nullptr, line);
    line->setFocus();
    TypeText(line, QStringLiteral("604"));
    Pump();
    EXPECT_EQ("604", edit->Text());
    EXPECT_EQ(QStringLiteral("***"), line->displayText());

    edit->SetPasswordChar('#');
    EXPECT_EQ(QStringLiteral("###"), line->displayText());
    edit->SetPasswordChar(0);
    EXPECT_EQ(QStringLiteral("604"), line->displayText());
}

TEST_F(ControlLookTest, MovingTheMouseRunsTheHandlerOfTheControlUnderIt) {
    auto* panel = Place<TPanel>(form, form, "Panel1", 0, 0, 480, 113);
    auto* label = Place<TLabel>(form, panel, "Label1", 24, 24, 200, 37);
    label->SetCaption("The table name display here");
    auto* speed = Place<TSpeedButton>(form, form, "SpeedButton1", 10, 140, 25, 25);
    speed->SetFlat(true);
    std::vector<std::string> moves;
    for (TControl* control : {static_cast<TControl*>(panel), static_cast<TControl*>(label),
                              static_cast<TControl*>(speed)}) {
        control->OnMouseMove = [&moves, control](TObject*, int, int) {
            moves.push_back(control->Name());
        };
    }
    Create();

    // No button is held: only a widget that tracks the mouse hears these moves. The label lets
    // its move go on to the panel, which must not take it for its own.
    QTest::mouseMove(WidgetOf(*label), QPoint(5, 5));
    QTest::mouseMove(WidgetOf(*panel), QPoint(400, 80));
    QTest::mouseMove(WidgetOf(*speed), QPoint(10, 10));
    EXPECT_EQ((std::vector<std::string>{"Label1", "Panel1", "SpeedButton1"}), moves);
}

} // namespace
