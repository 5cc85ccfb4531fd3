#include "WorkbookFixture.h"
#include "platform/CodePage.h"
#include "platform/ErrorCheck.h"
#include "platform/office/Package.h"

using platform::ProgramText;
using platform::Variant;

TEST_F(OfficeServerTest, VisibleWorkbookIsWrittenAndOpenedWhenTheServerIsReleased) {
    {
        auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
        ASSERT_TRUE(excel);
        excel.server.Set("Visible", true);
        excel.server.Get("WorkBooks").Call("Add");
        excel.server.Get("Cells", {1, 1}).Set("Value", ProgramText("收文登记"));
        excel.server.Get("Cells", {1, 1}).Set("HorizontalAlignment", 3);
        excel.server.Get("Cells", {1, 1}).Set("VerticalAlignment", 2);
        excel.server.Get("Cells", {1, 1}).Get("Font").Set("size", 18);
        const Variant sheet = excel.server.Get("ActiveSheet");
        const Variant last = sheet.Get("Cells", {1, 3});
        sheet.Get("Range", {sheet.Get("Cells", {1, 1}), last}).Call("Merge");
        sheet.Get("Range", {"B7"}).Call("Merge"); // one cell: nothing to merge
        excel.server.Get("Rows", {3}).Get("Font").Set("Bold", true);
        const char* values[] = {"00123", "2016-12-08", "123456789012345678"};
        for (int c = 1; c <= 3; ++c) {
            excel.server.Get("Cells", {3, c}).Set("NumberFormatLocal", "@");
            excel.server.Get("Cells", {3, c}).Set("Value", values[c - 1]);
        }
        excel.server.Get("Cells", {4, 1}).Set("Value", "123");
        excel.server.Get("Cells", {4, 2}).Set("Value", "00123");
        EXPECT_TRUE(started.empty());
    }
    const auto file = OnlyOutput();
    EXPECT_TRUE(file.filename().string().starts_with("Book1-")) << file;
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], "xdg-open " + file.string());

    const kit::OfficePart sheet(file, "xl/worksheets/sheet1.xml");
    const kit::OfficePart styles(file, "xl/styles.xml");
    EXPECT_EQ(sheet.Text(kit::CellPath(1, 1) + "/s:is/s:t"), "收文登记");
    EXPECT_EQ(sheet.Count("//s:mergeCell[@ref='A1:C1']"), 1);
    EXPECT_EQ(sheet.Count("//s:mergeCell"), 1);
    for (const auto& [column, text] :
         {std::pair{1, "00123"}, {2, "2016-12-08"}, {3, "123456789012345678"}}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(sheet.Text(kit::CellPath(3, column) + "/s:is/s:t"), text);
        const int xf = std::stoi(sheet.Text(kit::CellPath(3, column) + "/@s"));
        const std::string xfPath = "//s:cellXfs/s:xf[" + std::to_string(xf + 1) + "]";
        EXPECT_EQ(styles.Text(xfPath + "/@numFmtId"), "49");
        const int font = std::stoi(styles.Text(xfPath + "/@fontId"));
        EXPECT_EQ(styles.Count("//s:fonts/s:font[" + std::to_string(font + 1) + "]/s:b"), 1);
    }
    const int titleXf = std::stoi(sheet.Text(kit::CellPath(1, 1) + "/@s"));
    const std::string titlePath = "//s:cellXfs/s:xf[" + std::to_string(titleXf + 1) + "]";
    EXPECT_EQ(styles.Text(titlePath + "/s:alignment/@horizontal"), "center");
    EXPECT_EQ(styles.Text(titlePath + "/s:alignment/@vertical"), "center");
    const int titleFont = std::stoi(styles.Text(titlePath + "/@fontId"));
    EXPECT_EQ(styles.Text("//s:fonts/s:font[" + std::to_string(titleFont + 1) + "]/s:sz/@val"),
              "18");
    // Outside a text-formatted cell a plain number is a number, as typed into a spreadsheet;
    // what would not read back as typed stays text.
    EXPECT_EQ(sheet.Text(kit::CellPath(4, 1) + "/s:v"), "123");
    EXPECT_EQ(sheet.Text(kit::CellPath(4, 2) + "/s:is/s:t"), "00123");
}

TEST_F(OfficeServerTest, OpenedWorkbookReadsBackItsValuesAndUsedRange) {
    std::filesystem::path file;
    {
        auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
        excel.server.Set("Visible", true);
        excel.server.Get("Workbooks").Call("Add");
        excel.server.Get("Cells", {2, 2}).Set("NumberFormatLocal", "@");
        excel.server.Get("Cells", {2, 2}).Set("Value", "001");
        excel.server.Get("Cells", {5, 4}).Set("Value", 2.5);
        excel.server.Get("Cells", {3, 3}).Set("Value", ProgramText("文号"));
    }
    file = OnlyOutput();

    auto excel = platform::ConnectOfficeServer("Ket.Application", "Excel.Application");
    ASSERT_TRUE(excel.started);
    excel.server.Set("Visible", false);
    const Variant book = excel.server.Get("workBooks").Call("Open", {file.string()});
    const Variant used = excel.server.Get("WorkSheets", {1}).Get("UsedRange");
    EXPECT_EQ(used.Get("Rows").Get("Count").AsInteger(), 4);
    EXPECT_EQ(used.Get("Columns").Get("Count").AsInteger(), 3);
    EXPECT_EQ(excel.server.Get("Cells", {2, 2}).Get("Value").AsString(), "001");
    EXPECT_EQ(excel.server.Get("Cells", {5, 4}).Get("Value").AsDouble(), 2.5);
    EXPECT_EQ(excel.server.Get("Cells", {3, 3}).Get("Value").AsString(), ProgramText("文号"));
    EXPECT_TRUE(excel.server.Get("Cells", {1, 1}).Get("Value").IsEmpty());
    book.Call("Close");
    ExpectErrorMessage<platform::EOleError>([&] { book.Get("Sheets"); },
                                            "The object invoked has disconnected from its clients");
    excel.server.Call("Quit");
}

TEST_F(OfficeServerTest, PasteLeavesTheClipboardPictureAtTheActiveCellOfTheSheet) {
    const std::string png = "\x89PNG\r\n\x1a\n-picture-bytes";
    {
        auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
        excel.server.Set("Visible", true);
        excel.server.Get("Workbooks").Call("Add");
        ExpectErrorMessage<platform::EOleError>(
            [&] { excel.server.Get("WorkSheets", {1}).Call("Paste"); },
            "Paste method of Worksheet class failed");
        servers.clipboardPicture = office::ClipboardPicture{png, 120, 120};
        excel.server.Get("Cells", {3, 2}).Call("Select");
        excel.server.Get("WorkSheets", {1}).Call("Select");
        excel.server.Get("WorkSheets", {1}).Call("Paste");
    }
    const auto file = OnlyOutput();
    const kit::OfficePart sheet(file, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet.Count("/s:worksheet/s:drawing"), 1);
    const kit::OfficePart drawing(file, "xl/drawings/drawing1.xml");
    EXPECT_EQ(drawing.Text("//*[local-name()='from']/*[local-name()='col']"), "1");
    EXPECT_EQ(drawing.Text("//*[local-name()='from']/*[local-name()='row']"), "2");
    EXPECT_EQ(drawing.Text("//*[local-name()='ext']/@cx"), std::to_string(120 * 9525));
    const kit::OfficePart rels(file, "xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_EQ(rels.Text("//*[local-name()='Relationship']/@Target"), "../media/image1.png");
    EXPECT_EQ(office::Package::Load(file).Find("xl/media/image1.png")->bytes, png);
    const kit::OfficePart types(file, "[Content_Types].xml");
    EXPECT_EQ(types.Count("//*[@PartName='/xl/drawings/drawing1.xml']"), 1);
}
