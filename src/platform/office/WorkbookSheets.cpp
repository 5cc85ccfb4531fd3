// Adding and naming sheets: the workbook part, its relationships and the content types move
// together, so the package stays one that spreadsheet programs open.

#include "platform/Automation.h"
#include "platform/office/Relationships.h"
#include "platform/office/Workbook.h"

#include <libxml/tree.h>

namespace office {
namespace {

constexpr const char* kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

} // namespace

std::string BlankSheetXml();

void Workbook::RenameSheet(std::size_t index, const std::string& name) {
    Worksheet& sheet = m_sheets.at(index);
    xmlNode* sheets = FirstChild(m_workbookTree->Root(), "sheets");
    for (xmlNode* s = FirstChild(sheets, "sheet"); s; s = NextSibling(s, "sheet")) {
        if (Attribute(s, "name") == sheet.name) {
            xmlSetProp(s, XmlChars("name"), XmlChars(name.c_str()));
            break;
        }
    }
    sheet.name = name;
}

void Workbook::AddSheet(const std::string& name) {
    std::string partName;
    for (int n = static_cast<int>(m_sheets.size()) + 1;; ++n) {
        partName = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
        if (!m_package.Find(partName))
            break;
    }
    const std::string target = "/" + partName;
    XmlTree rels = LoadRelationships(m_package, m_workbookPart);
    const std::string id = AddRelationship(rels, kWorksheetType, target);
    m_package.Set(RelationshipsPartName(m_workbookPart), rels.Serialize());
    AddContentTypeOverride(m_package, partName, kWorksheetContentType);

    xmlNode* root = m_workbookTree->Root();
    xmlNode* sheets = FirstChild(root, "sheets");
    int sheetId = 0;
    for (xmlNode* s = FirstChild(sheets, "sheet"); s; s = NextSibling(s, "sheet"))
        sheetId = std::max(sheetId, std::atoi(Attribute(s, "sheetId").c_str()));
    xmlNode* entry = xmlNewChild(sheets, root->ns, XmlChars("sheet"), nullptr);
    xmlSetProp(entry, XmlChars("name"), XmlChars(name.c_str()));
    xmlSetProp(entry, XmlChars("sheetId"), XmlChars(std::to_string(sheetId + 1).c_str()));
    SetRelationshipId(entry, id);

    Worksheet sheet{name, partName, XmlTree(), {}, {}, {}};
    LoadSheet(sheet, Part{partName, BlankSheetXml()});
    m_sheets.push_back(std::move(sheet));
}

} // namespace office
