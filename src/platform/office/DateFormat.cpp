#include "platform/office/DateFormat.h"

#include "platform/DateTime.h"
#include "platform/office/OfficeText.h"

#include <algorithm>
#include <cmath>

namespace office {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[at + i]) != Lower(prefix[i]))
            return false;
    }
    return true;
}

// The length in bytes of the UTF-8 character starting at `at`.
std::size_t CharLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

// The first section of a format: the one for numbers of zero and above.
std::string_view FirstSection(std::string_view code) {
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\\')
            ++i;
        else if (!quoted && c == ';')
            return code.substr(0, i);
    }
    return code;
}

void AppendPadded(std::string& out, long long value, int digits) {
    const std::string number = std::to_string(value);
    if (static_cast<int>(number.size()) < digits)
        out.append(static_cast<std::size_t>(digits) - number.size(), '0');
    out += number;
}

} // namespace

std::optional<DateFormat> DateFormat::Read(std::string_view code) {
    const std::string_view section = FirstSection(code);
    DateFormat format;
    std::vector<Token>& tokens = format.m_tokens;
    const auto text = [&](std::string_view piece) {
        if (tokens.empty() || tokens.back().kind != Kind::Text)
            tokens.push_back({});
        tokens.back().text += piece;
    };
    bool shows = false;
    for (std::size_t i = 0; i < section.size();) {
        const char c = section[i];
        const char lower = Lower(c);
        if (c == '"') {
            const std::size_t end = std::min(section.find('"', i + 1), section.size());
            text(section.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\' || c == '_' || c == '*') {
            // An escaped character shows itself, "_x" the width of x, "*x" fills with x.
            const std::size_t next = std::min(i + 1, section.size());
            const std::size_t length = next < section.size() ? CharLength(section, next) : 0;
            if (c == '\\')
                text(section.substr(next, length));
            else if (c == '_')
                text(" ");
            i = next + length;
        } else if (c == '[') {
            const std::size_t end = section.find(']', i);
            if (end == std::string_view::npos)
                break;
            const std::string_view inside = section.substr(i + 1, end - i - 1);
            const char letter = inside.empty() ? '\0' : Lower(inside.front());
            const bool sameLetter = std::all_of(inside.begin(), inside.end(),
                                                [&](char l) { return Lower(l) == letter; });
            // Colours, locales and conditions show nothing; [h], [mm], [ss] the whole span.
            if (sameLetter && (letter == 'h' || letter == 'm' || letter == 's')) {
                const Kind kind =
                    letter == 'h' ? Kind::Hour : (letter == 'm' ? Kind::Minute : Kind::Second);
                tokens.push_back({kind, static_cast<int>(inside.size()), true, {}});
                shows = true;
            }
            i = end + 1;
        } else if (c == '@') {
            return std::nullopt; // a text format
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            std::size_t end = i;
            while (end < section.size() && Lower(section[end]) == lower)
                ++end;
            const Kind kind = lower == 'y'   ? Kind::Year
                              : lower == 'm' ? Kind::Month
                              : lower == 'd' ? Kind::Day
                              : lower == 'h' ? Kind::Hour
                                             : Kind::Second;
            tokens.push_back({kind, static_cast<int>(end - i), false, {}});
            shows = true;
            i = end;
        } else if (StartsWithNoCase(section, i, "AM/PM") || StartsWithNoCase(section, i, "A/P")) {
            const std::size_t length = StartsWithNoCase(section, i, "AM/PM") ? 5 : 3;
            tokens.push_back({Kind::Marker, 0, false, std::string(section.substr(i, length))});
            format.m_twelveHour = true;
            i += length;
        } else if (c == '.' && i + 1 < section.size() && section[i + 1] == '0' && !tokens.empty() &&
                   tokens.back().kind == Kind::Second) {
            std::size_t end = i + 1;
            while (end < section.size() && section[end] == '0')
                ++end;
            const int digits = static_cast<int>(std::min<std::size_t>(end - i - 1, 3));
            text(".");
            tokens.push_back({Kind::Fraction, digits, false, {}});
            format.m_fractionDigits = std::max(format.m_fractionDigits, digits);
            i = end;
        } else {
            const std::size_t length = CharLength(section, i);
            text(section.substr(i, length));
            i += length;
        }
    }
    if (!shows)
        return std::nullopt;
    // "m" is the minute right after an hour or right before a second, else the month.
    const auto neighbour = [&](std::size_t at, int step) -> const Token* {
        for (auto j = static_cast<long>(at) + step; j >= 0 && j < static_cast<long>(tokens.size());
             j += step) {
            if (tokens[static_cast<std::size_t>(j)].kind != Kind::Text)
                return &tokens[static_cast<std::size_t>(j)];
        }
        return nullptr;
    };
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (tokens[t].kind != Kind::Month)
            continue;
        const Token* before = neighbour(t, -1);
        const Token* after = neighbour(t, 1);
        if ((before && before->kind == Kind::Hour) || (after && after->kind == Kind::Second))
            tokens[t].kind = Kind::Minute;
    }
    return format;
}

std::optional<std::string> DateFormat::Show(double value) const {
    constexpr double kPastLastDay = 2958466; // 10000-01-01
    if (!(value >= 0) || value >= kPastLastDay)
        return std::nullopt;
    // The time is rounded to what the format shows: whole seconds, or the fraction's digits.
    long long perSecond = 1;
    for (int d = 0; d < m_fractionDigits; ++d)
        perSecond *= 10;
    const long long perDay = 86400 * perSecond;
    const long long ticks = std::llround(value * static_cast<double>(perDay));
    TDateParts date;
    if (!TryDecodeDateTime(static_cast<double>(ticks / perDay), date))
        return std::nullopt;
    const long long ofDay = ticks % perDay;
    const long long seconds = ofDay / perSecond;
    const int hour = static_cast<int>(seconds / 3600);

    std::string out;
    for (const Token& token : m_tokens) {
        const int pad = token.count >= 2 ? token.count : 1;
        switch (token.kind) {
        case Kind::Text:
            out += token.text;
            break;
        case Kind::Year:
            if (token.count <= 2)
                AppendPadded(out, date.year % 100, 2);
            else
                AppendPadded(out, date.year, 4);
            break;
        case Kind::Month:
            if (token.count <= 2) {
                AppendPadded(out, date.month, pad);
            } else {
                const auto m = static_cast<std::size_t>(date.month - 1);
                const std::string name =
                    ToDocumentText(token.count == 3 ? FormatSettings.ShortMonthNames[m]
                                                    : FormatSettings.LongMonthNames[m]);
                out +=
                    token.count == 5 && !name.empty() ? name.substr(0, CharLength(name, 0)) : name;
            }
            break;
        case Kind::Day:
            if (token.count <= 2) {
                AppendPadded(out, date.day, pad);
            } else {
                const auto d = static_cast<std::size_t>(date.dayOfWeek - 1);
                out += ToDocumentText(token.count == 3 ? FormatSettings.ShortDayNames[d]
                                                       : FormatSettings.LongDayNames[d]);
            }
            break;
        case Kind::Hour:
            if (token.elapsed)
                AppendPadded(out, ticks / (3600 * perSecond), token.count);
            else if (m_twelveHour)
                AppendPadded(out, hour % 12 == 0 ? 12 : hour % 12, pad);
            else
                AppendPadded(out, hour, pad);
            break;
        case Kind::Minute:
            AppendPadded(out, token.elapsed ? ticks / (60 * perSecond) : seconds / 60 % 60,
                         token.elapsed ? token.count : pad);
            break;
        case Kind::Second:
            AppendPadded(out, token.elapsed ? ticks / perSecond : seconds % 60,
                         token.elapsed ? token.count : pad);
            break;
        case Kind::Fraction: {
            std::string digits;
            AppendPadded(digits, ofDay % perSecond, m_fractionDigits);
            out += digits.substr(0, static_cast<std::size_t>(token.count));
            break;
        }
        case Kind::Marker: {
            const std::size_t slash = token.text.find('/');
            out += hour < 12 ? token.text.substr(0, slash) : token.text.substr(slash + 1);
            break;
        }
        }
    }
    return out;
}

} // namespace office
