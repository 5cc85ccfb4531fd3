// Reading a date or a time typed in the order and with the separators of FormatSettings.

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/TextBytes.h"

namespace {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of a date pattern is that of its first y, m or d letter.
DateOrder DateOrderOf(std::string_view pattern) {
    for (char c : pattern) {
        switch (platform::AsciiUpper(c)) {
        case 'Y':
            return DateOrder::YearMonthDay;
        case 'M':
            return DateOrder::MonthDayYear;
        case 'D':
            return DateOrder::DayMonthYear;
        default:
            break;
        }
    }
    return DateOrder::MonthDayYear;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }

    void SkipBlanks() {
        while (!AtEnd() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    // Digits after optional blanks; the value stops growing at four digits.
    bool Number(int& value, size_t& digits) {
        SkipBlanks();
        size_t end = m_pos;
        int n = 0;
        while (end < m_text.size() && m_text[end] >= '0' && m_text[end] <= '9' && n < 1000) {
            n = n * 10 + (m_text[end] - '0');
            ++end;
        }
        if (end == m_pos)
            return false;
        digits = end - m_pos;
        value = n;
        m_pos = end;
        return true;
    }

    bool Number(int& value) {
        size_t digits = 0;
        return Number(value, digits);
    }

    bool Char(char c) {
        SkipBlanks();
        if (AtEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    bool Word(std::string_view word) {
        if (word.empty())
            return false;
        SkipBlanks();
        if (!platform::StartsWithNoCase(m_text.substr(m_pos), word))
            return false;
        m_pos += word.size();
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

int CurrentYear() {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(Date(), year, month, day);
    return year;
}

// A year of one or two digits goes into the hundred years that start a fixed number of years
// before the current one.
int ExpandShortYear(int year) {
    const int window = FormatSettings.TwoDigitYearCenturyWindow;
    const int base = CurrentYear() - window;
    year += base / 100 * 100;
    if (window > 0 && year < base)
        year += 100;
    return year;
}

bool ScanDate(Scanner& in, TDateTime& result) {
    const char sep = FormatSettings.DateSeparator;
    const DateOrder order = DateOrderOf(FormatSettings.ShortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0;
    size_t len1 = 0, len2 = 0, len3 = 0;
    if (!in.Number(n1, len1) || !in.Char(sep) || !in.Number(n2, len2))
        return false;
    int year = 0, month = 0, day = 0;
    if (in.Char(sep)) {
        if (!in.Number(n3, len3))
            return false;
        size_t yearDigits = len3;
        switch (order) {
        case DateOrder::MonthDayYear:
            year = n3, month = n1, day = n2;
            break;
        case DateOrder::DayMonthYear:
            year = n3, month = n2, day = n1;
            break;
        case DateOrder::YearMonthDay:
            year = n1, month = n2, day = n3, yearDigits = len1;
            break;
        }
        if (yearDigits <= 2)
            year = ExpandShortYear(year);
    } else {
        year = CurrentYear();
        if (order == DateOrder::DayMonthYear)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }
    in.Char(sep); // one separator may follow the last number
    in.SkipBlanks();
    return TryEncodeDate(year, month, day, result);
}

// A morning or afternoon marker: the desktop's own strings or AM/PM. -1 when none.
int ScanMarker(Scanner& in) {
    if (in.Word(FormatSettings.TimeAMString) || in.Word("AM"))
        return 0;
    if (in.Word(FormatSettings.TimePMString) || in.Word("PM"))
        return 12;
    return -1;
}

bool ScanTime(Scanner& in, TDateTime& result) {
    int baseHour = ScanMarker(in);
    if (baseHour >= 0)
        in.SkipBlanks();
    int hour = 0, min = 0, sec = 0, msec = 0;
    if (!in.Number(hour))
        return false;
    if (in.Char(FormatSettings.TimeSeparator)) {
        if (!in.Number(min))
            return false;
        if (in.Char(FormatSettings.TimeSeparator)) {
            if (!in.Number(sec))
                return false;
            if (in.Char(FormatSettings.DecimalSeparator) && !in.Number(msec))
                return false;
        }
    }
    if (baseHour < 0)
        baseHour = ScanMarker(in);
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + baseHour;
    }
    in.SkipBlanks();
    return TryEncodeTime(hour, min, sec, msec, result);
}

[[noreturn]] void ThrowNotValid(std::string_view text, const char* what) {
    std::string message;
    message.reserve(text.size() + 32);
    message.append("'").append(text).append("' is not a valid ").append(what);
    throw EConvertError(message);
}

} // namespace

namespace {

// The whole text must be read.
bool ReadWhole(std::string_view text, bool (*scan)(Scanner&, TDateTime&), TDateTime& result) {
    Scanner in(text);
    TDateTime value = 0;
    if (!scan(in, value) || !in.AtEnd())
        return false;
    result = value;
    return true;
}

} // namespace

bool TryStrToDate(std::string_view text, TDateTime& result) {
    return ReadWhole(text, ScanDate, result);
}

bool TryStrToTime(std::string_view text, TDateTime& result) {
    return ReadWhole(text, ScanTime, result);
}

TDateTime StrToDate(std::string_view text) {
    TDateTime result = 0;
    if (!TryStrToDate(text, result))
        ThrowNotValid(text, "date");
    return result;
}

TDateTime StrToTime(std::string_view text) {
    TDateTime result = 0;
    if (!TryStrToTime(text, result))
        ThrowNotValid(text, "time");
    return result;
}
