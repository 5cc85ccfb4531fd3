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

TEST(Package, RefusesFilesThatAreNoPackage) {
    kit::TempFolder temp;
    const std::string text = temp.Write("plain.xlsx", "just text");
    EXPECT_THROW(Package::Load(text), platform::EOleError);
    EXPECT_THROW(Package::Load(temp.Path() / "missing.xlsx"), platform::EOleError);
}

TEST(XmlTree, ParsesWithoutExpandingEntitiesOrReadingExternalFiles) {
    kit::TempFolder temp;
    const std::string secret = temp.Write("secret.txt", "SECRET");
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                            secret + "\">]><r>&x;</r>";
    const auto tree = office::XmlTree::Parse(xml, "part.xml");
    EXPECT_EQ(office::TextContent(tree.Root()).find("SECRET"), std::string::npos);
    EXPECT_EQ(tree.Serialize().find("SECRET"), std::string::npos);
    EXPECT_THROW(office::XmlTree::Parse("<r><a></r>", "part.xml"), platform::EOleError);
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
