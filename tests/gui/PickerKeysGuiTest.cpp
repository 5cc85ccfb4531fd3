// Dates and times typed into a date-time picker on the offscreen screen, as the desktop's
// pickers take them: the focused field is selected whole, digits fill it and move on when it
// is full, a separator moves on, a click selects the field under the pointer. What the control
// holds afterwards is what was typed, whatever the display format.

#include "GuiFixture.h"
#include "platform/CodePage.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtText.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace {

using toolkit::Place;

class PickerKeysGuiTest : public guitest::GuiTest {
protected:
    PickerKeysGuiTest() {
        form = new TForm(Application);
        form->SetName("PickerForm");
        form->SetBounds(100, 80, 420, 200);
        edit = Place<TEdit>(form, form, "Edit1", 10, 10, 200, 21);
        picker = Place<TDateTimePicker>(form, form, "Picker1", 10, 50, 281, 21);
        form->DoCreate();
        form->Show();
    }

    // A picker showing 2026-12-12 17:48:26 in `format`, with the focus given to it by code.
    QDateTimeEdit* Prepare(const std::string& format, TDateTimeKind kind) {
        picker->SetKind(kind);
        picker->SetFormat(platform::ProgramText(format));
        picker->SetDateTime(EncodeDate(2026, 12, 12) + EncodeTime(17, 48, 26, 0));
        picker->SetFocus();
        auto* widget = WidgetOf<QDateTimeEdit>(*picker);
        Pump();
        return widget;
    }

    static std::string Shown(TDateTime value, const char* pattern) {
        return FormatDateTime(pattern, value);
    }

    TForm* form;
    TEdit* edit;
    TDateTimePicker* picker;
};

struct TypedCase {
    const char* format;
    TDateTimeKind kind;
    const char* keys;
    const char* stored; // the picker's value as yyyy-mm-dd hh:nn:ss
};

TEST_F(PickerKeysGuiTest, TypedDigitsAndSeparatorsFillTheFieldsInAnyFormat) {
    const TypedCase cases[] = {
        {"yyyy-MM-dd", dtkDate, "2025-03-15", "2025-03-15 17:48:26"},
        {"yyyy-MM-dd", dtkDate, "20250315", "2025-03-15 17:48:26"},
        {"yyyy-MM-dd", dtkDate, "2025-1-5", "2025-01-05 17:48:26"},
        {"yyyy-MM-dd", dtkDate, "2024-02-29", "2024-02-29 17:48:26"},
        {"yyyy年M月d日", dtkDate, "20251231", "2025-12-31 17:48:26"},
        {"yyyy年M月d日", dtkDate, "2025/3/8", "2025-03-08 17:48:26"},
        {"yyyy/MM/dd", dtkDate, "25/6/1", "2025-06-01 17:48:26"},
        {"HH:mm:ss", dtkTime, "09:30:45", "2026-12-12 09:30:45"},
        {"HH:mm:ss", dtkTime, "093045", "2026-12-12 09:30:45"},
        {"HH:mm:ss", dtkTime, "9:5:7", "2026-12-12 09:05:07"},
        {"h:mm", dtkTime, "9:05", "2026-12-12 09:05:26"},
        {"h:mm", dtkTime, "2130", "2026-12-12 21:30:26"},
        {"hh:mm tt", dtkTime, "0715a", "2026-12-12 07:15:26"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " typed " + c.keys);
        QDateTimeEdit* widget = Prepare(c.format, c.kind);
        ASSERT_NE(nullptr, widget);
        ASSERT_TRUE(widget->hasFocus());
        QTest::keyClicks(widget, QString::fromLatin1(c.keys));
        Pump();
        EXPECT_EQ(c.stored, Shown(picker->DateTime(), "yyyy-mm-dd hh:nn:ss"));
        // Leaving the picker shows the value whole, as the control shows it (the AM/PM marker
        // is the desktop locale's on the screen).
        edit->SetFocus();
        Pump();
        if (std::string(c.format).find('t') == std::string::npos) {
            EXPECT_EQ(toolkit::qt::ToQString(picker->DisplayText()), widget->text());
        }
    }
}

TEST_F(PickerKeysGuiTest, TheFocusedFieldIsSelectedWholeWhicheverWayTheFocusCame) {
    QDateTimeEdit* widget = Prepare("yyyy-MM-dd", dtkDate);
    ASSERT_NE(nullptr, widget);
    auto* text = widget->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(QStringLiteral("2026"), text->selectedText()) << "focus by code";

    edit->SetFocus();
    Pump();
    QTest::keyClick(WidgetOf(*edit), Qt::Key_Tab);
    Pump();
    ASSERT_TRUE(widget->hasFocus());
    EXPECT_EQ(QStringLiteral("2026"), text->selectedText()) << "focus by Tab";
    QTest::keyClick(widget, Qt::Key_Right);
    EXPECT_EQ(QStringLiteral("12"), text->selectedText()) << "the arrow moves to the month";
    QTest::keyClick(widget, Qt::Key_Down);
    Pump();
    EXPECT_EQ(QStringLiteral("11"), text->selectedText());
    EXPECT_EQ(EncodeDate(2026, 11, 12), picker->Date()) << "the arrow turns the month";
}

TEST_F(PickerKeysGuiTest, AClickSelectsTheFieldUnderThePointerAndDigitsGoThere) {
    struct ClickCase {
        const char* format;
        TDateTimeKind kind;
        int position; // a character of the field clicked
        const char* keys;
        const char* stored;
    } cases[] = {
        {"yyyy-MM-dd", dtkDate, 6, "0601", "2026-06-01 17:48:26"},
        {"yyyy-MM-dd", dtkDate, 9, "3", "2026-12-03 17:48:26"},
        {"HH:mm:ss", dtkTime, 4, "05", "2026-12-12 17:05:26"},
        {"yyyy年M月d日", dtkDate, 5, "7", "2026-07-12 17:48:26"},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " clicked at " + std::to_string(c.position));
        QDateTimeEdit* widget = Prepare(c.format, c.kind);
        ASSERT_NE(nullptr, widget);
        auto* text = widget->findChild<QLineEdit*>();
        ASSERT_NE(nullptr, text);
        // The focus is elsewhere; the click brings it back.
        edit->SetFocus();
        Pump();
        // The right half of the character clicked: the caret would go behind it.
        int x = 0;
        while (x < text->width() &&
               text->cursorPositionAt(QPoint(x, text->height() / 2)) <= c.position) {
            ++x;
        }
        const QPoint at(x - 1, text->height() / 2);
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, at);
        Pump();
        ASSERT_TRUE(widget->hasFocus());
        QTest::keyClicks(widget, QString::fromLatin1(c.keys));
        Pump();
        EXPECT_EQ(c.stored, Shown(picker->DateTime(), "yyyy-mm-dd hh:nn:ss"));
    }
}

} // namespace
