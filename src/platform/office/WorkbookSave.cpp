// Writing a Workbook as .xlsx: each sheet's rows from its cell model, spliced into the rest of
// its part; merged ranges, the used area and the active sheet brought up to date.

#include "platform/Automation.h"
#include "platform/office/Workbook.h"

#include <cstring>
#include <libxml/tree.h>

namespace office {
namespace {

inline constexpr std::string_view kMarkerComment = "<!--qv:sheetData-->";

// The elements a sheet may hold after mergeCells, in the schema's order.
constexpr const char* kAfterMergeCells[] = {"phoneticPr",
                                            "conditionalFormatting",
                                            "dataValidations",
                                            "hyperlinks",
                                            "printOptions",
                                            "pageMargins",
                                            "pageSetup",
                                            "headerFooter",
                                            "rowBreaks",
                                            "colBreaks",
                                            "customProperties",
                                            "cellWatches",
                                            "ignoredErrors",
                                            "smartTags",
                                            "drawing",
                                            "legacyDrawing",
                                            "legacyDrawingHF",
                                            "picture",
                                            "oleObjects",
                                            "controls",
                                            "webPublishItems",
                                            "tableParts",
                                            "extLst"};

bool ComesAfterMergeCells(const xmlNode* node) {
    for (const char* name : kAfterMergeCells) {
        if (IsElement(node, name))
            return true;
    }
    return false;
}

bool NeedsPreserve(std::string_view text) {
    return !text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                             text.find_first_of("\n\t") != std::string_view::npos);
}

void AppendText(std::string& out, std::string_view text) {
    out += NeedsPreserve(text) ? "<t xml:space=\"preserve\">" : "<t>";
    AppendEscaped(out, text);
    out += "</t>";
}

// While a row's cells stand in every column from A on, each goes without its address, which
// readers then count: the n-th cell is in column n. Such rows compress to half the size.
void AppendCell(std::string& out, int rowNumber, const Cell& cell, bool counted) {
    out += "<c";
    if (!counted) {
        out += " r=\"";
        AppendColumnName(out, cell.column);
        out += std::to_string(rowNumber);
        out += '"';
    }
    if (cell.style != 0) {
        out += " s=\"";
        out += std::to_string(cell.style);
        out += '"';
    }
    switch (cell.kind) {
    case CellKind::Blank:
        out += "/>";
        return;
    case CellKind::Text:
        out += " t=\"inlineStr\"><is>";
        AppendText(out, cell.value);
        out += "</is></c>";
        return;
    case CellKind::SharedText:
        out += " t=\"s\"><v>";
        break;
    case CellKind::Number:
        out += "><v>";
        break;
    case CellKind::Boolean:
        out += " t=\"b\"><v>";
        break;
    case CellKind::Error:
        out += " t=\"e\"><v>";
        break;
    case CellKind::FormulaText:
    case CellKind::FormulaOther:
        if (cell.formula && !cell.formula->type.empty()) {
            out += " t=\"";
            AppendEscaped(out, cell.formula->type, true);
            out += '"';
        }
        out += '>';
        if (cell.formula)
            out += cell.formula->xml;
        if (cell.value.empty()) {
            out += "</c>";
            return;
        }
        out += "<v>";
        break;
    }
    AppendEscaped(out, cell.value);
    out += "</v></c>";
}

// Appends the rows to `out`.
void AppendRows(std::string& out, const SheetModel& model) {
    // Reserving what the rows will take keeps the part from growing by copies of itself.
    std::size_t bytes = 0;
    for (const Row& row : model.Rows()) {
        bytes += 64 + row.attributes.size();
        for (const Cell& cell : row.cells)
            bytes += 64 + cell.value.size() + (cell.formula ? cell.formula->xml.size() : 0);
    }
    out.reserve(out.size() + bytes);
    for (const Row& row : model.Rows()) {
        out += "<row r=\"";
        out += std::to_string(row.number);
        out += '"';
        if (row.hasStyle) {
            out += " s=\"";
            out += std::to_string(row.style);
            out += "\" customFormat=\"1\"";
        }
        out += row.attributes;
        if (row.cells.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        int position = 0;
        for (const Cell& cell : row.cells) {
            ++position;
            AppendCell(out, row.number, cell, cell.column == position);
        }
        out += "</row>";
    }
}

void WriteMerges(Worksheet& sheet) {
    if (sheet.merges.empty())
        return;
    xmlNode* root = sheet.tree.Root();
    xmlNode* merges = xmlNewDocNode(sheet.tree.Doc(), root->ns, XmlChars("mergeCells"), nullptr);
    xmlSetProp(merges, XmlChars("count"), XmlChars(std::to_string(sheet.merges.size()).c_str()));
    for (const CellRect& rect : sheet.merges) {
        xmlNode* merge = xmlNewChild(merges, root->ns, XmlChars("mergeCell"), nullptr);
        xmlSetProp(merge, XmlChars("ref"), XmlChars(RangeName(rect).c_str()));
    }
    for (xmlNode* child = root->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && ComesAfterMergeCells(child)) {
            xmlAddPrevSibling(child, merges);
            return;
        }
    }
    xmlAddChild(root, merges);
}

void SetDimension(Worksheet& sheet) {
    xmlNode* dimension = FirstChild(sheet.tree.Root(), "dimension");
    if (!dimension)
        return;
    CellRect used;
    const std::string ref = sheet.cells.UsedRect(used) ? RangeName(used) : "A1";
    xmlSetProp(dimension, XmlChars("ref"), XmlChars(ref.c_str()));
}

void SetTabSelected(Worksheet& sheet, bool selected) {
    xmlNode* view = FirstChild(FirstChild(sheet.tree.Root(), "sheetViews"), "sheetView");
    if (!view)
        return;
    if (selected)
        xmlSetProp(view, XmlChars("tabSelected"), XmlChars("1"));
    else
        xmlUnsetProp(view, XmlChars("tabSelected"));
}

} // namespace

std::string Workbook::SheetPart(Worksheet& sheet) {
    SetDimension(sheet);
    WriteMerges(sheet);
    std::string xml = sheet.tree.Serialize();
    // The merges live in the model; the element added for writing goes again.
    if (xmlNode* merges = FirstChild(sheet.tree.Root(), "mergeCells")) {
        xmlUnlinkNode(merges);
        xmlFreeNode(merges);
    }
    const auto marker = xml.find(kMarkerComment);
    if (marker == std::string::npos)
        throw platform::EOleError("The sheet '" + sheet.name + "' cannot be written");
    // The rows go straight into the part: a sheet's rows are most of its bytes, held once.
    std::string part(xml, 0, marker);
    AppendRows(part, sheet.cells);
    part.append(xml, marker + kMarkerComment.size(), std::string::npos);
    return part;
}

void Workbook::Save(const std::filesystem::path& file) {
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        SetTabSelected(m_sheets[i], i == m_active);
        m_package.Set(m_sheets[i].partName, SheetPart(m_sheets[i]));
    }
    if (xmlNode* view = FirstChild(FirstChild(m_workbookTree->Root(), "bookViews"), "workbookView"))
        xmlSetProp(view, XmlChars("activeTab"), XmlChars(std::to_string(m_active).c_str()));
    m_package.Set(m_workbookPart, m_workbookTree->Serialize());
    m_package.Set(m_stylesPart, m_styles->Serialize());
    m_package.Save(file);
}

} // namespace office
