#include "store/StoredDateTime.h"

#include "platform/CodePage.h"
#include "platform/DateTimeFixture.h"
#include "platform/ErrorCheck.h"

#include <chrono>
#include <gtest/gtest.h>
#include <span>

using platform::ProgramText;

class StoredDateTimeTest : public DateTimeFixture {};

std::string DisplayAppended(const store::StoredValueDisplay& display, std::string_view value) {
    std::string shown;
    display.Append(shown, value);
    return shown;
}

TEST_F(StoredDateTimeTest, SeparatorOfAFormat) {
    const std::pair<std::string, std::string> dates[] = {
        {"yyyy-MM-dd", "-"}, {"yyyy/MM/dd", "/"}, {"MM/dd/yyyy", "/"},
        {"dd.MM.yyyy", "."}, {"yyyy-M-d", "-"},   {ProgramText("yyyy年MM月dd日"), "/"},
        {"yyyy/MM-dd", "/"}, {"yyyyMMdd", ""},    {"", ""},
    };
    for (const auto& [format, separator] : dates) {
        SCOPED_TRACE(format);
        EXPECT_EQ(DateSeparatorOf(format), separator);
    }
    const std::pair<std::string, std::string> times[] = {
        {"HH:mm:ss", ":"},
        {"H.m.s", "."},
        {"hh:mm:ss", "/"}, // the hour token is searched in upper case
        {ProgramText("HH时mm分ss秒"), "/"},
        {"HHmmss", ""},
    };
    for (const auto& [format, separator] : times) {
        SCOPED_TRACE(format);
        EXPECT_EQ(TimeSeparatorOf(format), separator);
    }
}

struct ParseCase {
    const char* name;
    std::string format;
    std::string text;
    std::string stored; // empty: a conversion error
};

// Runs a table through ParseDateText or ParseTimeText; an empty stored form means the
// conversion error "'<text>' is not a valid <what>".
template <typename Parse>
void ExpectParsed(Parse parse, std::span<const ParseCase> cases, const std::string& what) {
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.empty())
            ExpectConvertError([&] { parse(c.format, c.text); },
                               "'" + c.text + "' is not a valid " + what);
        else
            EXPECT_EQ(parse(c.format, c.text), c.stored);
    }
}

TEST_F(StoredDateTimeTest, ParseDateText) {
    const ParseCase cases[] = {
        {"separated", "yyyy-MM-dd", "2024-3-5", "20240305"},
        {"day first", "dd.MM.yyyy", "5.3.2024", "20240305"},
        {"month first", "MM/dd/yyyy", "3/5/24", "20240305"},
        {"no such day", "yyyy-MM-dd", "2024-02-30", ""},
        {"wrong separator", "yyyy-MM-dd", "2024.3.5", ""},
        {"by position", ProgramText("yyyy年MM月dd日"), ProgramText("2024年12月1日"), "20241201"},
        {"by position keeps a short year", ProgramText("yyyy年MM月dd日"), ProgramText("24年3月5日"),
         "240305"},
        {"by position never fails", ProgramText("yyyy年MM月dd日"), "abc", "abcabcabc"},
        {"by position with nothing", ProgramText("yyyy年MM月dd日"), "", "00"},
        {"no separator", "yyyyMMdd", "20240305", "20240305"},
        {"no separator, day first", "ddMMyyyy", " 05032024 ", "20240305"},
        {"no separator, short", "yyyyMMdd", "2024035", ""},
        {"no separator, no such month", "yyyyMMdd", "20241305", ""},
        {"no separator, not digits", "yyyyMMdd", "2024-3-5", ""},
    };
    ExpectParsed(ParseDateText, cases, "date");
}

TEST_F(StoredDateTimeTest, ParseTimeText) {
    const ParseCase cases[] = {
        {"separated", "HH:mm:ss", "9:05:07", "090507"},
        {"afternoon marker", "HH:mm", "9:30 PM", "213000"},
        {"no such hour", "HH:mm:ss", "25:00:00", ""},
        {"by position", ProgramText("HH时mm分ss秒"), ProgramText("9时5分0秒"), "090500"},
        {"no separator", "HHmmss", "093000", "093000"},
        {"no separator without seconds", "HHmm", "0930", "093000"},
        {"no separator, no such minute", "HHmmss", "096000", ""},
    };
    ExpectParsed(ParseTimeText, cases, "time");
}

TEST_F(StoredDateTimeTest, ReadingSetsTheProcessWidePatternsAndSeparator) {
    ParseDateText("dd.MM.yyyy", "5.3.2024");
    EXPECT_EQ(FormatSettings.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(FormatSettings.LongDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(FormatSettings.DateSeparator, '.');
    // The next plain reading follows them: day first, dots.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", StrToDate("6.3.2024")), "2024-03-06");

    FormatSettings.DateSeparator = '#';
    ParseDateText("yyyyMMdd", "20240305");
    EXPECT_EQ(FormatSettings.ShortDateFormat, "yyyyMMdd");
    EXPECT_EQ(FormatSettings.DateSeparator, '#'); // no separator to take: left as it was

    ParseTimeText("HH.mm.ss", "9.05.00");
    EXPECT_EQ(FormatSettings.ShortTimeFormat, "HH.mm.ss");
    EXPECT_EQ(FormatSettings.TimeSeparator, '.');
}

struct DisplayCase {
    const char* name;
    int model;
    std::string format;
    std::string value;
    std::string shown;
};

TEST_F(StoredDateTimeTest, DisplayOfStoredValues) {
    const DisplayCase cases[] = {
        {"date in its format", fmDate, ProgramText("yyyy年MM月dd日"), "20240305",
         ProgramText("2024年03月05日")},
        {"date with slashes", fmDate, "yyyy/MM/dd", "20240305", "2024/03/05"},
        {"date without separator", fmDate, "yyyyMMdd", "20240305", "20240305"},
        {"empty date", fmDate, "yyyy-MM-dd", "", ""},
        {"month 13 shows the HexText decoding", fmDate, "yyyy-MM-dd", "20241305",
         "\x20\x24\x13\x05"},
        {"short value", fmDate, "yyyy-MM-dd", "2024", "\x20\x24"},
        {"time", fmTime, "HH:mm:ss", "093000", "09:30:00"},
        {"time with a lower-case hour shows slashes", fmTime, "hh:mm:ss", "093000", "09/30/00"},
        {"hour 24", fmTime, "HH:mm", "240000", std::string("\x24\0\0", 3)},
        {"text", fmText, "yyyy-MM-dd", "616263", "abc"},
        {"memo", fmMemo, "", "610D0A62", "a\r\nb"},
        {"list stops at blanks", fmList, "", "61  ", "a"},
        {"date without format in the short date form", fmDate, "", "20240305", "2024-03-05"},
        {"time without format after the date of day 0", fmTime, "", "093000", "1899-12-30 9:30:00"},
        {"names are read per value", fmDate, "yyyy mmm ddd", "20240305",
         ProgramText("2024 三月 星期二")},
        {"twelve-hour clock", fmTime, "HH:mm:ss am/pm", "213000", "09:30:00 pm"},
        {"quoted text", fmTime, "HH'h'mm", "093000", "09h30"},
        {"pieces read as integers", fmDate, "yyyy-MM-dd", "+0240305", "0024-03-05"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayStoredValue(c.model, c.format, c.value), c.shown);
        std::string row = "before|";
        store::StoredValueDisplay(c.model, c.format).Append(row, c.value);
        EXPECT_EQ(row, "before|" + c.shown);
    }
}

// A Format is the designer's free text, read once for each column of a register opened: a run
// of one letter costs its length, whatever the letter.
TEST_F(StoredDateTimeTest, ALongRunOfOneLetterIsReadInItsLength) {
    constexpr std::size_t kLetters = 100000;
    for (const char letter : {'x', 'q', 'a', 'A', 'y', 'm', 'd', 'h', 's', 'z'}) {
        SCOPED_TRACE(std::string(1, letter));
        const std::string format(kLetters, letter);
        const bool field = std::string_view("ymdhsz").find(letter) != std::string_view::npos;
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [model, value] : {std::pair{fmDate, "20240305"}, {fmTime, "093000"}}) {
            std::string shown;
            store::StoredValueDisplay(model, format).Append(shown, value);
            if (!field) {
                EXPECT_EQ(format, shown) << "letters of no field stand as written";
            }
        }
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  2.0);
    }
}

TEST_F(StoredDateTimeTest, AColumnDisplayReadsTheSeparatorsForEveryValue) {
    // Worked out once for a whole list column, while the other columns' values set the
    // separators between its values.
    const store::StoredValueDisplay time(fmTime, "HH:mm d/m");
    EXPECT_EQ("09:30 30-12", DisplayAppended(time, "093000"));
    FormatSettings.DateSeparator = '.';
    EXPECT_EQ("09:30 30.12", DisplayAppended(time, "093000"));
    const store::StoredValueDisplay date(fmDate, "dd/MM/yyyy");
    EXPECT_EQ("05/03/2024", DisplayAppended(date, "20240305"));
    EXPECT_EQ('/', FormatSettings.DateSeparator);
    EXPECT_EQ("09:30 30/12", DisplayAppended(time, "093000"));
}

TEST_F(StoredDateTimeTest, DisplayLeavesTheSeparatorOfTheLastValueShown) {
    DisplayStoredValue(fmDate, "dd.MM.yyyy", "20240305");
    EXPECT_EQ(FormatSettings.DateSeparator, '.');
    DisplayStoredValue(fmDate, "yyyyMMdd", "20240305");
    EXPECT_EQ(FormatSettings.DateSeparator, '.');
    EXPECT_EQ(DisplayStoredValue(fmTime, "hh:mm:ss", "616263"), "abc");
    EXPECT_EQ(FormatSettings.TimeSeparator, '/'); // set even when the value then fails
    EXPECT_EQ(FormatDateTime("d/m", EncodeDate(2024, 3, 5)), "5.3");
}

TEST_F(StoredDateTimeTest, UndecodableValueRaisesTheHexTextError) {
    ExpectConvertError([] { DisplayStoredValue(fmDate, "yyyy-MM-dd", "2G"); },
                       "'$2G' is not a valid integer value");
    EXPECT_THROW(DisplayStoredValue(fmText, "", "6G"), EConvertError);
    // The local barcode search shows such a value in its stored form instead.
    EXPECT_FALSE(store::TryDisplayStoredDateTime(fmDate, "yyyy-MM-dd", "2G").has_value());
    EXPECT_FALSE(store::TryDisplayStoredDateTime(fmText, "yyyy-MM-dd", "20240305").has_value());
}

// A list column copies the stored digits of a value when its Format writes every number just as
// it is stored; any other number is worked out from the value, and a value that is no date or
// time is decoded as ever.
TEST_F(StoredDateTimeTest, DisplayCopiesOnlyNumbersWrittenAsStored) {
    const std::string longText(70, 'x');
    const DisplayCase cases[] = {
        {"unpadded month and day", fmDate, "yyyy-M-d", "20240305", "2024-3-5"},
        {"two-digit year", fmDate, "yy.MM.dd", "20240305", "24.03.05"},
        {"year one", fmDate, "yyyy-MM-dd", "00010101", "0001-01-01"},
        {"year zero is no date", fmDate, "yyyy-MM-dd", "00000101", std::string("\0\0\x01\x01", 4)},
        {"a letter among the digits is no date", fmDate, "yyyy-MM-dd", "2024031A",
         std::string("\x20\x24\x03\x1A", 4)},
        {"leap day", fmDate, "dd/MM/yyyy", "20000229", "29/02/2000"},
        {"no leap day", fmDate, "dd/MM/yyyy", "19000229", std::string("\x19\x00\x02\x29", 4)},
        {"day and month swapped round", fmDate, "MM dd yyyy", "20241231", "12 31 2024"},
        {"unpadded hour", fmTime, "H:mm", "090500", "9:05"},
        {"minute 60 is no time", fmTime, "HH:mm:ss", "096000", std::string("\x09\x60\x00", 3)},
        {"seconds first", fmTime, "ss nn HH", "235958", "58 59 23"},
        {"a long Format", fmDate, "'" + longText + "'yyyy-MM-dd", "20240305",
         longText + "2024-03-05"},
        {"a long Format worked out", fmDate, "'" + longText + "'yyyy-M-d", "20240305",
         longText + "2024-3-5"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string row = "before|";
        store::StoredValueDisplay(c.model, c.format).Append(row, c.value);
        EXPECT_EQ(row, "before|" + c.shown);
    }
    // A separator of the other kind is the one in force when each value is shown.
    const store::StoredValueDisplay date(fmDate, "dd:MM");
    FormatSettings.TimeSeparator = '.';
    EXPECT_EQ(DisplayAppended(date, "20240305"), "05.03");
    FormatSettings.TimeSeparator = 'h';
    EXPECT_EQ(DisplayAppended(date, "20240305"), "05h03");
}
