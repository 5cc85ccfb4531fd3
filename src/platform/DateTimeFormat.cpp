// FormatDateTime: the pattern language of the framework.
//   y/yy two-digit year, yyy+ four digits; m/mm month, mmm/mmmm month names; d/dd day,
//   ddd/dddd weekday names, ddddd/dddddd the short/long date pattern; h/hh hour (12-hour clock
//   when an am/pm, a/p or ampm marker follows); m/mm after an hour letter, and n/nn, minute;
//   s/ss second; z/zzz milliseconds; t/tt the short/long time pattern; c the short date pattern
//   and, when the time is not midnight, the long time pattern; am/pm, a/p, ampm the markers;
//   "/" and ":" the current separators; quoted text and every other character unchanged, a GBK
//   character as its two bytes. Letters are matched without regard to case.

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/TextBytes.h"

namespace {

using platform::AsciiUpper;
using platform::IsGbkLeadByte;

// Patterns nested through c, t, ddddd and dddddd are expanded at most this deep, so a setting
// that names itself cannot recurse forever.
constexpr int kMaxNesting = 2;

class Formatter {
public:
    Formatter(std::string& out, const TDateParts& parts) : m_out(out), m_parts(parts) {}

    void Append(std::string_view pattern, int depth) {
        char lastToken = ' ';
        size_t i = 0;
        while (i < pattern.size()) {
            const char c = pattern[i];
            if (IsGbkLeadByte(c) && i + 1 < pattern.size()) {
                m_out.append(pattern.substr(i, 2));
                i += 2;
                continue;
            }
            char token = AsciiUpper(c);
            if (token >= 'A' && token <= 'Z') {
                if (token == 'M' && lastToken == 'H')
                    token = 'N';
                lastToken = token;
            }
            i = AppendToken(pattern, i, token, depth);
        }
    }

private:
    // Handles the token that starts at `i`; returns the position after it.
    size_t AppendToken(std::string_view pattern, size_t i, char token, int depth) {
        const size_t count = CountRun(pattern, i);
        switch (token) {
        case 'Y':
            if (count <= 2)
                AppendNumber(m_parts.year % 100, 2);
            else
                AppendNumber(m_parts.year, 4);
            return i + count;
        case 'M':
            AppendMonth(count);
            return i + count;
        case 'N':
            AppendNumber(m_parts.minute, count == 1 ? 1 : 2);
            return i + count;
        case 'D':
            AppendDay(count, depth);
            return i + count;
        case 'H':
            AppendNumber(Uses12HourClock(pattern, i + count) ? TwelveHour(m_parts.hour)
                                                             : m_parts.hour,
                         count == 1 ? 1 : 2);
            return i + count;
        case 'S':
            AppendNumber(m_parts.second, count == 1 ? 1 : 2);
            return i + count;
        case 'Z':
            AppendNumber(m_parts.msec, static_cast<int>(count > 3 ? 3 : count));
            return i + count;
        case 'T':
            Nested(count == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat,
                   depth);
            return i + count;
        case 'C':
            Nested(FormatSettings.ShortDateFormat, depth);
            if (m_parts.hour || m_parts.minute || m_parts.second || m_parts.msec) {
                m_out.push_back(' ');
                Nested(FormatSettings.LongTimeFormat, depth);
            }
            return i + count;
        case 'A':
            return AppendMarker(pattern, i);
        case '/':
            if (FormatSettings.DateSeparator != '\0')
                m_out.push_back(FormatSettings.DateSeparator);
            return i + 1;
        case ':':
            if (FormatSettings.TimeSeparator != '\0')
                m_out.push_back(FormatSettings.TimeSeparator);
            return i + 1;
        case '\'':
        case '"':
            return AppendQuoted(pattern, i);
        default:
            m_out.push_back(pattern[i]);
            return i + 1;
        }
    }

    static size_t CountRun(std::string_view pattern, size_t i) {
        const char letter = AsciiUpper(pattern[i]);
        size_t end = i + 1;
        while (end < pattern.size() && AsciiUpper(pattern[end]) == letter)
            ++end;
        return end - i;
    }

    void AppendMonth(size_t count) {
        if (count <= 2)
            AppendNumber(m_parts.month, static_cast<int>(count));
        else if (count == 3)
            m_out += FormatSettings.ShortMonthNames[static_cast<size_t>(m_parts.month - 1)];
        else
            m_out += FormatSettings.LongMonthNames[static_cast<size_t>(m_parts.month - 1)];
    }

    void AppendDay(size_t count, int depth) {
        const auto weekday = static_cast<size_t>(m_parts.dayOfWeek - 1);
        if (count <= 2)
            AppendNumber(m_parts.day, static_cast<int>(count));
        else if (count == 3)
            m_out += FormatSettings.ShortDayNames[weekday];
        else if (count == 4)
            m_out += FormatSettings.LongDayNames[weekday];
        else if (count == 5)
            Nested(FormatSettings.ShortDateFormat, depth);
        else
            Nested(FormatSettings.LongDateFormat, depth);
    }

    // The hour is on a 12-hour clock when the first "a" after it (outside quotes, before the
    // next hour letter) starts a marker.
    static bool Uses12HourClock(std::string_view pattern, size_t from) {
        bool quoted = false;
        for (size_t p = from; p < pattern.size(); ++p) {
            const char c = pattern[p];
            if (IsGbkLeadByte(c)) {
                ++p;
                continue;
            }
            if (c == '\'' || c == '"')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == 'h' || c == 'H')
                return false;
            else if (c == 'a' || c == 'A')
                return MarkerLength(pattern.substr(p)) != 0;
        }
        return false;
    }

    static int TwelveHour(int hour) {
        if (hour == 0)
            return 12;
        return hour > 12 ? hour - 12 : hour;
    }

    // 5 for am/pm, 3 for a/p, 4 for ampm, 0 when no marker starts here.
    static size_t MarkerLength(std::string_view rest) {
        if (platform::StartsWithNoCase(rest, "am/pm"))
            return 5;
        if (platform::StartsWithNoCase(rest, "a/p"))
            return 3;
        if (platform::StartsWithNoCase(rest, "ampm"))
            return 4;
        return 0;
    }

    size_t AppendMarker(std::string_view pattern, size_t i) {
        const bool afternoon = m_parts.hour >= 12;
        switch (MarkerLength(pattern.substr(i))) {
        case 5: // the letters of the pattern, in its own case
            m_out.append(pattern.substr(afternoon ? i + 3 : i, 2));
            return i + 5;
        case 3:
            m_out.push_back(pattern[afternoon ? i + 2 : i]);
            return i + 3;
        case 4:
            m_out += afternoon ? FormatSettings.TimePMString : FormatSettings.TimeAMString;
            return i + 4;
        default:
            m_out.push_back(pattern[i]);
            return i + 1;
        }
    }

    size_t AppendQuoted(std::string_view pattern, size_t i) {
        const size_t close = pattern.find(pattern[i], i + 1);
        if (close == std::string_view::npos) {
            m_out.append(pattern.substr(i + 1));
            return pattern.size();
        }
        m_out.append(pattern.substr(i + 1, close - i - 1));
        return close + 1;
    }

    void Nested(const std::string& pattern, int depth) {
        if (depth < kMaxNesting)
            Append(pattern, depth + 1);
    }

    void AppendNumber(int value, int minDigits) {
        char digits[12];
        int n = 0;
        auto v = static_cast<unsigned>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        for (int pad = n; pad < minDigits; ++pad)
            m_out.push_back('0');
        while (n > 0)
            m_out.push_back(digits[--n]);
    }

    std::string& m_out;
    const TDateParts& m_parts;
};

} // namespace

void AppendFormatDateTime(std::string& out, std::string_view pattern, TDateTime value) {
    TDateParts parts;
    if (!TryDecodeDateTime(value, parts))
        throw EConvertError("Invalid argument to date decode");
    out.reserve(out.size() + pattern.size() + 16);
    Formatter(out, parts).Append(pattern, 0);
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    std::string out;
    AppendFormatDateTime(out, pattern, value);
    return out;
}
