// Sheets that list more than a sheet can hold are damaged: a small file must not make a sheet
// larger than the largest real one.

#include "kit/Files.h"
#include "kit/OfficeFiles.h"
#include "platform/Automation.h"
#include "platform/office/CellRef.h"
#include "platform/office/Package.h"
#include "platform/office/Workbook.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kPart = "xl/worksheets/sheet1.xml";

std::string Repeated(const std::string& item, int times) {
    std::string out;
    out.reserve(item.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += item;
    return out;
}

// A workbook whose one sheet part is `sheetXml` (inside the worksheet element).
std::filesystem::path WriteSheet(const std::filesystem::path& file, const std::string& sheetXml) {
    kit::WriteXlsx(file, {""});
    office::Package package = office::Package::Load(file);
    package.Set(kPart, "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                       "main\">" +
                           sheetXml + "</worksheet>");
    package.Save(file);
    return file;
}

std::string SheetData(const std::string& rows) {
    return "<sheetData>" + rows + "</sheetData>";
}

TEST(DamagedSheet, ListingsBeyondTheSheetsLimitsAreRefused) {
    using office::kMaxColumns;
    using office::kMaxRows;
    const std::string fullRow = "<row r=\"1\">" + Repeated("<c/>", kMaxColumns) + "</row>";
    struct Case {
        const char* name;
        std::string sheet;
        const char* fault; // empty: the sheet opens
    };
    const Case cases[] = {
        {"a row as wide as a sheet", SheetData(fullRow), ""},
        {"cells without address past the last column",
         SheetData("<row r=\"1\">" + Repeated("<c/>", kMaxColumns + 1) + "</row>"),
         "has a cell out of bounds"},
        {"a cell without address after the last column",
         SheetData("<row r=\"1\"><c r=\"XFD1\"/><c><v>1</v></c></row>"),
         "has a cell out of bounds"},
        {"a row inside a row",
         SheetData("<row r=\"1\"><c><v>1</v></c><row r=\"2\"><c><v>2</v></c></row></row>"),
         "has a misplaced row"},
        {"a row deeper inside a row",
         SheetData("<row r=\"1\"><c><is><row r=\"2\"/></is></c></row>"), "has a misplaced row"},
        {"a cell outside any row", SheetData("<c><v>1</v></c>"), "has a misplaced element"},
        {"more row listings than a sheet has rows",
         SheetData(Repeated("<row r=\"1\"/>", kMaxRows + 1)), "has a row out of bounds"},
        {"a width for every column",
         "<cols>" + Repeated("<col min=\"1\" max=\"1\"/>", kMaxColumns) + "</cols>" + SheetData(""),
         ""},
        {"more column widths than a sheet has columns",
         "<cols>" + Repeated("<col min=\"1\" max=\"1\"/>", kMaxColumns / 2) + "</cols><cols>" +
             Repeated("<col/>", kMaxColumns / 2 + 1) + "</cols>" + SheetData(""),
         "has a column out of bounds"},
    };
    const kit::TempFolder temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = WriteSheet(temp.Path() / "sheet.xlsx", c.sheet);
        const std::string fault =
            *c.fault ? std::string("The workbook is damaged: ") + kPart + " " + c.fault
                     : std::string();
        try {
            const auto book = office::Workbook::Load(file);
            EXPECT_EQ(fault, "");
        } catch (const platform::EOleError& e) {
            EXPECT_EQ(e.Message(), fault);
        }
    }
}

} // namespace
