// Work that grows with a file must grow in proportion: a sheet that lists its rows backwards and
// a document with very many placeholders. Each case took minutes when an edit or an insertion
// moved everything after it; the bounds leave ample room for a loaded machine.

#include "WorkbookFixture.h"
#include "platform/office/DocumentStory.h"
#include "platform/office/Package.h"
#include "platform/office/XmlTree.h"

#include <chrono>
#include <functional>

using platform::Variant;

namespace {

double SecondsOf(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(OfficeServerTest, ASheetListingItsRowsBackwardsOpensInProportionToItsSize) {
    constexpr int kRows = 100000;
    std::string rows;
    for (int r = kRows; r >= 1; --r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"B" + std::to_string(r) + "\"><v>" +
                std::to_string(r) + "</v></c><c r=\"A" + std::to_string(r) + "\"><v>" +
                std::to_string(-r) + "</v></c></row>";
    const auto file = kit::WriteXlsx(temp.Path() / "backwards.xlsx", {rows});
    auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    Variant book;
    const double seconds =
        SecondsOf([&] { book = excel.server.Get("Workbooks").Call("Open", {file.string()}); });
    EXPECT_LT(seconds, 60.0);
    const Variant sheet = book.Get("WorkSheets", {1});
    EXPECT_EQ(sheet.Get("UsedRange").Get("Rows").Get("Count").AsInteger(), kRows);
    EXPECT_EQ(sheet.Get("Cells", {1, 1}).Get("Value").AsString(), "-1");
    EXPECT_EQ(sheet.Get("Cells", {kRows, 2}).Get("Value").AsString(), std::to_string(kRows));
    excel.server.Call("Quit");
}

// Rows and cells put in order after reading keep what reading them one by one gave: a row or a
// cell listed twice holds what its later listing says.
TEST_F(OfficeServerTest, RowsAndCellsListedBackwardsOrTwiceReadAsTheirLastListing) {
    const auto file =
        kit::WriteXlsx(temp.Path() / "order.xlsx",
                       {"<row r=\"3\"><c r=\"C3\" t=\"inlineStr\"><is><t>c3</t></is></c>"
                        "<c r=\"A3\" t=\"inlineStr\"><is><t>old</t></is></c></row>"
                        "<row r=\"1\"><c r=\"B1\"><v>2</v></c><c r=\"A1\"><v>1</v></c>"
                        "<c r=\"B1\"><v>22</v></c></row>"
                        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>new</t></is></c></row>"});
    auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    const Variant sheet =
        excel.server.Get("Workbooks").Call("Open", {file.string()}).Get("WorkSheets", {1});
    const std::pair<std::pair<int, int>, const char*> cells[] = {
        {{1, 1}, "1"}, {{1, 2}, "22"}, {{3, 1}, "new"}, {{3, 3}, "c3"}, {{2, 1}, ""}};
    for (const auto& [at, text] : cells)
        EXPECT_EQ(sheet.Get("Cells", {at.first, at.second}).Get("Value").AsString(), text)
            << at.first << "," << at.second;
    EXPECT_EQ(sheet.Get("UsedRange").Get("Rows").Get("Count").AsInteger(), 3);
    excel.server.Call("Quit");
}

// The find and type loop of the template output over one story.
TEST(DocumentStory, FillingManyPlaceholdersTakesTimeInProportionToTheirNumber) {
    constexpr int kPlaceholders = 50000;
    std::string body;
    for (int i = 0; i < kPlaceholders; ++i)
        body += "<w:p><w:r><w:t xml:space=\"preserve\">No. " + std::to_string(i) +
                " {&lt;Field&gt;} end</w:t></w:r></w:p>";
    const office::XmlTree tree = office::XmlTree::Parse(
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body>" +
            body + "</w:body></w:document>",
        "word/document.xml");
    office::document::Story story({office::FirstChild(tree.Root(), "body")});
    int replaced = 0;
    const double seconds = SecondsOf([&] {
        std::size_t at = 0;
        while (const auto found = story.Find("{<FIELD>}", at, true)) {
            at = story.Replace(found->first, found->second, "value");
            ++replaced;
        }
    });
    EXPECT_LT(seconds, 60.0);
    EXPECT_EQ(replaced, kPlaceholders);
    EXPECT_EQ(story.TextOf(0, 16), "No. 0 value end\r");
    const std::size_t last = story.LineStart(static_cast<std::size_t>(-1)) - 1;
    EXPECT_EQ(story.TextOf(story.LineStart(last), last),
              "No. " + std::to_string(kPlaceholders - 1) + " value end");
}

} // namespace
