#include "WorkbookFixture.h"
#include "platform/CodePage.h"
#include "platform/FileContents.h"
#include "platform/office/OfficeConvert.h"
#include "platform/office/Package.h"

using platform::Variant;

namespace {

// A text box of one paragraph.
std::string TextBox(const std::string& text) {
    return kit::DocxTextBox("<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>");
}

// A template with placeholders split over runs (the first run bold), in a table cell and in a
// text box, one of a name no field has, and one in a paragraph of its own.
std::filesystem::path WriteTemplate(const std::filesystem::path& file) {
    return kit::WriteDocx(
        file,
        "<w:p><w:r><w:t xml:space=\"preserve\">No. </w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
        "<w:t>{&lt;文</w:t></w:r><w:r><w:t>号&gt;}</w:t></w:r><w:r><w:t xml:space=\"preserve\">"
        " and {&lt;文号&gt;} end</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>{&lt;DATE&gt;}</w:t></w:r><w:r><w:tab/>"
        "<w:t>{&lt;Unknown&gt;}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p>" +
            TextBox("{&lt;date&gt;}") +
            "</w:p>"
            "<w:p><w:r><w:t>[{&lt;Empty&gt;}]</w:t></w:r></w:p>");
}

// Replaces every occurrence of `placeholder` by `value` in the main text, then in each shape,
// with the calls the template output makes; at most `limit` replacements per story.
void ReplaceEverywhere(const Variant& word, const Variant& doc, const std::string& placeholder,
                       const std::string& value, int limit = 20) {
    const auto setUp = [&] {
        word.Get("Options").Set("ReplaceSelection", true);
        const Variant find = word.Get("Selection").Get("Find");
        find.Call("ClearFormatting");
        find.Set("Text", placeholder);
        find.Get("Replacement").Set("Text", "");
        find.Set("Forward", true);
        find.Set("Wrap", 1);
        for (const char* option : {"Format", "MatchCase", "MatchWholeWord", "MatchWildcards",
                                   "MatchSoundsLike", "MatchAllWordForms"})
            find.Set(option, false);
        find.Set("MatchByte", true);
    };
    const auto loop = [&] {
        setUp();
        for (int i = 0; i < limit && word.Get("Selection").Get("Find").Call("Execute").AsBool();
             ++i)
            word.Get("Selection").Call("TypeText", {value});
    };
    const auto shapes = doc.Get("Shapes").Get("Count").AsInteger();
    loop();
    for (std::int64_t j = 1; j <= shapes; ++j) {
        doc.Get("Shapes").Call("Item", {j}).Call("Select");
        loop();
        word.Get("Selection").Call("homekey", {}, {{"unit", 6}});
    }
}

class DocumentServerTest : public OfficeServerTest {};

// How often the document part declares the main namespace: once, at its root, however many
// runs and properties were copied into it.
int MainNamespaceDeclarations(const std::filesystem::path& output) {
    const office::Package package = office::Package::Load(output);
    const std::string& xml = package.Find("word/document.xml")->bytes;
    int count = 0;
    for (auto at = xml.find("xmlns:w="); at != std::string::npos; at = xml.find("xmlns:w=", at + 1))
        ++count;
    return count;
}

TEST_F(DocumentServerTest, FillsPlaceholdersInRunsTablesAndBothCopiesOfATextBox) {
    const auto templateFile = WriteTemplate(temp.Path() / "Letter.docx");
    const std::string before = platform::ReadWholeFile(templateFile.string());
    {
        const auto connection =
            platform::ConnectOfficeServer("word.Application", "kwps.Application");
        ASSERT_TRUE(connection);
        const Variant word = connection.server;
        word.Get("Application").Set("Visible", true);
        const Variant doc = word.Get("Documents").Call("Add", {templateFile.string()});
        EXPECT_EQ(doc.Get("Shapes").Get("Count").AsInteger(), 1);
        ReplaceEverywhere(word, doc, platform::Utf8ToProgram("{<文号>}"),
                          platform::Utf8ToProgram("收字〔2016〕12号"));
        ReplaceEverywhere(word, doc, "{<Date>}", "2016-12-09");
        ReplaceEverywhere(word, doc, "{<empty>}", "    ");
        word.Get("Selection").Call("homekey", {}, {{"unit", 6}});
    }
    EXPECT_EQ(platform::ReadWholeFile(templateFile.string()), before)
        << "the template never changes";
    const auto output = OnlyOutput();
    EXPECT_EQ(output.filename().string().rfind("Letter-", 0), 0u) << output;
    ASSERT_EQ(started.size(), 1u);

    const kit::OfficePart part(output, "word/document.xml");
    EXPECT_EQ(part.Text("//w:body/w:p[1]"), "No. 收字〔2016〕12号 and 收字〔2016〕12号 end");
    EXPECT_EQ(part.Count("//w:body/w:p[1]/w:r[w:rPr/w:b][w:t='收字〔2016〕12号']"), 1)
        << "the value keeps the first run's format";
    EXPECT_EQ(part.Text("//w:tc/w:p"), "2016-12-09{<Unknown>}");
    EXPECT_EQ(part.Count("//w:txbxContent[.='2016-12-09']"), 2);
    EXPECT_EQ(part.Text("//w:body/w:p[3]"), "[    ]");
    EXPECT_EQ(part.Count("//w:t[contains(., '{<') and not(contains(., 'Unknown'))]"), 0);
}

TEST_F(DocumentServerTest, APastedPictureTakesThePlaceOfThePlaceholder) {
    const auto templateFile = WriteTemplate(temp.Path() / "Letter.docx");
    servers.clipboardPicture = office::ClipboardPicture{"\x89PNG fake", 120, 120};
    {
        const Variant word =
            platform::ConnectOfficeServer("word.Application", "kwps.Application").server;
        word.Set("Visible", true);
        const Variant doc = word.Get("Documents").Call("Add", {templateFile.string()});
        const Variant find = word.Get("Selection").Get("Find");
        find.Set("Text", "{<empty>}");
        find.Set("Wrap", 1);
        ASSERT_TRUE(find.Call("Execute").AsBool());
        word.Get("Selection").Call("TypeText", {""});
        word.Get("Selection").Call("Paste");
        EXPECT_FALSE(find.Call("Execute").AsBool());
    }
    const auto output = OnlyOutput();
    const kit::OfficePart part(output, "word/document.xml");
    EXPECT_EQ(part.Text("//w:body/w:p[3]"), "[]");
    EXPECT_EQ(part.Count("//w:body/w:p[3]/w:r[2]/w:drawing"), 1) << "between '[' and ']'";
    const kit::OfficePart rels(output, "word/_rels/document.xml.rels");
    EXPECT_EQ(rels.Count("//*[local-name()='Relationship'][contains(@Target, 'media/')]"), 1);
    EXPECT_EQ(office::Package::Load(output).Find("word/media/qv-picture1.png")->bytes,
              "\x89PNG fake");
    EXPECT_EQ(MainNamespaceDeclarations(output), 1);
}

// Replacements that change the text's length, add line breaks and paste a picture that splits
// a run holding a text box: later searches in the text and in the shape still land on the
// right characters.
TEST_F(DocumentServerTest, SearchesAfterEditsLandOnTheRightCharacters) {
    const auto templateFile = kit::WriteDocx(
        temp.Path() / "Edits.docx",
        "<w:p><w:r><w:t>{&lt;a&gt;} one {&lt;b&gt;}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>two {&lt;a&gt;}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">[{&lt;qr&gt;}] </w:t>"
        "<mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wps:wsp>"
        "<wps:txbx><w:txbxContent><w:p><w:r><w:t>box {&lt;b&gt;}</w:t></w:r></w:p>"
        "</w:txbxContent></wps:txbx></wps:wsp></wp:anchor></w:drawing></mc:Choice>"
        "</mc:AlternateContent></w:r></w:p>"
        "<w:p><w:r><w:t>three {&lt;b&gt;}</w:t></w:r></w:p>");
    servers.clipboardPicture = office::ClipboardPicture{"\x89PNG fake", 120, 120};
    {
        const Variant word = platform::ConnectOfficeServer("word.Application", "").server;
        word.Set("Visible", true);
        const Variant doc = word.Get("Documents").Call("Add", {templateFile.string()});
        EXPECT_EQ(doc.Get("Shapes").Get("Count").AsInteger(), 1);
        const Variant selection = word.Get("Selection");
        const Variant find = selection.Get("Find");
        find.Set("Wrap", 1);

        find.Set("Text", "{<a>}");
        ASSERT_TRUE(find.Call("Execute").AsBool());
        EXPECT_EQ(selection.Get("Text").AsString(), "{<a>}");
        selection.Call("TypeText", {std::string("first line\r\nsecond line")});
        ASSERT_TRUE(find.Call("Execute").AsBool());
        selection.Call("TypeText", {std::string("A")});
        EXPECT_FALSE(find.Call("Execute").AsBool());

        find.Set("Text", "{<qr>}");
        ASSERT_TRUE(find.Call("Execute").AsBool());
        selection.Call("TypeText", {std::string()});
        selection.Call("Paste");

        find.Set("Text", "{<B>}");
        while (find.Call("Execute").AsBool())
            selection.Call("TypeText", {std::string("bee")});
        doc.Get("Shapes").Call("Item", {1}).Call("Select");
        ASSERT_TRUE(find.Call("Execute").AsBool());
        selection.Call("TypeText", {std::string("boxed")});
        selection.Call("homekey", {}, {{"unit", 5}});
        selection.Call("TypeText", {std::string(">")});
        EXPECT_FALSE(find.Call("Execute").AsBool());
    }
    const kit::OfficePart part(OnlyOutput(), "word/document.xml");
    EXPECT_EQ(part.Text("//w:body/w:p[1]"), "first linesecond line one bee");
    EXPECT_EQ(part.Count("//w:body/w:p[1]//w:br"), 1);
    EXPECT_EQ(part.Text("//w:body/w:p[2]"), "two A");
    EXPECT_EQ(part.Text("//w:body/w:p[3]/w:r[1]"), "[");
    EXPECT_EQ(part.Count("//w:body/w:p[3]/w:r[2]/w:drawing/*[local-name()='inline']"), 1);
    EXPECT_EQ(part.Text("//w:txbxContent"), ">box boxed");
    EXPECT_EQ(part.Text("//w:body/w:p[4]"), "three bee");
}

TEST_F(DocumentServerTest, ABlankDocumentTakesTheProofreadingSheet) {
    {
        const Variant word =
            platform::ConnectOfficeServer("kwps.Application", "word.Application").server;
        word.Set("Visible", true);
        const Variant doc = word.Get("Documents").Call("Add");
        doc.Get("Paragraphs").Call("Item", {1}).Get("Range").Get("Font").Set("size", 16);
        doc.Get("Paragraphs")
            .Call("Item", {1})
            .Get("Range")
            .Call("InsertBefore", {std::string("TitleProofreading\n\rNo.:12\rMemo:a\r\nb\r")});
        doc.Get("Paragraphs").Call("Item", {1}).Get("Range").Get("Font").Set("bold", true);
    }
    const auto output = OnlyOutput();
    EXPECT_EQ(output.filename().string().rfind("Document1-", 0), 0u) << output;
    const kit::OfficePart part(output, "word/document.xml");
    EXPECT_EQ(part.Count("//w:body/w:p"), 5);
    EXPECT_EQ(part.Text("//w:body/w:p[1]"), "TitleProofreading");
    EXPECT_EQ(part.Count("//w:body/w:p[1]/w:r/w:br"), 1);
    EXPECT_EQ(part.Count("//w:body/w:p[1]/w:r/w:rPr[w:b][w:sz/@w:val='32']"), 1);
    EXPECT_EQ(part.Text("//w:body/w:p[2]"), "No.:12");
    EXPECT_EQ(part.Count("//w:body/w:p[2]/w:r/w:rPr[not(w:b)][w:sz/@w:val='32']"), 1);
    EXPECT_EQ(part.Text("//w:body/w:p[3]"), "Memo:a");
    EXPECT_EQ(part.Text("//w:body/w:p[4]"), "b");
    EXPECT_EQ(MainNamespaceDeclarations(output), 1);
}

// A paragraph's range or font kept past its document's Close would write into a tree that is
// gone once the server drops the closed document.
TEST_F(DocumentServerTest, AParagraphsRangeAndFontOfAClosedDocumentAreDisconnected) {
    const Variant word = platform::ConnectOfficeServer("word.Application", "").server;
    const Variant doc = word.Get("Documents").Call("Add");
    const Variant paragraph = doc.Get("Paragraphs").Call("Item", {1});
    const Variant range = paragraph.Get("Range");
    const Variant font = range.Get("Font");
    doc.Call("Close");
    word.Get("Documents").Call("Add");
    EXPECT_THROW(font.Set("Size", 16), platform::EOleError);
    EXPECT_THROW(range.Call("InsertBefore", {std::string("x")}), platform::EOleError);
    EXPECT_THROW(paragraph.Get("Range"), platform::EOleError);
}

TEST_F(DocumentServerTest, ABadTemplateIsAnAutomationError) {
    const Variant word = platform::ConnectOfficeServer("word.Application", "").server;
    const std::filesystem::path broken = temp.Write("Broken.docx", "not a zip");
    for (const auto& file : {broken, temp.Path() / "Missing.docx"})
        EXPECT_THROW(word.Get("Documents").Call("Add", {file.string()}), platform::EOleError)
            << file;
    EXPECT_THROW(word.Get("Selection").Call("TypeText", {"x"}), platform::EOleError)
        << "no document is open";
}

// A template of a few kilobytes whose entity would expand to megabytes (gigabytes, scaled up)
// is refused like any damaged template.
TEST_F(DocumentServerTest, ATemplateWithADocumentTypeIsRefusedAsDamaged) {
    std::string uses;
    for (int i = 0; i < 2000; ++i)
        uses += "&big;";
    const auto file = kit::WriteDocx(temp.Path() / "Hostile.docx",
                                     "<w:p><w:r><w:t>" + uses + "</w:t></w:r></w:p>");
    office::Package package = office::Package::Load(file);
    package.Set("word/document.xml", "<!DOCTYPE w:document [<!ENTITY big \"" +
                                         std::string(1000, 'A') + "\">]>" +
                                         package.Find("word/document.xml")->bytes);
    std::filesystem::remove(file);
    package.Save(file);
    const Variant word = platform::ConnectOfficeServer("word.Application", "").server;
    try {
        word.Get("Documents").Call("Add", {file.string()});
        ADD_FAILURE() << "the template was read";
    } catch (const platform::EOleError& e) {
        EXPECT_NE(e.Message().find("'word/document.xml' is damaged"), std::string::npos)
            << e.Message();
    }
}

// The filled document opens in LibreOffice: it converts to the binary format, and that file,
// taken as a template, comes back through the converter with the values in place.
TEST_F(DocumentServerTest, LibreOfficeOpensAFilledDocument) {
    const auto program = office::LibreOfficeProgram();
    // The word processor is a module of its own (libreoffice-writer), beside the program.
    if (program.empty() ||
        !std::filesystem::exists(std::filesystem::canonical(program).parent_path() / "libswlo.so"))
        GTEST_SKIP() << "LibreOffice with its word processor is not installed";
    const auto templateFile = WriteTemplate(temp.Path() / "Letter.docx");
    {
        const Variant word = platform::ConnectOfficeServer("word.Application", "").server;
        word.Set("Visible", true);
        const Variant doc = word.Get("Documents").Call("Add", {templateFile.string()});
        ReplaceEverywhere(word, doc, "{<date>}", "2016-12-09");
    }
    const office::ConvertedFile binary = office::ConvertWithLibreOffice(OnlyOutput(), "doc");
    const Variant word = platform::ConnectOfficeServer("word.Application", "").server;
    word.Set("Visible", true);
    const Variant doc = word.Get("Documents").Call("Add", {binary.Path().string()});
    EXPECT_GE(doc.Get("Shapes").Get("Count").AsInteger(), 0);
    const Variant find = word.Get("Selection").Get("Find");
    find.Set("Text", "2016-12-09");
    EXPECT_TRUE(find.Call("Execute").AsBool());
    find.Set("Text", "{<date>}");
    EXPECT_FALSE(find.Call("Execute").AsBool());
}

} // namespace
