// Dates and times typed into a sheet are numbers with a date or time style; they read as text
// in the program's date and time forms.

#include "WorkbookFixture.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

using platform::Variant;

namespace {

TEST_F(OfficeServerTest, TypedDatesAndTimesReadAsTextInTheProgramsForms) {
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
    // A time alone (a number below 1 in a time style) reads as the time of day, midnight
    // included; a date without a time reads as the date alone.
    const Case cases[] = {
        {2, 1, "abc"},        {2, 2, "2024-03-05 14:30:00"},
        {2, 3, "2024-03-05"}, {2, 4, "8:30:00"},
        {3, 1, "20:30:00"},   {3, 2, "12.5"},
        {3, 3, "2000-02-29"}, {3, 4, "0:00:00"},
        {4, 1, "12:00:00"},   {4, 3, "2016-12-08"},
        {4, 4, "23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(sheet.Get("Cells", {c.row, c.column}).Get("Value").AsString(), c.text);
    }
    excel.server.Call("Quit");
}

} // namespace
