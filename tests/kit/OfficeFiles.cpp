#include "kit/OfficeFiles.h"

#include "platform/office/CellRef.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/Package.h"
#include "platform/office/XmlTree.h"

#include <algorithm>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace kit {
namespace {

using Context = std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)>;
using Result = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

office::XmlTree LoadPart(const std::filesystem::path& file, const std::string& part) {
    const auto package = office::Package::Load(file);
    const office::Part* found = package.Find(part);
    if (!found)
        throw std::runtime_error(file.string() + " has no part " + part);
    return office::XmlTree::Parse(found->bytes, part);
}

Result Evaluate(xmlDoc* doc, const std::string& xpath) {
    Context context(xmlXPathNewContext(doc), xmlXPathFreeContext);
    xmlXPathRegisterNs(
        context.get(), office::XmlChars("s"),
        office::XmlChars("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
    xmlXPathRegisterNs(
        context.get(), office::XmlChars("w"),
        office::XmlChars("http://schemas.openxmlformats.org/wordprocessingml/2006/main"));
    return Result(xmlXPathEvalExpression(office::XmlChars(xpath.c_str()), context.get()),
                  xmlXPathFreeObject);
}

constexpr const char* kDocumentNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\"";

} // namespace

OfficePart::OfficePart(const std::filesystem::path& file, const std::string& part)
    : m_tree(LoadPart(file, part)) {
}

std::string OfficePart::Text(const std::string& xpath) const {
    const Result result = Evaluate(m_tree.Doc(), xpath);
    if (!result || !result->nodesetval || result->nodesetval->nodeNr == 0)
        return {};
    return office::TextContent(result->nodesetval->nodeTab[0]);
}

int OfficePart::Count(const std::string& xpath) const {
    const Result result = Evaluate(m_tree.Doc(), xpath);
    return result && result->nodesetval ? result->nodesetval->nodeNr : 0;
}

OfficeServersScope::OfficeServersScope(std::filesystem::path outputFolder, bool withServers)
    : m_outputFolder(std::move(outputFolder)),
      m_savedRegistry(std::exchange(platform::OfficeRegistry(), {})) {
    if (withServers) {
        office::RegisterOfficeServers(
            platform::OfficeRegistry(),
            {.outputFolder = [this] { return m_outputFolder.string(); },
             .clipboardPicture =
                 [this] { return clipboardSource ? clipboardSource() : clipboardPicture; },
             .outputNotShown =
                 [this](const std::string& file) {
                     if (notShownNotice) {
                         notShownNotice(file);
                     }
                 }});
    }
}

OfficeServersScope::~OfficeServersScope() {
    platform::OfficeRegistry() = std::move(m_savedRegistry);
}

std::string CellPath(int row, int column) {
    std::string name;
    office::AppendColumnName(name, column);
    name += std::to_string(row);
    return "//s:row[@r='" + std::to_string(row) + "']/s:c[@r='" + name +
           "' or (not(@r) and position()=" + std::to_string(column) + ")]";
}

std::filesystem::path DataFile(const std::string& name) {
    return std::filesystem::path(QV_TEST_DATA) / name;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string DocxTextBox(const std::string& paragraphs) {
    const std::string content = "<w:txbxContent>" + paragraphs + "</w:txbxContent>";
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor>"
           "<wps:wsp><wps:txbx>" +
           content +
           "</wps:txbx></wps:wsp></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict>"
           "<v:shape><v:textbox>" +
           content + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

office::Package OfficePackage(const std::string& mainPart, const std::string& mainContentType) {
    office::Package package;
    package.Set("[Content_Types].xml",
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/" +
                    mainPart + "\" ContentType=\"application/" + mainContentType + "\"/></Types>");
    package.Set("_rels/.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats."
                "org/officeDocument/2006/relationships/officeDocument\" Target=\"" +
                    mainPart + "\"/></Relationships>");
    return package;
}

std::filesystem::path WriteDocx(const std::filesystem::path& file, const std::string& body) {
    office::Package package =
        OfficePackage("word/document.xml",
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    package.Set("word/document.xml", std::string("<w:document") + kDocumentNamespaces +
                                         "><w:body>" + body + "<w:sectPr/></w:body></w:document>");
    package.Save(file);
    return file;
}

std::filesystem::path WriteXlsx(const std::filesystem::path& file,
                                const std::vector<std::string>& sheetRows) {
    constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    constexpr const char* kRelationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    office::Package package = OfficePackage(
        "xl/workbook.xml", "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    std::string sheets;
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\">";
    const auto relationship = [&rels, kRelationships](const std::string& id, const char* type,
                                                      const std::string& target) {
        rels += "<Relationship Id=\"" + id + "\" Type=\"" + kRelationships + "/" + type +
                "\" Target=\"" + target + "\"/>";
    };
    for (std::size_t i = 1; i <= sheetRows.size(); ++i) {
        const std::string n = std::to_string(i);
        sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relationship("rId" + n, "worksheet", "worksheets/sheet" + n + ".xml");
        package.Set("xl/worksheets/sheet" + n + ".xml", std::string("<worksheet xmlns=\"") + kMain +
                                                            "\"><sheetData>" + sheetRows[i - 1] +
                                                            "</sheetData></worksheet>");
    }
    relationship("rIdStyles", "styles", "styles.xml");
    package.Set("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    package.Set("xl/styles.xml", std::string("<styleSheet xmlns=\"") + kMain +
                                     "\"><fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>"
                                     "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\"/>"
                                     "</cellXfs></styleSheet>");
    package.Set("xl/workbook.xml",
                std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationships +
                    "\"><bookViews><workbookView activeTab=\"" +
                    std::to_string(sheetRows.empty() ? 0 : sheetRows.size() - 1) +
                    "\"/></bookViews><sheets>" + sheets + "</sheets></workbook>");
    package.Save(file);
    return file;
}

} // namespace kit
