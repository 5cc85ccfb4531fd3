#include "platform/DateTime.h"

#include "platform/CodePage.h"
#include "platform/DateTimeFixture.h"
#include "platform/ErrorCheck.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using platform::ProgramText;

namespace {

struct Ymd {
    int year, month, day;
};

Ymd DateOf(TDateTime value) {
    Ymd d{};
    DecodeDate(value, d.year, d.month, d.day);
    return d;
}

void ExpectDate(TDateTime value, int year, int month, int day) {
    const Ymd d = DateOf(value);
    EXPECT_EQ(d.year, year);
    EXPECT_EQ(d.month, month);
    EXPECT_EQ(d.day, day);
}

} // namespace

class DateTimeTest : public DateTimeFixture {};

TEST_F(DateTimeTest, SerialNumbersCountDaysFrom18991230) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356.0);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
    EXPECT_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    ExpectDate(45356.0, 2024, 3, 5);
    ExpectDate(-693593.0, 1, 1, 1);
    ExpectDate(EncodeDate(2000, 2, 29), 2000, 2, 29);
}

TEST_F(DateTimeTest, InvalidDatesAndTimesAreRefused) {
    const int badDates[][3] = {{2024, 2, 30}, {2023, 2, 29}, {1900, 2, 29}, {0, 1, 1},
                               {10000, 1, 1}, {2024, 13, 1}, {2024, 0, 1},  {2024, 4, 31}};
    for (const auto& d : badDates) {
        SCOPED_TRACE(testing::Message() << d[0] << "-" << d[1] << "-" << d[2]);
        TDateTime result = 7;
        EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], result));
        EXPECT_EQ(result, 7);
        EXPECT_THROW(EncodeDate(d[0], d[1], d[2]), EConvertError);
    }
    TDateTime result = 0;
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, result));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, result));
    EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, result));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, result));
    EXPECT_TRUE(TryEncodeTime(23, 59, 59, 999, result));
}

TEST_F(DateTimeTest, DecodingSplitsDateTowardZeroAndTimeAsAbsoluteFraction) {
    int h = 0, m = 0, s = 0, ms = 0;
    ExpectDate(-1.25, 1899, 12, 29);
    DecodeTime(-1.25, h, m, s, ms);
    EXPECT_EQ(h, 6);
    // A time that rounds to a whole day belongs to the next day, never to hour 24.
    const TDateTime almostMidnight = EncodeDate(2024, 12, 31) + 0.9999999999;
    ExpectDate(almostMidnight, 2025, 1, 1);
    DecodeTime(almostMidnight, h, m, s, ms);
    EXPECT_EQ(h * 3600000 + m * 60000 + s * 1000 + ms, 0);
    DecodeTime(EncodeTime(13, 14, 15, 16), h, m, s, ms);
    EXPECT_EQ((std::array{h, m, s, ms}), (std::array{13, 14, 15, 16}));
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3); // Tuesday
    EXPECT_EQ(DayOfWeek(0), 7);                      // 1899-12-30 was a Saturday
    EXPECT_THROW(DecodeDate(1e9, h, m, s), EConvertError);
}

TEST_F(DateTimeTest, WallClockCanBeReplaced) {
    ExpectDate(Now(), 2025, 6, 15);
    EXPECT_EQ(Date(), EncodeDate(2025, 6, 15));
    EXPECT_DOUBLE_EQ(Time(), EncodeTime(10, 30, 0, 0));
    platform::WallClock fixed = platform::SetWallClock({});
    EXPECT_TRUE(fixed); // the fixture's clock comes back to the caller
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
    platform::SetWallClock(std::move(fixed));
    EXPECT_EQ(Date(), EncodeDate(2025, 6, 15));
}

struct FormatCase {
    const char* name;
    std::string pattern;
    std::string expected;
};

TEST_F(DateTimeTest, FormatDateTimePatternLanguage) {
    // Tuesday 2024-03-05 09:05:07.089
    const TDateTime morning = EncodeDate(2024, 3, 5) + EncodeTime(9, 5, 7, 89);
    const FormatCase cases[] = {
        {"padded date", "yyyy-mm-dd", "2024-03-05"},
        {"letters in any case", "YYYY-MM-DD", "2024-03-05"},
        {"short forms", "yy.m.d", "24.3.5"},
        {"three y are four digits", "yyy", "2024"},
        {"separator slot", "yyyy/mm/dd", "2024-03-05"},
        {"chinese text between", ProgramText("yyyy年MM月dd日"), ProgramText("2024年03月05日")},
        {"time with milliseconds", "hh:nn:ss.zzz", "09:05:07.089"},
        {"short time parts", "h:n:s z", "9:5:7 89"},
        {"m after hour is minute", "HH:mm", "09:05"},
        {"quoted text does not break the hour-minute link", "hh'h'mm", "09h05"},
        {"chinese text does not break it either", ProgramText("HH时mm分"), ProgramText("09时05分")},
        {"a letter between makes it the month again", "hh x mm", "09 x 03"},
        {"month names", "mmm|mmmm", ProgramText("三月|三月")},
        {"weekday names", "ddd|dddd", ProgramText("星期二|星期二")},
        {"short and long date patterns", "ddddd|dddddd", ProgramText("2024-03-05|2024年3月5日")},
        {"short and long time patterns", "t|tt", "9:05|9:05:07"},
        {"date and time", "c", "2024-03-05 9:05:07"},
        {"am/pm keeps the pattern's case", "h:nn am/pm|h AM/PM", "9:05 am|9 AM"},
        {"a/p", "h a/p", "9 a"},
        {"ampm uses the desktop strings", "h ampm", ProgramText("9 上午")},
        {"a alone is text", "ha", "9a"},
        {"double quotes", "\"yyyy\" yyyy", "yyyy 2024"},
        {"unterminated quote copies the rest", "d'mm", "5mm"},
        {"trail byte that looks like a letter", "\xB0\x6D\xB0\x64 d", "\xB0\x6D\xB0\x64 5"},
        {"lone lead byte at the end", "d\xB0", "5\xB0"},
        {"empty pattern is c", "", "2024-03-05 9:05:07"},
    };
    TDateParts parts;
    ASSERT_TRUE(TryDecodeDateTime(morning, parts));
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDateTime(c.pattern, morning), c.expected);
        // A pattern laid out once for many values writes the same.
        std::string laidOut = "before|";
        TDateTimePattern(c.pattern).Append(laidOut, parts);
        EXPECT_EQ("before|" + c.expected, laidOut);
    }
}

TEST_F(DateTimeTest, FormatDateTimeTwelveHourClock) {
    const TDateTime date = EncodeDate(2024, 3, 5);
    const FormatCase cases[] = {
        {"evening", "hh:nn am/pm", "09:30 pm"},
        {"the first unquoted a decides", "hh a am/pm", "21 a pm"},
        {"a quoted a does not", "hh 'a' am/pm", "09 a pm"},
        {"a marker before the hour does not count", "am/pm hh", "pm 21"},
        {"no marker is 24 hours", "hh:nn", "21:30"},
        {"ampm afternoon", "h ampm", ProgramText("9 下午")},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDateTime(c.pattern, date + EncodeTime(21, 30, 0, 0)), c.expected);
    }
    EXPECT_EQ(FormatDateTime("h am/pm", date), "12 am");
    EXPECT_EQ(FormatDateTime("h am/pm", date + EncodeTime(12, 0, 0, 0)), "12 pm");
    EXPECT_EQ(FormatDateTime("c", date), "2024-03-05"); // midnight shows no time
}

TEST_F(DateTimeTest, FormatFollowsCurrentSettings) {
    FormatSettings.DateSeparator = '.';
    FormatSettings.TimeSeparator = '\0';
    EXPECT_EQ(FormatDateTime("d/m/yyyy h:nn", EncodeDate(2024, 3, 5) + EncodeTime(9, 5, 0, 0)),
              "5.3.2024 905");
    // A pattern setting that names itself is expanded a bounded number of times.
    FormatSettings.ShortDateFormat = "c";
    EXPECT_EQ(FormatDateTime("c", 0), "");
    EXPECT_THROW(FormatDateTime("yyyy", 1e9), EConvertError);
}

struct ReadCase {
    const char* name;
    std::string text;
    int year, month, day; // 0: not a valid date
};

TEST_F(DateTimeTest, StrToDateReadsInThePatternsOrder) {
    const ReadCase cases[] = {
        {"full", "2024-3-5", 2024, 3, 5},
        {"blanks around numbers", " 2024 - 03 -5 ", 2024, 3, 5},
        {"one separator after the last number", "2024-3-5-", 2024, 3, 5},
        {"two numbers are month and day of this year", "3-5", 2025, 3, 5},
        {"two-digit year in the window", "24-3-5", 2024, 3, 5},
        {"two-digit year before the window start", "80-1-2", 1980, 1, 2},
        {"year 75 is the window start", "75-1-2", 1975, 1, 2},
        {"year 74 is past the window", "74-1-2", 2074, 1, 2},
        {"no such day", "2024-02-30", 0, 0, 0},
        {"two trailing separators", "2024-3-5--", 0, 0, 0},
        {"other separator", "2024/3/5", 0, 0, 0},
        {"text after", "2024-3-5x", 0, 0, 0},
        {"one number", "2024", 0, 0, 0},
        {"empty", "", 0, 0, 0},
        {"blank", " ", 0, 0, 0},
        {"huge numbers", "99999999999-1-1", 0, 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.year == 0)
            ExpectConvertError([&] { StrToDate(c.text); }, "'" + c.text + "' is not a valid date");
        else
            ExpectDate(StrToDate(c.text), c.year, c.month, c.day);
    }
}

TEST_F(DateTimeTest, StrToDateOrderComesFromFirstLetterOfShortPattern) {
    FormatSettings.DateSeparator = '.';
    FormatSettings.ShortDateFormat = "dd.MM.yyyy";
    ExpectDate(StrToDate("5.3.2024"), 2024, 3, 5);
    ExpectDate(StrToDate("5.3"), 2025, 3, 5);
    FormatSettings.ShortDateFormat = "'on' M.d.yy";
    ExpectDate(StrToDate("3.5.2024"), 2024, 3, 5);
    ExpectDate(StrToDate("3.5"), 2025, 3, 5);
}

TEST_F(DateTimeTest, StrToTimeReadsHourMinuteSecondAndMarkers) {
    struct Case {
        const char* name;
        std::string text;
        int hour, min, sec, msec; // hour -1: not a valid time
    };
    const Case cases[] = {
        {"hour and minute", "9:05", 9, 5, 0, 0},
        {"with seconds", " 9 : 05 : 07 ", 9, 5, 7, 0},
        {"fraction", "9:05:07.25", 9, 5, 7, 25},
        {"hour alone", "9", 9, 0, 0, 0},
        {"pm after", "9:30 PM", 21, 30, 0, 0},
        {"am before, any case", "am 12:10", 0, 10, 0, 0},
        {"desktop marker", ProgramText("下午 3:00"), 15, 0, 0, 0},
        {"noon", "12 pm", 12, 0, 0, 0},
        {"hour 13 with a marker", "13 PM", -1, 0, 0, 0},
        {"hour 0 with a marker", "0 AM", -1, 0, 0, 0},
        {"hour 24", "24:00", -1, 0, 0, 0},
        {"separator without minute", "9:", -1, 0, 0, 0},
        {"empty", "", -1, 0, 0, 0},
        {"letters", "nine", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hour < 0) {
            ExpectConvertError([&] { StrToTime(c.text); }, "'" + c.text + "' is not a valid time");
            continue;
        }
        int h = 0, m = 0, s = 0, ms = 0;
        DecodeTime(StrToTime(c.text), h, m, s, ms);
        EXPECT_EQ((std::array{h, m, s, ms}), (std::array{c.hour, c.min, c.sec, c.msec}));
    }
}
