#pragma once

// The framework's date-time runtime: TDateTime counts days since 1899-12-30 with the time of
// day as the fraction, and every routine here reads the process-wide FormatSettings.

#include "platform/FormatSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using TDateTime = double;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Whether the Try forms below encode these: years 1 to 9999, times of day.
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int min, int sec, int msec);
// Years 1 to 9999; an invalid date or time gives false and leaves `result` unchanged.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
// As the Try forms, raising EConvertError on invalid arguments.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);

struct TDateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    int dayOfWeek = 1; // 1 = Sunday ... 7 = Saturday
};

// Splits a value the way every display does: the date is the whole days (toward zero), the time
// the absolute fraction rounded to the millisecond. Values outside years 1..9999 give false.
bool TryDecodeDateTime(TDateTime value, TDateParts& parts);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime value); // 1 = Sunday

// The wall clock; tests and the toolkit's simulated clock replace it.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Writes `value` with the date pattern language: y, m, d, h, n, s, z, t, c, am/pm, a/p, ampm,
// "/" and ":" for the current separators, quoted text and every other character unchanged. An
// empty pattern is "c", as the framework has it: the short date, then the long time unless the
// time is midnight.
std::string FormatDateTime(std::string_view pattern, TDateTime value);
// The same, appended to `out` (no allocation beyond the growth of `out`).
void AppendFormatDateTime(std::string& out, std::string_view pattern, TDateTime value);

enum class DatePart : std::uint8_t { Year2, Year4, Month, Day, Hour, Hour12, Minute, Second, Msec };

// A pattern read once and then used for many values. Its numbers, separators and literal text
// are laid out when it is made; the separators are read when a value is written, since showing
// a value may set them. A pattern with names, morning/afternoon markers or nested patterns
// depends on more than the value's numbers and is read again for every value.
class TDateTimePattern {
public:
    explicit TDateTimePattern(std::string_view pattern);

    // Whether the layout holds the whole pattern (numbers, separators and text only).
    bool IsPlain() const { return m_layout.plain; }
    // As AppendFormatDateTime for a value of these parts.
    void Append(std::string& out, const TDateParts& parts) const;

    enum class PieceKind : std::uint8_t { Text, Number, DateSeparator, TimeSeparator };
    struct Piece {
        PieceKind kind;
        DatePart part;        // of a number
        std::uint8_t digits;  // at least, of a number
        std::uint32_t offset; // of a text in Layout::text
        std::uint32_t length;
    };
    struct Layout {
        std::string text;
        std::vector<Piece> pieces;
        bool plain = true;
    };

    // The layout of a plain pattern.
    const Layout& PlainLayout() const { return m_layout; }

private:
    std::string m_pattern;
    Layout m_layout;
};

// Read a date or a time in the order and with the separators of FormatSettings; the whole text
// must be used. Raise EConvertError "'<text>' is not a valid date" / "... valid time".
TDateTime StrToDate(std::string_view text);
TDateTime StrToTime(std::string_view text);
bool TryStrToDate(std::string_view text, TDateTime& result);
bool TryStrToTime(std::string_view text, TDateTime& result);

namespace platform {

using WallClock = std::function<TDateTime()>;

// Installs the source of Now(); an empty function restores the system clock. Returns the
// previous source so a test can put it back.
WallClock SetWallClock(WallClock clock);

// The local system time, used when no other clock is installed.
TDateTime SystemNow();

} // namespace platform
