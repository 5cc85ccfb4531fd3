// Numbers in date and time styles read as the sheet shows them.

#include "platform/office/DateFormat.h"

#include "WorkbookFixture.h"
#include "platform/CodePage.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

using platform::Variant;

namespace {

TEST(DateFormat, ShowsANumberAsItsFormatDoes) {
    platform::ResetFormatSettings();
    const double march5 = 45356;                // 2024-03-05, a Tuesday
    const double halfPast8 = 0.354166666666667; // 08:30:00 as a sheet stores it
    struct Case {
        const char* name;
        const char* code;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {"date", "yyyy-mm-dd", march5, "2024-03-05"},
        {"escaped separators", "yyyy\\-mm\\-dd", march5, "2024-03-05"},
        {"day first, short year", "d.m.yy", march5, "5.3.24"},
        {"time of day below one", "hh:mm:ss", halfPast8, "08:30:00"},
        {"time in a date style", "yyyy-mm-dd", halfPast8, "1899-12-30"},
        {"zero in a date style", "yyyy-mm-dd", 0, "1899-12-30"},
        {"midnight", "hh:mm:ss", 0, "00:00:00"},
        {"date and time", "yyyy-mm-dd hh:mm", march5 + halfPast8, "2024-03-05 08:30"},
        {"minute before seconds", "mm:ss", 0.5 + 61.0 / 86400, "01:01"},
        {"month after a date part", "d mm yyyy h", march5, "5 03 2024 0"},
        {"morning", "hh:mm:ss AM/PM", halfPast8, "08:30:00 AM"},
        {"afternoon", "h:mm am/pm", 0.5 + halfPast8, "8:30 pm"},
        {"noon and midnight on twelve hours", "h A/P", 0.5, "12 P"},
        {"rounded to the second shown", "hh:mm:ss", 86399.6 / 86400, "00:00:00"},
        {"rounded into the next day", "yyyy-mm-dd hh:mm:ss", march5 + 86399.6 / 86400,
         "2024-03-06 00:00:00"},
        {"fraction of a second", "hh:mm:ss.00", 3661.257 / 86400, "01:01:01.26"},
        {"elapsed hours", "[h]:mm:ss", 1.5, "36:00:00"},
        {"elapsed minutes", "[mm]:ss", 2.0 / 24, "120:00"},
        {"colour, locale and quoted text", "[Red][$-409]\"at \"h:mm;@", 0.75, "at 18:00"},
        {"width and fill", "_(hh*-mm", halfPast8, " 0830"},
        {"last day", "yyyy-mm-dd", 2958465, "9999-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto format = office::DateFormat::Read(c.code);
        ASSERT_TRUE(format);
        EXPECT_EQ(format->Show(c.value).value_or("(none)"), c.shown);
    }
    // Month and weekday names are the desktop's.
    const auto names = office::DateFormat::Read("dddd mmm");
    ASSERT_TRUE(names);
    EXPECT_EQ(platform::Utf8ToProgram(*names->Show(march5)),
              FormatSettings.LongDayNames[2] + " " + FormatSettings.ShortMonthNames[2]);
}

TEST(DateFormat, NumbersTextsAndImpossibleDatesAreNotShownAsDates) {
    for (const char* code : {"General", "0.00", "0.00E+00", "#,##0 \"d\"", "0%", "@",
                             "[Red]#,##0;[Blue]-#,##0", "yyyy@"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(office::DateFormat::Read(code));
    }
    const auto format = office::DateFormat::Read("yyyy-mm-dd");
    ASSERT_TRUE(format);
    EXPECT_FALSE(format->Show(-1));
    EXPECT_FALSE(format->Show(2958466));
}

// A workbook as LibreOffice writes typed dates, times and date-times (tests/data).
TEST_F(OfficeServerTest, TypedDatesAndTimesReadAsTheSheetShowsThem) {
    platform::ResetFormatSettings();
    auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    const Variant book =
        excel.server.Get("Workbooks").Call("Open", {kit::DataFile("TypedCells.xlsx").string()});
    const Variant sheet = book.Get("WorkSheets", {1});
    struct Case {
        int row;
        int column;
        const char* text;
    };
    const Case cases[] = {
        {2, 1, "abc"},         {2, 2, "2024-03-05 08:30:00"}, {2, 3, "2024-03-05"},
        {2, 4, "08:30:00 AM"}, {3, 1, "08:30:00 PM"},         {3, 2, "12.5"},
        {3, 3, "1899-12-30"},  {3, 4, "12:00:00 AM"},         {4, 1, "1899-12-30 12:00:00"},
        {4, 3, "2016-12-08"},  {4, 4, "11:59:59 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(sheet.Get("Cells", {c.row, c.column}).Get("Value").AsString(), c.text);
    }
    excel.server.Call("Quit");
}

} // namespace
