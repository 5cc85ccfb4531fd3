#include "toolkit/PickerText.h"

#include "platform/TextBytes.h"

namespace toolkit {

namespace {

void AppendNumber(std::string& out, int value, std::size_t minDigits) {
    const std::string digits = std::to_string(value);
    if (digits.size() < minDigits) {
        out.append(minDigits - digits.size(), '0');
    }
    out += digits;
}

// Whether the pattern names `letter` outside quoted text.
bool HasLetter(std::string_view pattern, char letter) {
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (platform::IsGbkLeadByte(c)) {
            ++i;
        } else if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && c == letter) {
            return true;
        }
    }
    return false;
}

class PickerFormatter {
public:
    PickerFormatter(std::string& out, const TDateParts& parts, bool twelveHour)
        : m_out(out), m_parts(parts), m_twelveHour(twelveHour) {}

    // One run of `count` equal letters; false when the letter is no field of the language.
    bool AppendField(char letter, std::size_t count) {
        const TFormatSettings& names = FormatSettings;
        switch (letter) {
        case 'd':
            if (count >= 4) {
                m_out += names.LongDayNames[static_cast<std::size_t>(m_parts.dayOfWeek - 1)];
            } else if (count == 3) {
                m_out += names.ShortDayNames[static_cast<std::size_t>(m_parts.dayOfWeek - 1)];
            } else {
                AppendNumber(m_out, m_parts.day, count);
            }
            return true;
        case 'M':
            if (count >= 4) {
                m_out += names.LongMonthNames[static_cast<std::size_t>(m_parts.month - 1)];
            } else if (count == 3) {
                m_out += names.ShortMonthNames[static_cast<std::size_t>(m_parts.month - 1)];
            } else {
                AppendNumber(m_out, m_parts.month, count);
            }
            return true;
        case 'y':
            if (count == 1) {
                AppendNumber(m_out, m_parts.year % 10, 1);
            } else if (count == 2) {
                AppendNumber(m_out, m_parts.year % 100, 2);
            } else {
                AppendNumber(m_out, m_parts.year, 4);
            }
            return true;
        case 'H':
            AppendNumber(m_out, m_parts.hour, std::min<std::size_t>(count, 2));
            return true;
        case 'h': {
            const int hour = m_twelveHour ? (m_parts.hour + 11) % 12 + 1 : m_parts.hour;
            AppendNumber(m_out, hour, std::min<std::size_t>(count, 2));
            return true;
        }
        case 'm':
            AppendNumber(m_out, m_parts.minute, std::min<std::size_t>(count, 2));
            return true;
        case 's':
            AppendNumber(m_out, m_parts.second, std::min<std::size_t>(count, 2));
            return true;
        case 't': {
            const std::string& marker = m_parts.hour < 12 ? names.TimeAMString : names.TimePMString;
            m_out += count == 1 && !marker.empty() && !platform::IsGbkLeadByte(marker[0])
                         ? marker.substr(0, 1)
                         : marker;
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::string& m_out;
    const TDateParts& m_parts;
    bool m_twelveHour;
};

} // namespace

bool PickerShowsSeconds(std::string_view pattern) {
    return HasLetter(pattern, 's');
}

std::string FormatPickerText(std::string_view pattern, TDateTime value) {
    TDateParts parts;
    if (!TryDecodeDateTime(value, parts)) {
        return std::string();
    }
    std::string out;
    PickerFormatter formatter(out, parts, HasLetter(pattern, 't'));
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (platform::IsGbkLeadByte(c) && i + 1 < pattern.size()) {
            out.append(pattern.substr(i, 2));
            i += 2;
            continue;
        }
        if (c == '\'') {
            // Quoted text, '' standing for one quote.
            ++i;
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pattern[i++];
            }
            continue;
        }
        std::size_t count = 1;
        while (i + count < pattern.size() && pattern[i + count] == c) {
            ++count;
        }
        // Every letter of a run that is no field stands as written: the run is copied whole,
        // not measured again from each of its letters.
        if (!formatter.AppendField(c, count)) {
            out.append(count, c);
        }
        i += count;
    }
    return out;
}

} // namespace toolkit
