#include "WorkbookFixture.h"
#include "platform/CodePage.h"
#include "platform/office/OfficeConvert.h"
#include "platform/office/Package.h"

using platform::Variant;

namespace {

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string SheetXml(const std::string& rows) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<worksheet xmlns=\"") +
           kMain + "\"><dimension ref=\"A1:C3\"/><sheetData>" + rows +
           "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
           "header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

// A template as a spreadsheet program saves one: three sheets, shared strings (one of them
// used on two sheets, one holding a placeholder in running text), a formula, a merged cell.
std::filesystem::path WriteTemplate(const std::filesystem::path& file) {
    office::Package package = kit::OfficePackage(
        "xl/workbook.xml", "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    package.Set("xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" +
                                       kRel +
                                       "\"><bookViews><workbookView activeTab=\"1\"/></bookViews>"
                                       "<sheets><sheet name=\"One\" sheetId=\"1\" r:id=\"rId1\"/>"
                                       "<sheet name=\"Two\" sheetId=\"2\" r:id=\"rId2\"/>"
                                       "<sheet name=\"Three\" sheetId=\"3\" r:id=\"rId3\"/>"
                                       "</sheets></workbook>");
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\">";
    for (int i = 1; i <= 3; ++i) {
        rels += "<Relationship Id=\"rId" + std::to_string(i) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/worksheet\" Target=\"worksheets/sheet" +
                std::to_string(i) + ".xml\"/>";
    }
    rels += "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId5\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    package.Set("xl/_rels/workbook.xml.rels", rels);
    package.Set("xl/styles.xml",
                std::string("<styleSheet xmlns=\"") + kMain +
                    "\"><fonts count=\"1\"><font><sz val=\"11\"/></font></fonts><cellXfs "
                    "count=\"2\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"14\" "
                    "fontId=\"0\"/></cellXfs></styleSheet>");
    package.Set("xl/sharedStrings.xml",
                std::string("<sst xmlns=\"") + kMain +
                    "\" count=\"4\" uniqueCount=\"3\"><si><t>{&lt;No&gt;}</t></si>"
                    "<si><r><t>Filed under </t></r><r><t>{&lt;no&gt;} today</t></r></si>"
                    "<si><t>kept</t></si></sst>");
    package.Set("xl/worksheets/sheet1.xml",
                SheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\">"
                         "<v>2</v></c></row><row r=\"3\" ht=\"30\" customHeight=\"1\"><c r=\"B3\" "
                         "t=\"s\"><v>1</v></c><c r=\"C3\"><f>1+1</f><v>2</v></c></row>"));
    package.Set("xl/worksheets/sheet2.xml",
                SheetXml("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c></row>"));
    package.Set("xl/worksheets/sheet3.xml",
                SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>{&lt;NO&gt;}</t></is>"
                         "</c><c r=\"B1\" s=\"1\"><v>42712</v></c></row>"));
    package.Save(file);
    return file;
}

// The replacement of one placeholder on each sheet the way the template output does it.
void ReplaceOnSheets(const Variant& excel, const std::vector<int>& sheets, const std::string& what,
                     const std::string& value) {
    excel.Set("DisplayAlerts", false);
    for (const int k : sheets) {
        excel.Get("WorkSheets", {k}).Call("Select");
        excel.Get("Cells").Call("Replace", {},
                                {{"What", what},
                                 {"Replacement", value},
                                 {"LookAt", 2},
                                 {"SearchOrder", 1},
                                 {"MatchCase", false}});
    }
    excel.Get("WorkSheets", {1}).Call("Select");
}

} // namespace

TEST_F(OfficeServerTest, TemplateCellsTakeTheValueAsTextOnTheSelectedSheetsOnly) {
    const auto templateFile = WriteTemplate(temp.Path() / "form.xlsx");
    const std::string templateBytes = kit::ReadFileBytes(templateFile);
    {
        auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
        excel.server.Set("Visible", true);
        excel.server.Get("workbooks").Call("add", {templateFile.string()});
        EXPECT_EQ(excel.server.Get("Sheets").Get("Count").AsInteger(), 3);
        // Sheet 2 is left out: its cell shares the placeholder's string with sheet 1.
        ReplaceOnSheets(excel.server, {1, 3}, "{<no>}", "2016-12");
        excel.server.Get("WorkSheets", {1}).Call("Select");
        EXPECT_EQ(excel.server.Get("ActiveSheet").Get("Name").AsString(), "One");
        EXPECT_EQ(excel.server.Get("Cells", {1, 1}).Get("Value").AsString(), "2016-12");
        // A date cell reads as its date.
        EXPECT_EQ(excel.server.Get("WorkSheets", {3}).Get("Cells", {1, 2}).Get("Value").AsString(),
                  "2016-12-08");
        ReplaceOnSheets(excel.server, {1}, "kept", platform::ProgramText("第一行\n第二行"));
    }
    EXPECT_EQ(kit::ReadFileBytes(templateFile), templateBytes);
    const auto file = OnlyOutput();
    EXPECT_TRUE(file.filename().string().starts_with("form-")) << file;

    const kit::OfficePart one(file, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(one.Text(kit::CellPath(1, 1) + "/s:is/s:t"), "2016-12");
    EXPECT_EQ(one.Text(kit::CellPath(1, 1) + "/@t"), "inlineStr");
    EXPECT_EQ(one.Text(kit::CellPath(3, 2) + "/s:is/s:t"), "Filed under 2016-12 today");
    EXPECT_EQ(one.Text(kit::CellPath(1, 3) + "/s:is/s:t"), "第一行\n第二行");
    EXPECT_EQ(one.Text(kit::CellPath(3, 3) + "/s:f"), "1+1");
    EXPECT_EQ(one.Text("//s:row[@r='3']/@ht"), "30");
    const kit::OfficePart two(file, "xl/worksheets/sheet2.xml");
    EXPECT_EQ(two.Text(kit::CellPath(2, 2) + "/@t"), "s");
    const kit::OfficePart strings(file, "xl/sharedStrings.xml");
    EXPECT_EQ(strings.Text("//s:si[1]/s:t"), "{<No>}");
    const kit::OfficePart three(file, "xl/worksheets/sheet3.xml");
    EXPECT_EQ(three.Text(kit::CellPath(1, 1) + "/s:is/s:t"), "2016-12");
    const kit::OfficePart book(file, "xl/workbook.xml");
    EXPECT_EQ(book.Text("//s:workbookView/@activeTab"), "0");
}

// A few kilobytes whose entities would expand to megabytes (and, scaled up, to gigabytes) are
// refused as a damaged workbook, whether the entity stands in the shared strings or a sheet.
TEST_F(OfficeServerTest, AWorkbookPartWithADocumentTypeIsRefusedAsDamaged) {
    const auto templateFile = WriteTemplate(temp.Path() / "form.xlsx");
    std::string uses;
    for (int i = 0; i < 2000; ++i)
        uses += "&big;";
    const std::string dtd = "<!DOCTYPE x [<!ENTITY big \"" + std::string(1000, 'A') + "\">]>";
    const std::pair<const char*, std::string> hostile[] = {
        {"xl/sharedStrings.xml",
         dtd + "<sst xmlns=\"" + kMain + "\"><si><t>" + uses + "</t></si></sst>"},
        {"xl/worksheets/sheet1.xml",
         dtd + SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + uses +
                        "</t></is></c></row>")
                   .substr(std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                            "standalone=\"yes\"?>")
                               .size())},
    };
    auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    for (const auto& [part, xml] : hostile) {
        SCOPED_TRACE(part);
        office::Package package = office::Package::Load(templateFile);
        package.Set(part, xml);
        const auto file = temp.Path() / "hostile.xlsx";
        std::filesystem::remove(file);
        package.Save(file);
        for (const char* call : {"Open", "Add"}) {
            try {
                excel.server.Get("Workbooks").Call(call, {file.string()});
                ADD_FAILURE() << call << " read the workbook";
            } catch (const platform::EOleError& e) {
                EXPECT_NE(e.Message().find("'" + std::string(part) + "' is damaged"),
                          std::string::npos)
                    << e.Message();
            }
        }
    }
    excel.server.Call("Quit");
}

TEST_F(OfficeServerTest, BinaryWorkbooksAreReadThroughTheirConverterOrRefused) {
    const auto xlsx = WriteTemplate(temp.Path() / "values.xlsx");
    if (office::LibreOfficeProgram().empty()) {
        auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
        EXPECT_THROW(excel.server.Get("Workbooks").Call("Add", {(temp.Path() / "t.xls").string()}),
                     platform::EOleError);
        GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc-nogui)";
    }
    const office::ConvertedFile xls = office::ConvertWithLibreOffice(xlsx, "xls");
    auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    // Opening reads the binary file directly; a template goes through the converter.
    const Variant opened = excel.server.Get("Workbooks").Call("Open", {xls.Path().string()});
    EXPECT_EQ(opened.Get("Sheets").Get("Count").AsInteger(), 3);
    const Variant first = opened.Get("Sheets", {1});
    EXPECT_EQ(first.Get("Name").AsString(), "One");
    EXPECT_EQ(first.Get("Cells", {3, 2}).Get("Value").AsString(), "Filed under {<no>} today");
    EXPECT_EQ(opened.Get("Sheets", {"Two"}).Get("Cells", {2, 2}).Get("Value").AsString(), "{<No>}");
    const Variant added = excel.server.Get("Workbooks").Call("Add", {xls.Path().string()});
    EXPECT_EQ(added.Get("Sheets", {3}).Get("Cells", {1, 1}).Get("Value").AsString(), "{<NO>}");
    excel.server.Call("Quit");
}
