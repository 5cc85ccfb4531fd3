// Dates and times typed into a date-time picker on the offscreen screen, as the desktop's
// pickers take them: the focused field is selected whole, digits fill it and move on when it
// is full, a separator moves on, a click selects the field under the pointer. What the control
// holds afterwards is what was typed, whatever the display format.

#include "GuiFixture.h"
#include "platform/CodePage.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/PickerFields.h"
#include "toolkit/qt/QtText.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <chrono>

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

    // A picker showing `start` (2026-12-12 17:48:26 unless given) in `format`, with the focus
    // given to it by code.
    QDateTimeEdit* Prepare(const std::string& format, TDateTimeKind kind,
                           TDateTime start = EncodeDate(2026, 12, 12) + EncodeTime(17, 48, 26, 0)) {
        picker->SetKind(kind);
        picker->SetFormat(platform::ProgramText(format));
        picker->SetDateTime(start);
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

std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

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
        // A time shown without seconds has none, whatever the clock held before.
        {"HH:mm", dtkTime, "09:45", "2026-12-12 09:45:00"},
        {"h:mm", dtkTime, "9:05", "2026-12-12 09:05:00"},
        {"h:mm", dtkTime, "2130", "2026-12-12 21:30:00"},
        {"hh:mm tt", dtkTime, "0715a", "2026-12-12 07:15:00"},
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

// The day is typed before the month in some formats and after it in others: whatever month
// the picker showed, a date typed in full is the date typed, and a day its month cannot have
// becomes the month's last day, on the screen too, once the picker is left.
TEST_F(PickerKeysGuiTest, ADateTypedInFullIsTheDateTypedWhateverMonthWasShown) {
    struct Format {
        const char* pattern;
        // The keys a user types for a date in this pattern.
        std::string (*keys)(int year, int month, int day);
        bool showsKeys; // the text shows the keys as typed until the picker is left
    };
    const Format formats[] = {
        {"dd.MM.yyyy",
         [](int y, int m, int d) {
             return TwoDigits(d) + "." + TwoDigits(m) + "." + std::to_string(y);
         },
         true},
        {"MM/dd/yyyy",
         [](int y, int m, int d) {
             return TwoDigits(m) + "/" + TwoDigits(d) + "/" + std::to_string(y);
         },
         true},
        {"yyyy-MM-dd",
         [](int y, int m, int d) {
             return std::to_string(y) + "-" + TwoDigits(m) + "-" + TwoDigits(d);
         },
         true},
        {"yyyy年M月d日",
         [](int y, int m, int d) {
             return std::to_string(y) + "/" + std::to_string(m) + "/" + std::to_string(d);
         },
         false},
    };
    // Each start is the last day of its month, so that a day cut to the month shown would show.
    const TDateTime starts[] = {
        EncodeDate(2026, 2, 28) + EncodeTime(17, 48, 26, 0),
        EncodeDate(2026, 4, 30) + EncodeTime(17, 48, 26, 0),
        EncodeDate(2026, 12, 31) + EncodeTime(17, 48, 26, 0),
    };
    struct Typed {
        int year, month, day;
        const char* stored;
    } dates[] = {
        {2024, 2, 29, "2024-02-29"},
        {2025, 1, 30, "2025-01-30"},
        {2025, 4, 30, "2025-04-30"},
        {2025, 12, 31, "2025-12-31"},
        {2025, 3, 1, "2025-03-01"},
        // Days the month cannot have: its last day, never a day of the next month.
        {2025, 4, 31, "2025-04-30"},
        {2023, 2, 29, "2023-02-28"},
        {2024, 2, 31, "2024-02-29"},
    };
    for (const Format& format : formats) {
        for (const TDateTime start : starts) {
            for (const Typed& date : dates) {
                const std::string keys = format.keys(date.year, date.month, date.day);
                SCOPED_TRACE(std::string(format.pattern) + " from " +
                             FormatDateTime("yyyy-mm-dd", start) + " typed " + keys);
                QDateTimeEdit* widget = Prepare(format.pattern, dtkDate, start);
                ASSERT_NE(nullptr, widget);
                QTest::keyClicks(widget, QString::fromLatin1(keys.c_str()));
                Pump();
                if (format.showsKeys) {
                    EXPECT_EQ(QString::fromLatin1(keys.c_str()), widget->text())
                        << "what was typed stays on the screen while the picker has the focus";
                }
                edit->SetFocus();
                Pump();
                EXPECT_EQ(std::string(date.stored) + " 17:48:26",
                          Shown(picker->DateTime(), "yyyy-mm-dd hh:nn:ss"));
                EXPECT_EQ(toolkit::qt::ToQString(picker->DisplayText()), widget->text())
                    << "the picker left shows the date it holds";
            }
        }
    }
}

TEST_F(PickerKeysGuiTest, ATurnedTimeHasNoSecondsWhereNoneAreShown) {
    struct TurnCase {
        const char* format;
        const char* stored;
    } cases[] = {
        {"HH:mm", "2026-12-12 17:49:00"},
        {"HH:mm:ss", "2026-12-12 17:49:26"},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.format);
        QDateTimeEdit* widget = Prepare(c.format, dtkTime);
        ASSERT_NE(nullptr, widget);
        QTest::keyClick(widget, Qt::Key_Right);
        QTest::keyClick(widget, Qt::Key_Up);
        Pump();
        EXPECT_EQ(c.stored, Shown(picker->DateTime(), "yyyy-mm-dd hh:nn:ss"));
    }
}

// The display pattern is the designer's free text: the picker reads a run of one letter in the
// time its length takes, whatever the letter.
TEST(PickerFieldsTest, ALongRunOfOneLetterIsReadInItsLength) {
    const QDateTime value(QDate(2016, 12, 9), QTime(19, 5, 7));
    for (const char letter : {'x', 'q', 'y', 'M', 'd', 's'}) {
        SCOPED_TRACE(std::string(1, letter));
        const QString pattern(100000, QLatin1Char(letter));
        const auto start = std::chrono::steady_clock::now();
        const toolkit::qt::PickerFields fields(pattern);
        const QString text = fields.Lay(value, QLocale::c()).text;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  2.0);
        if (letter == 'x' || letter == 'q') {
            EXPECT_EQ(pattern, text) << "letters of no field stand as written";
            EXPECT_EQ(-1, fields.First());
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
