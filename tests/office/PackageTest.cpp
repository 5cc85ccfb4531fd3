#include "platform/office/Package.h"

#include "kit/Files.h"
#include "platform/Automation.h"
#include "platform/DateTime.h"
#include "platform/ErrorCheck.h"
#include "platform/Shell.h"
#include "platform/office/OutputFiles.h"
#include "platform/office/XmlTree.h"

#include <gtest/gtest.h>

using office::Package;

TEST(Package, SavedPartsLoadBackByName) {
    kit::TempFolder temp;
    Package package;
    package.Set("[Content_Types].xml", "<Types/>");
    package.Set("xl/workbook.xml", std::string(100000, 'x'));
    package.Set("[Content_Types].xml", "<Types a=\"1\"/>");
    package.Save(temp.Path() / "a.zip");

    const Package loaded = Package::Load(temp.Path() / "a.zip");
    ASSERT_EQ(loaded.Parts().size(), 2u);
    EXPECT_EQ(loaded.Find("[Content_Types].xml")->bytes, "<Types a=\"1\"/>");
    EXPECT_EQ(loaded.Find("xl/workbook.xml")->bytes.size(), 100000u);
    EXPECT_EQ(loaded.Find("xl/Workbook.xml"), nullptr);
}

// A deferred part is not held: it streams from the file in pieces, and a package saved
// without replacing it writes it unchanged.
TEST(Package, DeferredPartsStreamFromTheFileAndSaveUnchanged) {
    kit::TempFolder temp;
    Package package;
    std::string big;
    for (int i = 0; big.size() < 300000; ++i)
        big += std::to_string(i) + ',';
    package.Set("xl/worksheets/sheet1.xml", big);
    package.Set("xl/workbook.xml", "<w/>");
    package.Save(temp.Path() / "a.zip");

    const Package loaded = Package::Load(temp.Path() / "a.zip", [](std::string_view name) {
        return name.starts_with("xl/worksheets/");
    });
    const office::Part& sheet = *loaded.Find("xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.deferred);
    EXPECT_TRUE(sheet.bytes.empty());
    EXPECT_EQ(loaded.Find("xl/workbook.xml")->bytes, "<w/>");
    std::string streamed;
    int pieces = 0;
    loaded.Stream(sheet, [&](std::string_view piece) {
        streamed.append(piece);
        ++pieces;
    });
    EXPECT_EQ(streamed, big);
    EXPECT_GT(pieces, 1);

    loaded.Save(temp.Path() / "b.zip");
    EXPECT_EQ(Package::Load(temp.Path() / "b.zip").Find("xl/worksheets/sheet1.xml")->bytes, big);
}

TEST(Package, RefusesFilesThatAreNoPackage) {
    kit::TempFolder temp;
    const std::string text = temp.Write("plain.xlsx", "just text");
    EXPECT_THROW(Package::Load(text), platform::EOleError);
    EXPECT_THROW(Package::Load(temp.Path() / "missing.xlsx"), platform::EOleError);
}

// Office parts never need a document type; one that declares it (and so could define entities
// that expand without limit, or read local files) is refused as damaged.
TEST(XmlTree, RefusesADocumentTypeAsDamaged) {
    kit::TempFolder temp;
    const std::string secret = temp.Write("secret.txt", "SECRET");
    for (const std::string& xml : {
             "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret +
                 "\">]><r>&x;</r>",
             std::string("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                         "<r>&b;&b;&b;</r>"),
             std::string("<!DOCTYPE r [<!ENTITY a \"unused\">]><r>text</r>"),
             std::string("<!DOCTYPE r SYSTEM \"r.dtd\"><r/>"),
             std::string("<r>&undeclared;</r>"),
             std::string("<r><a></r>"),
         }) {
        SCOPED_TRACE(xml);
        try {
            office::XmlTree::Parse(xml, "part.xml");
            ADD_FAILURE() << "parsed";
        } catch (const platform::EOleError& e) {
            EXPECT_EQ(e.Message(), "The document part 'part.xml' is damaged");
        }
    }
    EXPECT_EQ(office::TextContent(office::XmlTree::Parse("<r>&amp;&#x41;</r>", "p").Root()), "&A");
}

TEST(OutputFiles, ClaimsANewNameEachTimeAndNeverReusesOne) {
    kit::TempFolder temp;
    const auto saved = platform::SetWallClock([] { return EncodeDate(2024, 3, 5) + 0.5; });
    const std::string folder = (temp.Path() / "Output").string();
    const auto first = office::ClaimOutputFile(folder, "Book1", "xlsx");
    const auto second = office::ClaimOutputFile(folder, "Book1", "xlsx");
    const auto third = office::ClaimOutputFile(folder, "Book1", "xlsx");
    platform::SetWallClock(saved);
    EXPECT_EQ(first.filename(), "Book1-20240305-120000.xlsx");
    EXPECT_EQ(second.filename(), "Book1-20240305-120000-2.xlsx");
    EXPECT_EQ(third.filename(), "Book1-20240305-120000-3.xlsx");
    EXPECT_TRUE(std::filesystem::exists(first));
}
