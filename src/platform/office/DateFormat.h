#pragma once

// A cell's number format read as a date or time display, so that a number in a date, time or
// date-time style reads as the spreadsheet shows it: 0.3541666 in "hh:mm:ss" is 08:30:00, not a
// fraction of a day.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

class DateFormat {
public:
    // Nothing when the format's first section shows no date or time part (a number, percent or
    // text format).
    static std::optional<DateFormat> Read(std::string_view code);

    // The number (days since 1899-12-30, the time of day as the fraction) as the format shows
    // it, in UTF-8; nothing for a number no date can show (below 0, past the year 9999).
    std::optional<std::string> Show(double value) const;

private:
    enum class Kind : std::uint8_t {
        Text,
        Year,
        Month,
        Day,
        Hour,
        Minute,
        Second,
        Fraction,
        Marker
    };
    struct Token {
        Kind kind = Kind::Text;
        int count = 0;        // letters of the token, or digits of a fraction
        bool elapsed = false; // [h], [mm], [ss]: the whole span, not the time of day
        std::string text;     // a text; a marker's morning and afternoon texts, '/' between
    };

    std::vector<Token> m_tokens;
    bool m_twelveHour = false;
    int m_fractionDigits = 0;
};

} // namespace office
