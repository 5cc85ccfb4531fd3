// The quick search on the offscreen screen, driven by keys as a user drives it: the field box
// takes arrow keys and drops letters, the value box follows the field, Enter searches, and the
// list shows the records found, newest first. Its picture is kept as a test artifact.

#include "GuiFixture.h"
#include "store/FieldModel.h"
#include "windows/MainWindowFixture.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using QuickSearchGuiTest = windowstest::MainWindowFixtureOf<guitest::GuiTest>;

void PressKey(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Pixels of black text (a grey prompt has none).
int DarkPixels(const QImage& shot) {
    return guitest::CountPixels(shot, [](QColor color) { return color.lightness() < 80; });
}

TEST_F(QuickSearchGuiTest, ChooseTheFieldByKeysTypeAndPressEnter) {
    const fixtures::Register reg = MakeRegister("QuickGui", 4, 30);
    Open(reg.table);
    Pump();
    auto* combo = WidgetOf<QComboBox>(*main->ComboBox1);
    auto* edit = WidgetOf<QLineEdit>(*main->Edit3);
    auto* picker = WidgetOf<QDateTimeEdit>(*main->DateTimePicker1);
    auto* table = WidgetOf<QTableView>(*main->ListView1);
    ASSERT_TRUE(combo && edit && picker && table);
    EXPECT_EQ(QStringLiteral("Quick search"), combo->currentText());
    EXPECT_EQ(0, DarkPixels(Shot(combo->lineEdit()))) << "the prompt in grey";

    combo->setFocus();
    Pump();
    EXPECT_EQ(QString(), combo->currentText()) << "the prompt goes when the box is entered";
    EXPECT_EQ(clWindowText, main->ComboBox1->Font()->Color());
    TypeText(combo->lineEdit(), QStringLiteral("x"), Qt::Key_X);
    Pump();
    EXPECT_EQ(QString(), combo->currentText()) << "letters are dropped";

    PressKey(combo, Qt::Key_Down);
    PressKey(combo, Qt::Key_Down);
    PressKey(combo, Qt::Key_Down);
    Pump();
    EXPECT_EQ(2, main->ComboBox1->ItemIndex());
    EXPECT_TRUE(picker->isVisible()) << "a date field is searched with the picker";
    EXPECT_FALSE(edit->isVisible());
    PressKey(combo, Qt::Key_Up);
    PressKey(combo, Qt::Key_Up);
    Pump();
    EXPECT_EQ(0, main->ComboBox1->ItemIndex());
    EXPECT_EQ(QString::fromUtf8("标题"), combo->currentText());
    EXPECT_GT(DarkPixels(Shot(combo->lineEdit())), 30) << "the field in black";
    ASSERT_TRUE(edit->isVisible());
    EXPECT_FALSE(picker->isVisible());

    // Records 7, 17 and 27 hold "7-1" in their first field.
    edit->setFocus();
    TypeText(edit, QStringLiteral("7-1"));
    TypeText(edit, QStringLiteral("\r"), Qt::Key_Return);
    Pump();
    EXPECT_EQ((std::vector<std::string>{"27", "17", "7"}), Ids());
    const QAbstractItemModel* model = table->model();
    ASSERT_EQ(3, model->rowCount());
    EXPECT_EQ(QStringLiteral("1"), model->data(model->index(0, 0)).toString());
    EXPECT_EQ(QString::fromUtf8("标题 27-1 号文件内容"),
              model->data(model->index(0, 1)).toString());
    EXPECT_FALSE(table->currentIndex().isValid()) << "no row is selected";
    EXPECT_EQ("Finish search", main->seabtn->Caption());
    EXPECT_EQ(clRed, main->seabtn->Font()->Color());
    auto* searchButton = WidgetOf<QToolButton>(*main->seabtn);
    ASSERT_NE(nullptr, searchButton);
    EXPECT_EQ(QStringLiteral("Finish search"), searchButton->text());
    EXPECT_GT(guitest::CountPixels(Shot(searchButton), guitest::IsRed), 0) << "red on the screen";

    SaveArtifact(Shot(WidgetOf(*main)), QStringLiteral("quick-search.png"));
}

TEST_F(QuickSearchGuiTest, TheBoxIsEnteredWheneverItTakesTheKeyboard) {
    const fixtures::Register reg = MakeRegister("QuickClick", 4, 3);
    Open(reg.table);
    Pump();
    auto* combo = WidgetOf<QComboBox>(*main->ComboBox1);
    ASSERT_NE(nullptr, combo);
    int entered = 0;
    const TNotifyEvent enter = main->ComboBox1->OnEnter;
    main->ComboBox1->OnEnter = [&](TObject* sender) {
        ++entered;
        enter(sender);
    };
    const auto prompted = [&] {
        return combo->currentText() == QStringLiteral("Quick search") &&
               main->ComboBox1->Font()->Color() != clWindowText;
    };
    ASSERT_TRUE(prompted());

    // Another window is the active one; where no window manager activates the main window,
    // a click on the arrow gives the box no focus event, and the list opens.
    QWidget other;
    other.setGeometry(700, 500, 100, 60);
    other.show();
    other.activateWindow();
    Pump();
    ASSERT_FALSE(WidgetOf(*main)->isActiveWindow());
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier,
                      QPoint(combo->width() - 6, combo->height() / 2));
    Pump();
    EXPECT_EQ(1, entered);
    EXPECT_FALSE(prompted()) << "the list opened with the grey prompt and items";
    combo->hidePopup();
    Pump();

    // The register is reloaded while the box keeps the focus: the prompt is back. The window
    // coming back to the box enters it again.
    Open(reg.table);
    Pump();
    ASSERT_TRUE(prompted());
    other.activateWindow();
    Pump();
    WidgetOf(*main)->activateWindow();
    Pump();
    ASSERT_TRUE(combo->hasFocus());
    EXPECT_EQ(2, entered);
    EXPECT_FALSE(prompted());
}

// The main window made while the clock stands 46 seconds into a minute.
class ClockPastTheMinute : public guitest::GuiTest {
protected:
    ClockPastTheMinute() { env.clock.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(9, 45, 46, 0)); }
};
using QuickSearchTimeGuiTest = windowstest::MainWindowFixtureOf<ClockPastTheMinute>;

TEST_F(QuickSearchTimeGuiTest, ATimeShownToTheMinuteFindsThatMinute) {
    fixtures::Register reg{kit::UniqueTable("QuickTime"), "QuickTime", "", {}};
    for (const char* format : {"HH:mm", "HH:mm:ss"}) {
        fixtures::Field field;
        field.name = format;
        field.model = fmTime;
        field.format = format;
        reg.fields.push_back(field);
    }
    fixtures::CreateRegister(Sink(), reg);
    fixtures::InsertRecords(Sink(), reg, {{"094500", "094500"}, {"094546", "094546"}});
    struct Case {
        int field;
        QString shown;
        std::vector<std::string> found;
    } cases[] = {{0, QStringLiteral("09:45"), {"1"}}, {1, QStringLiteral("09:45:46"), {"2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Open(reg.table);
        Pump();
        auto* combo = WidgetOf<QComboBox>(*main->ComboBox1);
        auto* picker = WidgetOf<QDateTimeEdit>(*main->DateTimePicker1);
        ASSERT_TRUE(combo && picker);
        combo->setFocus();
        for (int i = 0; i <= c.field; ++i) {
            PressKey(combo, Qt::Key_Down);
        }
        Pump();
        ASSERT_EQ(c.field, main->ComboBox1->ItemIndex());
        ASSERT_TRUE(picker->isVisible());
        EXPECT_EQ(c.shown, picker->text());
        QTest::mouseClick(WidgetOf(*main->SpeedButton1), Qt::LeftButton);
        Pump();
        EXPECT_EQ(c.found, Ids());
    }
}

} // namespace
