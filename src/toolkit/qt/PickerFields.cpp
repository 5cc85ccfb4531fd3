#include "toolkit/qt/PickerFields.h"

#include <algorithm>

namespace toolkit::qt {

namespace {

// Qt's sections: a run of a pattern letter is cut into the longest fields it has.
int FieldLength(QChar letter, int run) {
    switch (letter.unicode()) {
    case 'y':
        return run >= 4 ? 4 : run >= 2 ? 2 : 0;
    case 'M':
    case 'd':
        return std::min(run, 4);
    case 'H':
    case 'h':
    case 'm':
    case 's':
        return std::min(run, 2);
    case 'z':
        return run >= 3 ? 3 : 1;
    default:
        return 0;
    }
}

QDate ClampedDate(int year, int month, int day) {
    const int last = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::clamp(day, 1, std::max(1, last)));
}

QDateTime WithDate(const QDateTime& base, int year, int month, int day) {
    return QDateTime(ClampedDate(year, month, day), base.time());
}

int Wrapped(int value, int first, int count) {
    return ((value - first) % count + count) % count + first;
}

} // namespace

PickerFields::PickerFields(const QString& pattern) {
    bool hasMarker = false;
    qsizetype i = 0;
    auto addLiteral = [this](const QString& text) {
        if (!m_fields.empty() && m_fields.back().kind == Kind::Literal) {
            m_fields.back().text += text;
        } else {
            m_fields.push_back({Kind::Literal, text});
        }
    };
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            // Quoted text, '' standing for one quote.
            QString literal;
            ++i;
            if (i < pattern.size() && pattern[i] == QLatin1Char('\'')) {
                addLiteral(QStringLiteral("'"));
                ++i;
                continue;
            }
            while (i < pattern.size()) {
                if (pattern[i] == QLatin1Char('\'')) {
                    if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern[i++];
            }
            addLiteral(literal);
            continue;
        }
        if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            const bool pair =
                i + 1 < pattern.size() && pattern[i + 1].toLower() == QLatin1Char('p');
            const qsizetype length = pair ? 2 : 1;
            m_fields.push_back({Kind::Marker, pattern.mid(i, length)});
            hasMarker = true;
            i += length;
            continue;
        }
        // The run is measured once and cut into fields, so that a long run costs its length.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        for (qsizetype left = run; left > 0;) {
            const int length = FieldLength(c, static_cast<int>(std::min<qsizetype>(left, 4)));
            if (length == 0) {
                addLiteral(QString(left, c));
                break;
            }
            m_fields.push_back({KindOf(c, length), QString(length, c)});
            left -= length;
        }
        i += run;
    }
    m_showsSeconds = std::any_of(m_fields.begin(), m_fields.end(),
                                 [](const Field& field) { return field.kind == Kind::Second; });
    if (!hasMarker) {
        for (Field& field : m_fields) {
            if (field.kind == Kind::Hour12) {
                field.kind = Kind::Hour;
            }
        }
    }
}

PickerFields::Kind PickerFields::KindOf(QChar letter, int length) {
    switch (letter.unicode()) {
    case 'y':
        return length == 4 ? Kind::Year : Kind::Year2;
    case 'M':
        return length >= 3 ? Kind::MonthName : Kind::Month;
    case 'd':
        return length >= 3 ? Kind::DayName : Kind::Day;
    case 'H':
        return Kind::Hour;
    case 'h':
        return Kind::Hour12; // 24-hour when the pattern turns out to have no marker
    case 'm':
        return Kind::Minute;
    case 's':
        return Kind::Second;
    default:
        return Kind::Other;
    }
}

PickerFields::Layout PickerFields::Lay(const QDateTime& value, const QLocale& locale,
                                       int typedField, const QString& typed, int typedDay) const {
    Layout layout;
    layout.starts.reserve(m_fields.size());
    layout.lengths.reserve(m_fields.size());
    for (int i = 0; i < Count(); ++i) {
        const Field& field = m_fields[static_cast<std::size_t>(i)];
        QString text;
        if (i == typedField && !typed.isEmpty()) {
            text = typed;
        } else if (field.kind == Kind::Literal) {
            text = field.text;
        } else if (field.kind == Kind::Day && typedDay > 0) {
            text = QString::number(typedDay).rightJustified(field.text.size(), QLatin1Char('0'));
        } else {
            text = FieldText(field, value, locale);
        }
        layout.starts.push_back(static_cast<int>(layout.text.size()));
        layout.lengths.push_back(static_cast<int>(text.size()));
        layout.text += text;
    }
    return layout;
}

QString PickerFields::FieldText(const Field& field, const QDateTime& value,
                                const QLocale& locale) const {
    const auto number = [&](int n) {
        return QString::number(n).rightJustified(field.text.size(), QLatin1Char('0'));
    };
    const QDate date = value.date();
    const QTime time = value.time();
    switch (field.kind) {
    case Kind::Year:
        return number(date.year());
    case Kind::Year2:
        return number(date.year() % 100);
    case Kind::Month:
        return number(date.month());
    case Kind::Day:
        return number(date.day());
    case Kind::Hour:
        return number(time.hour());
    case Kind::Hour12:
        return number((time.hour() + 11) % 12 + 1);
    case Kind::Minute:
        return number(time.minute());
    case Kind::Second:
        return number(time.second());
    default:
        // Names, the marker and milliseconds as the locale writes them.
        return locale.toString(value, field.text);
    }
}

QDateTime PickerFields::Timed(const QDateTime& base, int hour, int minute, int second) const {
    // Seconds the picker does not show are none: 09:45 typed is 09:45:00, whatever the clock
    // said when the picker got its value.
    if (!m_showsSeconds) {
        return QDateTime(base.date(), QTime(hour, minute));
    }
    return QDateTime(base.date(), QTime(hour, minute, second, base.time().msec()));
}

bool PickerFields::Stops(int field) const {
    switch (m_fields[static_cast<std::size_t>(field)].kind) {
    case Kind::Literal:
    case Kind::DayName:
    case Kind::Other:
        return false;
    default:
        return true;
    }
}

int PickerFields::First() const {
    return Next(-1);
}

int PickerFields::Last() const {
    return Previous(Count());
}

int PickerFields::Next(int field) const {
    for (int i = field + 1; i < Count(); ++i) {
        if (Stops(i)) {
            return i;
        }
    }
    return -1;
}

int PickerFields::Previous(int field) const {
    for (int i = std::min(field, Count()) - 1; i >= 0; --i) {
        if (Stops(i)) {
            return i;
        }
    }
    return -1;
}

int PickerFields::FieldAt(const Layout& layout, int position) const {
    for (int i = 0; i < Count(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (Stops(i) && position <= layout.starts[index] + layout.lengths[index]) {
            return i;
        }
    }
    return Last();
}

bool PickerFields::IsMarker(int field) const {
    return field >= 0 && field < Count() &&
           m_fields[static_cast<std::size_t>(field)].kind == Kind::Marker;
}

int PickerFields::MaxDigits(Kind kind) const {
    switch (kind) {
    case Kind::Year:
        return 4;
    case Kind::Marker:
        return 0;
    default:
        return 2;
    }
}

bool PickerFields::IsDay(int field) const {
    return field >= 0 && field < Count() &&
           m_fields[static_cast<std::size_t>(field)].kind == Kind::Day;
}

int PickerFields::Maximum(Kind kind) {
    switch (kind) {
    case Kind::Year:
        return 9999;
    case Kind::Year2:
        return 99;
    case Kind::Month:
    case Kind::MonthName:
        return 12;
    case Kind::Day:
        return 31;
    case Kind::Hour:
        return 23;
    case Kind::Hour12:
        return 12;
    default:
        return 59;
    }
}

std::optional<QDateTime> PickerFields::WithNumber(int field, const QDateTime& base, int number,
                                                  int digits, int typedDay) const {
    const Kind kind = m_fields[static_cast<std::size_t>(field)].kind;
    const QDate date = base.date();
    const QTime time = base.time();
    const int century = date.year() / 100 * 100;
    const int day = typedDay > 0 ? typedDay : date.day();
    switch (kind) {
    case Kind::Year: {
        // One or two digits are a year of the value's century, as a two-digit year is.
        const int year = digits <= 2 ? century + number : number;
        if (year < 100) {
            return std::nullopt;
        }
        return WithDate(base, year, date.month(), day);
    }
    case Kind::Year2:
        return WithDate(base, century + number, date.month(), day);
    case Kind::Month:
    case Kind::MonthName:
        if (number < 1 || number > 12) {
            return std::nullopt;
        }
        return WithDate(base, date.year(), number, day);
    case Kind::Day:
        if (number < 1 || number > Maximum(kind)) {
            return std::nullopt;
        }
        return WithDate(base, date.year(), date.month(), number);
    case Kind::Hour:
        if (number > 23) {
            return std::nullopt;
        }
        return Timed(base, number, time.minute(), time.second());
    case Kind::Hour12:
        if (number < 1 || number > 12) {
            return std::nullopt;
        }
        return Timed(base, number % 12 + (time.hour() >= 12 ? 12 : 0), time.minute(),
                     time.second());
    case Kind::Minute:
        if (number > 59) {
            return std::nullopt;
        }
        return Timed(base, time.hour(), number, time.second());
    case Kind::Second:
        if (number > 59) {
            return std::nullopt;
        }
        return Timed(base, time.hour(), time.minute(), number);
    default:
        return std::nullopt;
    }
}

bool PickerFields::TakesMoreDigits(int field, int number, int digits) const {
    const Kind kind = m_fields[static_cast<std::size_t>(field)].kind;
    return digits < MaxDigits(kind) && number * 10 <= Maximum(kind);
}

std::optional<QDateTime> PickerFields::WithMarker(int field, const QDateTime& base, QChar letter,
                                                  const QLocale& locale) const {
    if (!IsMarker(field)) {
        return std::nullopt;
    }
    const auto starts = [letter](const QString& text) {
        return !text.isEmpty() && text.front().toLower() == letter.toLower();
    };
    const QTime time = base.time();
    const int hour12 = time.hour() % 12;
    if (starts(locale.amText()) || letter.toLower() == QLatin1Char('a')) {
        return Timed(base, hour12, time.minute(), time.second());
    }
    if (starts(locale.pmText()) || letter.toLower() == QLatin1Char('p')) {
        return Timed(base, hour12 + 12, time.minute(), time.second());
    }
    return std::nullopt;
}

QDateTime PickerFields::Stepped(int field, const QDateTime& value, int steps) const {
    const QDate date = value.date();
    const QTime time = value.time();
    switch (m_fields[static_cast<std::size_t>(field)].kind) {
    case Kind::Year:
    case Kind::Year2:
        return WithDate(value, std::clamp(date.year() + steps, 100, 9999), date.month(),
                        date.day());
    case Kind::Month:
    case Kind::MonthName:
        return WithDate(value, date.year(), Wrapped(date.month() + steps, 1, 12), date.day());
    case Kind::Day:
        return WithDate(value, date.year(), date.month(),
                        Wrapped(date.day() + steps, 1, date.daysInMonth()));
    case Kind::Hour:
    case Kind::Hour12:
        return Timed(value, Wrapped(time.hour() + steps, 0, 24), time.minute(), time.second());
    case Kind::Minute:
        return Timed(value, time.hour(), Wrapped(time.minute() + steps, 0, 60), time.second());
    case Kind::Second:
        return Timed(value, time.hour(), time.minute(), Wrapped(time.second() + steps, 0, 60));
    case Kind::Marker:
        return Timed(value, (time.hour() + 12) % 24, time.minute(), time.second());
    default:
        return value;
    }
}

} // namespace toolkit::qt
