// Adding and naming sheets: the workbook part, its relationships and the content types move
// together, so the package stays one that spreadsheet programs open.

#include "platform/Automation.h"
#include "platform/office/Workbook.h"

#include <libxml/tree.h>

namespace office {
namespace {

constexpr const char* kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// A relationship id the part does not use yet.
std::string FreeRelationshipId(xmlNode* relationships) {
    for (int n = 1;; ++n) {
        const std::string id = "rId" + std::to_string(n);
        bool used = false;
        for (xmlNode* r = FirstChild(relationships, "Relationship"); r && !used;
             r = NextSibling(r, "Relationship"))
            used = Attribute(r, "Id") == id;
        if (!used)
            return id;
    }
}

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
    const std::string relsName = RelationshipsPartName(m_workbookPart);
    const Part* relsPart = m_package.Find(relsName);
    if (!relsPart)
        throw platform::EOleError("The workbook is damaged: " + relsName + " is missing");
    XmlTree rels = XmlTree::Parse(relsPart->bytes, relsName);
    const std::string id = FreeRelationshipId(rels.Root());
    xmlNode* relationship =
        xmlNewChild(rels.Root(), rels.Root()->ns, XmlChars("Relationship"), nullptr);
    xmlSetProp(relationship, XmlChars("Id"), XmlChars(id.c_str()));
    xmlSetProp(relationship, XmlChars("Type"), XmlChars(kWorksheetType));
    const std::string target = "/" + partName;
    xmlSetProp(relationship, XmlChars("Target"), XmlChars(target.c_str()));
    m_package.Set(relsName, rels.Serialize());

    const Part* typesPart = m_package.Find("[Content_Types].xml");
    if (!typesPart)
        throw platform::EOleError("The workbook is damaged: [Content_Types].xml is missing");
    XmlTree types = XmlTree::Parse(typesPart->bytes, "[Content_Types].xml");
    xmlNode* override = xmlNewChild(types.Root(), types.Root()->ns, XmlChars("Override"), nullptr);
    xmlSetProp(override, XmlChars("PartName"), XmlChars(target.c_str()));
    xmlSetProp(override, XmlChars("ContentType"), XmlChars(kWorksheetContentType));
    m_package.Set("[Content_Types].xml", types.Serialize());

    xmlNode* root = m_workbookTree->Root();
    xmlNode* sheets = FirstChild(root, "sheets");
    int sheetId = 0;
    for (xmlNode* s = FirstChild(sheets, "sheet"); s; s = NextSibling(s, "sheet"))
        sheetId = std::max(sheetId, std::atoi(Attribute(s, "sheetId").c_str()));
    xmlNode* entry = xmlNewChild(sheets, root->ns, XmlChars("sheet"), nullptr);
    xmlSetProp(entry, XmlChars("name"), XmlChars(name.c_str()));
    xmlSetProp(entry, XmlChars("sheetId"), XmlChars(std::to_string(sheetId + 1).c_str()));
    xmlNs* r = xmlSearchNsByHref(m_workbookTree->Doc(), root, XmlChars(kRelationshipsNs));
    if (!r)
        r = xmlNewNs(root, XmlChars(kRelationshipsNs), XmlChars("r"));
    xmlSetNsProp(entry, r, XmlChars("id"), XmlChars(id.c_str()));

    Worksheet sheet{name, partName, XmlTree::Parse(BlankSheetXml(), partName), {}, {}, {}};
    LoadSheet(sheet);
    m_sheets.push_back(std::move(sheet));
}

} // namespace office
