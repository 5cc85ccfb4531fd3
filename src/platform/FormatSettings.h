#pragma once

// The process-wide date and time settings. They are shared on purpose: showing a stored date
// sets the separators and reading one sets the patterns, and every later display or reading in
// any window follows the last values set.
//
// Defaults are those of a Chinese (PRC) desktop: dates as 2024-03-05, times as 9:05:00, names
// of months and weekdays in Chinese. All texts are program text (GBK).

#include <array>
#include <string>

struct TFormatSettings {
    char DateSeparator = '-';
    char TimeSeparator = ':';
    char DecimalSeparator = '.';
    std::string ShortDateFormat = "yyyy-MM-dd";
    // yyyy'年'M'月'd'日'
    std::string LongDateFormat = "yyyy'\xC4\xEA'M'\xD4\xC2'd'\xC8\xD5'";
    std::string ShortTimeFormat = "H:mm";
    std::string LongTimeFormat = "H:mm:ss";
    std::string TimeAMString = "\xC9\xCF\xCE\xE7"; // 上午
    std::string TimePMString = "\xCF\xC2\xCE\xE7"; // 下午
    // 一月 ... 十二月, as the Chinese desktop names them in both forms.
    std::array<std::string, 12> ShortMonthNames = {
        "\xD2\xBB\xD4\xC2", "\xB6\xFE\xD4\xC2",         "\xC8\xFD\xD4\xC2",
        "\xCB\xC4\xD4\xC2", "\xCE\xE5\xD4\xC2",         "\xC1\xF9\xD4\xC2",
        "\xC6\xDF\xD4\xC2", "\xB0\xCB\xD4\xC2",         "\xBE\xC5\xD4\xC2",
        "\xCA\xAE\xD4\xC2", "\xCA\xAE\xD2\xBB\xD4\xC2", "\xCA\xAE\xB6\xFE\xD4\xC2"};
    std::array<std::string, 12> LongMonthNames = ShortMonthNames;
    // 星期日 ... 星期六, Sunday first.
    std::array<std::string, 7> ShortDayNames = {
        "\xD0\xC7\xC6\xDA\xC8\xD5", "\xD0\xC7\xC6\xDA\xD2\xBB", "\xD0\xC7\xC6\xDA\xB6\xFE",
        "\xD0\xC7\xC6\xDA\xC8\xFD", "\xD0\xC7\xC6\xDA\xCB\xC4", "\xD0\xC7\xC6\xDA\xCE\xE5",
        "\xD0\xC7\xC6\xDA\xC1\xF9"};
    std::array<std::string, 7> LongDayNames = ShortDayNames;
    // A year of one or two digits is read into the hundred years starting this many years
    // before the current one.
    int TwoDigitYearCenturyWindow = 50;
};

// Inline so that it is initialised before any static object of a file that includes this one.
inline TFormatSettings FormatSettings;

namespace platform {

// Puts the defaults back; for tests, which must not depend on what an earlier test left.
inline void ResetFormatSettings() {
    FormatSettings = TFormatSettings{};
}

} // namespace platform
