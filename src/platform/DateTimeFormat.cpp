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

int ValueOf(DatePart part, const TDateParts& parts) {
    switch (part) {
    case DatePart::Year2:
        return parts.year % 100;
    case DatePart::Year4:
        return parts.year;
    case DatePart::Month:
        return parts.month;
    case DatePart::Day:
        return parts.day;
    case DatePart::Hour:
        return parts.hour;
    case DatePart::Hour12:
        if (parts.hour == 0)
            return 12;
        return parts.hour > 12 ? parts.hour - 12 : parts.hour;
    case DatePart::Minute:
        return parts.minute;
    case DatePart::Second:
        return parts.second;
    case DatePart::Msec:
        return parts.msec;
    }
    return 0;
}

void AppendNumber(std::string& out, int value, int minDigits) {
    char digits[12];
    int n = 0;
    auto v = static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int pad = n; pad < minDigits; ++pad)
        out.push_back('0');
    while (n > 0)
        out.push_back(digits[--n]);
}

void AppendSeparator(std::string& out, TDateTimePattern::PieceKind which) {
    const char separator = which == TDateTimePattern::PieceKind::DateSeparator
                               ? FormatSettings.DateSeparator
                               : FormatSettings.TimeSeparator;
    if (separator != '\0')
        out.push_back(separator);
}

// Walks a pattern token by token. Given a value's parts it writes the value; given none it lays
// the pattern out as pieces, and notes when a token needs the settings or the value itself
// (names, markers, nested patterns), which pieces cannot hold.
class Formatter {
public:
    Formatter(std::string& out, const TDateParts& parts) : m_out(out), m_parts(&parts) {}
    explicit Formatter(TDateTimePattern::Layout& layout) : m_out(layout.text), m_layout(&layout) {}

    void Append(std::string_view pattern, int depth) {
        char lastToken = ' ';
        size_t i = 0;
        while (i < pattern.size()) {
            const char c = pattern[i];
            if (IsGbkLeadByte(c) && i + 1 < pattern.size()) {
                Text(pattern.substr(i, 2));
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
        // Only the letters that take their whole run measure it: a run of any other letter
        // goes by one character at a time, and measuring it at each would cost its length
        // squared.
        const size_t count = TakesRun(token) ? CountRun(pattern, i) : 1;
        switch (token) {
        case 'Y':
            if (count <= 2)
                Number(DatePart::Year2, 2);
            else
                Number(DatePart::Year4, 4);
            return i + count;
        case 'M':
            AppendMonth(count);
            return i + count;
        case 'N':
            Number(DatePart::Minute, count == 1 ? 1 : 2);
            return i + count;
        case 'D':
            AppendDay(count, depth);
            return i + count;
        case 'H':
            Number(Uses12HourClock(pattern, i + count) ? DatePart::Hour12 : DatePart::Hour,
                   count == 1 ? 1 : 2);
            return i + count;
        case 'S':
            Number(DatePart::Second, count == 1 ? 1 : 2);
            return i + count;
        case 'Z':
            Number(DatePart::Msec, static_cast<int>(count > 3 ? 3 : count));
            return i + count;
        case 'T':
            Nested(count == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat,
                   depth);
            return i + count;
        case 'C':
            if (!HasValue())
                return i + count;
            Nested(FormatSettings.ShortDateFormat, depth);
            if (m_parts->hour || m_parts->minute || m_parts->second || m_parts->msec) {
                m_out.push_back(' ');
                Nested(FormatSettings.LongTimeFormat, depth);
            }
            return i + count;
        case 'A':
            return AppendMarker(pattern, i);
        case '/':
            Separator(TDateTimePattern::PieceKind::DateSeparator);
            return i + 1;
        case ':':
            Separator(TDateTimePattern::PieceKind::TimeSeparator);
            return i + 1;
        case '\'':
        case '"':
            return AppendQuoted(pattern, i);
        default:
            Text(pattern.substr(i, 1));
            return i + 1;
        }
    }

    // With a value: true. Laying out: the token needs the value or the settings, so the layout
    // cannot hold the pattern.
    bool HasValue() {
        if (m_parts != nullptr)
            return true;
        m_layout->plain = false;
        return false;
    }

    void Text(std::string_view text) {
        if (m_layout != nullptr &&
            (m_layout->pieces.empty() ||
             m_layout->pieces.back().kind != TDateTimePattern::PieceKind::Text))
            m_layout->pieces.push_back({TDateTimePattern::PieceKind::Text, DatePart::Year4, 0,
                                        static_cast<std::uint32_t>(m_out.size()), 0});
        m_out.append(text);
        if (m_layout != nullptr)
            m_layout->pieces.back().length += static_cast<std::uint32_t>(text.size());
    }

    void Number(DatePart part, int minDigits) {
        if (m_layout != nullptr) {
            m_layout->pieces.push_back({TDateTimePattern::PieceKind::Number, part,
                                        static_cast<std::uint8_t>(minDigits), 0, 0});
            return;
        }
        AppendNumber(m_out, ValueOf(part, *m_parts), minDigits);
    }

    // The separators are read when a value is written: showing a value may set them.
    void Separator(TDateTimePattern::PieceKind which) {
        if (m_layout != nullptr) {
            m_layout->pieces.push_back({which, DatePart::Year4, 0, 0, 0});
            return;
        }
        AppendSeparator(m_out, which);
    }

    static bool TakesRun(char token) {
        switch (token) {
        case 'Y':
        case 'M':
        case 'N':
        case 'D':
        case 'H':
        case 'S':
        case 'Z':
        case 'T':
        case 'C':
            return true;
        default:
            return false;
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
            Number(DatePart::Month, static_cast<int>(count));
        else if (!HasValue())
            return;
        else if (count == 3)
            m_out += FormatSettings.ShortMonthNames[static_cast<size_t>(m_parts->month - 1)];
        else
            m_out += FormatSettings.LongMonthNames[static_cast<size_t>(m_parts->month - 1)];
    }

    void AppendDay(size_t count, int depth) {
        if (count <= 2) {
            Number(DatePart::Day, static_cast<int>(count));
            return;
        }
        if (!HasValue())
            return;
        const auto weekday = static_cast<size_t>(m_parts->dayOfWeek - 1);
        if (count == 3)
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
        const size_t length = MarkerLength(pattern.substr(i));
        if (length == 0) {
            Text(pattern.substr(i, 1));
            return i + 1;
        }
        if (!HasValue())
            return i + length;
        const bool afternoon = m_parts->hour >= 12;
        switch (length) {
        case 5: // the letters of the pattern, in its own case
            m_out.append(pattern.substr(afternoon ? i + 3 : i, 2));
            return i + 5;
        case 3:
            m_out.push_back(pattern[afternoon ? i + 2 : i]);
            return i + 3;
        default:
            m_out += afternoon ? FormatSettings.TimePMString : FormatSettings.TimeAMString;
            return i + 4;
        }
    }

    size_t AppendQuoted(std::string_view pattern, size_t i) {
        const size_t close = pattern.find(pattern[i], i + 1);
        if (close == std::string_view::npos) {
            if (i + 1 < pattern.size())
                Text(pattern.substr(i + 1));
            return pattern.size();
        }
        if (close > i + 1)
            Text(pattern.substr(i + 1, close - i - 1));
        return close + 1;
    }

    // The nested pattern is the setting's at the time of use.
    void Nested(const std::string& pattern, int depth) {
        if (HasValue() && depth < kMaxNesting)
            Append(pattern, depth + 1);
    }

    std::string& m_out;
    const TDateParts* m_parts = nullptr;
    TDateTimePattern::Layout* m_layout = nullptr;
};

// The framework writes a value with an empty pattern as "c": the short date and, unless the
// time is midnight, the long time.
std::string_view PatternOrDefault(std::string_view pattern) {
    return pattern.empty() ? std::string_view("c") : pattern;
}

} // namespace

TDateTimePattern::TDateTimePattern(std::string_view pattern)
    : m_pattern(PatternOrDefault(pattern)) {
    Formatter(m_layout).Append(m_pattern, 0);
}

void TDateTimePattern::Append(std::string& out, const TDateParts& parts) const {
    if (!m_layout.plain) {
        Formatter(out, parts).Append(m_pattern, 0);
        return;
    }
    for (const Piece& piece : m_layout.pieces) {
        switch (piece.kind) {
        case PieceKind::Text:
            out.append(m_layout.text, piece.offset, piece.length);
            break;
        case PieceKind::Number:
            AppendNumber(out, ValueOf(piece.part, parts), piece.digits);
            break;
        case PieceKind::DateSeparator:
        case PieceKind::TimeSeparator:
            AppendSeparator(out, piece.kind);
            break;
        }
    }
}

void AppendFormatDateTime(std::string& out, std::string_view pattern, TDateTime value) {
    TDateParts parts;
    if (!TryDecodeDateTime(value, parts))
        throw EConvertError("Invalid argument to date decode");
    pattern = PatternOrDefault(pattern);
    out.reserve(out.size() + pattern.size() + 16);
    Formatter(out, parts).Append(pattern, 0);
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    std::string out;
    AppendFormatDateTime(out, pattern, value);
    return out;
}
