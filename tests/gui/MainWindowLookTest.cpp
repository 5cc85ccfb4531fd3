// The main window as the user sees it on a screen without a window manager: maximised it fills
// the work area, the selected row is blue, the search state shows on the flat Search button,
// the command buttons show their pictures above their captions, the quick-search prompt is grey,
// and moving the mouse writes each control's hint into the status bar.

#include "GuiFixture.h"
#include "editor/UnitA.h"
#include "kit/Input.h"
#include "toolkit/qt/QtText.h"
#include "windows/MainWindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using guitest::CountPixels;
using guitest::DarkestLightness;
using guitest::IsRed;
using toolkit::qt::ToQString;

class MainWindowLookTest : public windowstest::MainWindowFixtureOf<guitest::GuiTest> {
protected:
    void OpenSmallRegister() {
        const fixtures::Register reg = MakeRegister("Look", 3, 5);
        Open(reg.table);
        Pump();
    }
};

TEST_F(MainWindowLookTest, MaximisedItFillsTheWorkArea) {
    DelayMs(5); // the first tick of Timer1 maximises the window
    Pump();
    ASSERT_EQ(wsMaximized, main->WindowState());
    QWidget* window = WidgetOf(*main);
    QWidget* list = WidgetOf(*main->ListView1);
    QWidget* statusBar = WidgetOf(*main->StatusBar1);
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, statusBar);

    EXPECT_EQ(window->screen()->availableGeometry(), window->geometry());
    EXPECT_EQ(window->width(), main->ClientWidth());
    EXPECT_EQ(window->height(), main->ClientHeight());
    // No band of the bare window at the right or below.
    EXPECT_EQ(window->width(), list->geometry().right() + 1);
    EXPECT_EQ(window->width(), statusBar->geometry().right() + 1);
    EXPECT_EQ(window->height(), statusBar->geometry().bottom() + 1);
}

TEST_F(MainWindowLookTest, TheSelectedRowIsBlueNotTheStylesHighlight) {
    OpenSmallRegister();
    auto* table = WidgetOf<QTableView>(*main->ListView1);
    ASSERT_NE(nullptr, table);
    kit::SelectRow(*main->ListView1, 2);
    Pump();

    const QImage shot = Shot(table->viewport());
    const auto background = [&](int row) {
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        return shot.pixelColor(cell.right() - 3, cell.center().y());
    };
    EXPECT_EQ(QColor(0, 0, 255), background(2));
    EXPECT_EQ(table->palette().color(QPalette::Base), background(1)) << "other rows stay white";
}

TEST_F(MainWindowLookTest, FinishSearchIsRedOnTheFlatSearchButtonUntilTheSearchEnds) {
    OpenSmallRegister();
    auto* button = WidgetOf<QToolButton>(*main->seabtn);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(0, CountPixels(Shot(button), IsRed));

    kit::Click(*main->seabtn);
    Pump();
    EXPECT_EQ(QStringLiteral("Finish search"), button->text());
    EXPECT_GT(CountPixels(Shot(button), IsRed), 0);

    kit::Click(kit::Find<TButton>(*FormA, "Button6")); // the record window's Return
    Pump();
    EXPECT_EQ(QStringLiteral("Search"), button->text());
    EXPECT_EQ(0, CountPixels(Shot(button), IsRed));
}

TEST_F(MainWindowLookTest, TheInsertButtonShowsItsPictureAboveItsCaption) {
    auto* button = WidgetOf<QToolButton>(*main->newbtn);
    ASSERT_NE(nullptr, button);
    const QImage shot = Shot(button);

    // The green plus belongs to the picture; the caption is the dark text.
    QRect plus;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.green() > 120 && c.red() < 90 && c.blue() < 90) {
                plus |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(plus.isNull()) << "the button shows no picture";
    // Areas outside the shot would copy as black: keep them inside it.
    const auto darkIn = [&](QRect area) {
        return CountPixels(shot.copy(area & shot.rect()),
                           [](QColor c) { return c.lightness() < 100; });
    };
    const int besidePicture =
        darkIn(QRect(plus.right() + 2, plus.top(), shot.width(), plus.height()));
    const int belowPicture = darkIn(QRect(0, plus.bottom() + 1, shot.width(), shot.height()));
    EXPECT_EQ(0, besidePicture);
    EXPECT_GT(belowPicture, 20) << "no caption under the picture";
}

TEST_F(MainWindowLookTest, TheQuickSearchPromptIsGrey) {
    auto* combo = WidgetOf<QComboBox>(*main->ComboBox1);
    ASSERT_NE(nullptr, combo);
    ASSERT_NE(nullptr, combo->lineEdit());
    const int grey = QApplication::palette(combo).color(QPalette::Dark).lightness();
    EXPECT_GE(DarkestLightness(Shot(combo->lineEdit())), grey - 8) << "at creation";

    OpenSmallRegister();
    EXPECT_EQ(QStringLiteral("Quick search"), combo->lineEdit()->text());
    const int grayText =
        QApplication::palette(combo).color(QPalette::Disabled, QPalette::Text).lightness();
    EXPECT_GE(DarkestLightness(Shot(combo->lineEdit())), grayText - 8) << "with a register";
}

TEST_F(MainWindowLookTest, MovingTheMouseOverAControlWritesItsHintIntoTheStatusBar) {
    OpenSmallRegister();
    QWidget* statusBar = WidgetOf(*main->StatusBar1);
    ASSERT_NE(nullptr, statusBar);
    struct Case {
        TControl* control;
        QPoint point;
        const char* hint;
    };
    const Case cases[] = {
        {main->seabtn, {10, 10}, "Hint: Multi-conditions query"},
        {main->ListView1, {40, 40}, "Hint: Right-click to Select all/Deselect or Delete/Clear"},
        {main->Label1, {5, 5}, "The table name display here"},
        {main->Panel1, {600, 70}, "Help Tips"},
        {main->CheckBox4, {5, 5}, ""},
        {main->Edit3, {5, 5}, "Hint: Quick query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        QWidget* widget = WidgetOf(*c.control);
        ASSERT_NE(nullptr, widget);
        main->StatusBar1->Panels()->Items(0)->SetText("before");
        QTest::mouseMove(widget, c.point);
        Pump();
        EXPECT_EQ(c.hint, main->StatusBar1->Panels()->Items(0)->Text());
        const auto* panel = statusBar->findChild<QLabel*>();
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(ToQString(c.hint), panel->text());
    }
}

} // namespace
