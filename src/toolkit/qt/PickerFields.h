#pragma once

// The fields of a date-time picker's display pattern (Qt's pattern language: "yyyy-MM-dd",
// "yyyy'年'M'月'd'日'", "HH:mm:ss", "h:mm AP") and what the keyboard does to each: where a
// field stands in the picker's text, the value a typed number gives it, and a step up or down.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

namespace toolkit::qt {

class PickerFields {
public:
    PickerFields() = default;
    explicit PickerFields(const QString& pattern);

    // The picker's text: each field's place in it.
    struct Layout {
        QString text;
        std::vector<int> starts;
        std::vector<int> lengths;
    };
    // The text for `value`; `typed` digits stand in place of field `typedField` while the user
    // types them (a year is shown as typed until it is complete), and a typed day the value's
    // month cannot hold (`typedDay`, 0 for none) stands in place of the day.
    Layout Lay(const QDateTime& value, const QLocale& locale, int typedField = -1,
               const QString& typed = QString(), int typedDay = 0) const;

    int Count() const { return static_cast<int>(m_fields.size()); }
    // The fields the keyboard stops at (numbers and the AM/PM marker); -1 when there is none.
    int First() const;
    int Last() const;
    // The field after or before `field` that the keyboard stops at, or -1.
    int Next(int field) const;
    int Previous(int field) const;
    // The field for a place in the text: the one it falls in, else the next one.
    int FieldAt(const Layout& layout, int position) const;

    // The value with `number` (typed in `digits` digits) in field `field` of `base`, or none
    // when the number is no value of that field (month 13, minute 75, day 0). A day is any of
    // 1 to 31 whatever month `base` shows, since the month may be typed after it; the value
    // holds the month's last day at most. A typed month or year takes `typedDay` (0: the day
    // of `base`) into the month it makes, so 31 then 04 gives 30 April, never 1 May.
    std::optional<QDateTime> WithNumber(int field, const QDateTime& base, int number, int digits,
                                        int typedDay = 0) const;
    // Whether one more digit behind `number` could still make a value of the field: month 1
    // waits for 10 to 12, month 2 is complete.
    bool TakesMoreDigits(int field, int number, int digits) const;
    bool IsDay(int field) const;
    // A letter typed into the AM/PM marker: the value in that half of the day, or none.
    std::optional<QDateTime> WithMarker(int field, const QDateTime& base, QChar letter,
                                        const QLocale& locale) const;
    bool IsMarker(int field) const;
    // The value with the field turned `steps` up or down, round within its range.
    QDateTime Stepped(int field, const QDateTime& value, int steps) const;

private:
    enum class Kind {
        Literal,
        Year,
        Year2,
        Month,
        MonthName,
        Day,
        DayName,
        Hour,
        Hour12,
        Minute,
        Second,
        Marker,
        Other
    };
    struct Field {
        Kind kind;
        QString text; // the pattern letters of a field, the text of a literal
    };

    static Kind KindOf(QChar letter, int length);
    bool Stops(int field) const;
    int MaxDigits(Kind kind) const;
    static int Maximum(Kind kind);
    QString FieldText(const Field& field, const QDateTime& value, const QLocale& locale) const;

    // A typed or turned time with the second and millisecond of `base`, or none of them
    // when the pattern shows no seconds.
    QDateTime Timed(const QDateTime& base, int hour, int minute, int second) const;

    std::vector<Field> m_fields;
    bool m_showsSeconds = false;
};

} // namespace toolkit::qt
