// Reading an .xlsx package into a Workbook: the workbook part and its relationships, the
// formats, the shared strings and every worksheet's rows.

#include "platform/Automation.h"
#include "platform/TextBytes.h"
#include "platform/XmlParse.h"
#include "platform/office/Relationships.h"
#include "platform/office/Workbook.h"

#include <charconv>
#include <cstring>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <map>

namespace office {
namespace {

inline constexpr const char* kMarker = "qv:sheetData";

[[noreturn]] void Damaged(std::string_view what) {
    throw platform::EOleError("The workbook is damaged: " + std::string(what));
}

const Part& RequirePart(const Package& package, std::string_view name) {
    const Part* part = package.Find(name);
    if (!part)
        Damaged(std::string(name) + " is missing");
    return *part;
}

// "xl/workbook.xml" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml"; an absolute
// target starts from the package root; ".." steps up.
std::string ResolveTarget(std::string_view sourcePart, std::string_view target) {
    std::string base;
    if (!target.empty() && target.front() == '/') {
        target.remove_prefix(1);
    } else {
        const auto slash = sourcePart.rfind('/');
        base = slash == std::string_view::npos ? "" : std::string(sourcePart.substr(0, slash));
    }
    std::vector<std::string> pieces;
    auto push = [&](std::string_view path) {
        std::size_t start = 0;
        while (start <= path.size()) {
            const auto end = std::min(path.find('/', start), path.size());
            const std::string_view piece = path.substr(start, end - start);
            if (piece == "..") {
                if (!pieces.empty())
                    pieces.pop_back();
            } else if (!piece.empty() && piece != ".") {
                pieces.emplace_back(piece);
            }
            start = end + 1;
        }
    };
    push(base);
    push(target);
    std::string resolved;
    for (const std::string& piece : pieces)
        resolved += (resolved.empty() ? "" : "/") + piece;
    return resolved;
}

struct Relationship {
    std::string type;
    std::string target;
};

// Relationship id to (type, resolved target) of a part; none when it has no relationships.
std::map<std::string, Relationship> ReadRelationships(const Package& package,
                                                      std::string_view sourcePart) {
    std::map<std::string, Relationship> result;
    const std::string relsName = RelationshipsPartName(sourcePart);
    const Part* rels = package.Find(relsName);
    if (!rels)
        return result;
    const XmlTree tree = XmlTree::Parse(rels->bytes, relsName);
    for (xmlNode* r = FirstChild(tree.Root(), "Relationship"); r;
         r = NextSibling(r, "Relationship")) {
        if (Attribute(r, "TargetMode") == "External")
            continue;
        result[Attribute(r, "Id")] = {Attribute(r, "Type"),
                                      ResolveTarget(sourcePart, Attribute(r, "Target"))};
    }
    return result;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

int ToInt(const std::string& text, int fallback) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() ? value : fallback;
}

// The text of a shared string or an inline string: its runs' texts, without phonetic guides.
std::string StringItemText(const xmlNode* item) {
    std::string text;
    for (const xmlNode* child = item->children; child; child = child->next) {
        if (IsElement(child, "t")) {
            text += TextContent(child);
        } else if (IsElement(child, "r")) {
            for (const xmlNode* t = child->children; t; t = t->next) {
                if (IsElement(t, "t"))
                    text += TextContent(t);
            }
        }
    }
    return text;
}

std::string NodeXml(xmlNode* node) {
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(),
                                                                      xmlBufferFree);
    xmlNodeDump(buffer.get(), node->doc, node, 0, 0);
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

void ReadCell(xmlNode* c, int column, Cell& cell) {
    cell.column = column;
    cell.style = static_cast<std::uint32_t>(ToInt(Attribute(c, "s"), 0));
    const std::string type = Attribute(c, "t");
    xmlNode* value = FirstChild(c, "v");
    xmlNode* formula = FirstChild(c, "f");
    if (type == "inlineStr") {
        xmlNode* is = FirstChild(c, "is");
        cell.kind = CellKind::Text;
        cell.value = is ? StringItemText(is) : std::string();
        return;
    }
    if (formula) {
        cell.formula = std::make_unique<Formula>(Formula{type, NodeXml(formula)});
        cell.kind = type == "str" ? CellKind::FormulaText : CellKind::FormulaOther;
        cell.value = value ? TextContent(value) : std::string();
        return;
    }
    if (!value) {
        cell.kind = CellKind::Blank;
        return;
    }
    cell.value = TextContent(value);
    if (type == "s")
        cell.kind = CellKind::SharedText;
    else if (type == "str")
        cell.kind = CellKind::Text;
    else if (type == "b")
        cell.kind = CellKind::Boolean;
    else if (type == "e")
        cell.kind = CellKind::Error;
    else
        cell.kind = CellKind::Number;
}

// The attributes of a row other than those the model keeps, as they are written back.
std::string OtherRowAttributes(xmlNode* row) {
    std::string attributes;
    for (xmlAttr* attr = row->properties; attr; attr = attr->next) {
        const char* name = reinterpret_cast<const char*>(attr->name);
        if (attr->ns != nullptr || std::strcmp(name, "r") == 0 || std::strcmp(name, "s") == 0 ||
            std::strcmp(name, "customFormat") == 0 || std::strcmp(name, "spans") == 0)
            continue;
        attributes += ' ';
        attributes += name;
        attributes += "=\"";
        AppendEscaped(attributes, Attribute(row, name), true);
        attributes += '"';
    }
    return attributes;
}

// The events of a sheet part: everything but the rows and the merged ranges is built into a
// tree as usual; each row is built, read into the model and freed as soon as it ends, so the
// rows are never a tree. The rows are written back from the model at a marker in sheetData.
class SheetStream {
public:
    explicit SheetStream(Worksheet& sheet) : m_sheet(sheet) {}

    const std::string& Error() const { return m_error; }
    bool SawCells() const { return m_sawCells; }

    static void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                             const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                             int attributeCount, int defaultedCount, const xmlChar** attributes) {
        xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces,
                              attributeCount, defaultedCount, attributes);
        Guarded(context, [](SheetStream& self, xmlNode* opened) { self.Opened(opened); });
    }

    static void EndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                           const xmlChar* uri) {
        xmlNode* closed = static_cast<xmlParserCtxt*>(context)->node;
        xmlSAX2EndElementNs(context, localName, prefix, uri);
        Guarded(context, [closed](SheetStream& self, xmlNode*) { self.Closed(closed); });
    }

    // The blanks between rows are not kept: the rows are written back without them.
    static void Characters(void* context, const xmlChar* text, int size) {
        if (!IsElement(static_cast<xmlParserCtxt*>(context)->node, "sheetData"))
            xmlSAX2Characters(context, text, size);
    }

private:
    // Nothing may be thrown through the parser: a fault stops it and is raised afterwards.
    template <class Step> static void Guarded(void* context, Step step) {
        auto* parser = static_cast<xmlParserCtxt*>(context);
        SheetStream& self = platform::StreamState<SheetStream>(context);
        try {
            step(self, parser->node);
        } catch (const std::exception& e) {
            self.m_error = e.what();
            xmlStopParser(parser);
        }
    }

    static bool IsSheetData(const xmlNode* node) {
        return IsElement(node, "sheetData") && node->parent && node->parent->parent &&
               node->parent->parent->type == XML_DOCUMENT_NODE;
    }

    // A row is a tree only while it is read: no more rows, cells or column widths are built
    // than a sheet can hold, so a small file cannot make the sheet take more memory than the
    // largest real one.
    void Opened(xmlNode* node) {
        xmlNode* parent = node ? node->parent : nullptr;
        if (IsSheetData(parent)) {
            if (!IsElement(node, "row"))
                throw platform::EOleError(m_sheet.partName + " has a misplaced element");
            if (++m_rowsListed > kMaxRows)
                throw platform::EOleError(m_sheet.partName + " has a row out of bounds");
            m_cellsListed = 0;
            m_inRow = true;
        } else if (m_inRow && IsElement(node, "row")) {
            throw platform::EOleError(m_sheet.partName + " has a misplaced row");
        } else if (IsElement(node, "c") && parent && IsSheetData(parent->parent)) {
            if (++m_cellsListed > kMaxColumns)
                throw platform::EOleError(m_sheet.partName + " has a cell out of bounds");
        } else if (IsElement(node, "col") && IsElement(parent, "cols")) {
            if (++m_columnsListed > kMaxColumns)
                throw platform::EOleError(m_sheet.partName + " has a column out of bounds");
        }
    }

    void Closed(xmlNode* node) {
        if (!node || !node->parent || node->parent->type != XML_ELEMENT_NODE)
            return;
        xmlNode* parent = node->parent;
        const bool topLevel = parent->parent && parent->parent->type == XML_DOCUMENT_NODE;
        if (IsElement(node, "row") && IsSheetData(parent)) {
            m_inRow = false;
            ReadRow(node);
            Free(node);
        } else if (topLevel && IsElement(node, "mergeCells")) {
            for (xmlNode* m = FirstChild(node, "mergeCell"); m; m = NextSibling(m, "mergeCell")) {
                if (const auto rect = ParseRangeName(Attribute(m, "ref")))
                    m_sheet.merges.push_back(*rect);
            }
            Free(node);
        } else if (topLevel && IsElement(node, "sheetData") && !m_sawCells) {
            m_sawCells = true;
            while (node->children)
                Free(node->children);
            xmlAddChild(node, xmlNewDocComment(node->doc, XmlChars(kMarker)));
        }
    }

    static void Free(xmlNode* node) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }

    void ReadRow(xmlNode* r) {
        m_rowNumber = ToInt(Attribute(r, "r"), m_rowNumber + 1);
        if (m_rowNumber < 1 || m_rowNumber > kMaxRows)
            throw platform::EOleError(m_sheet.partName + " has a row out of bounds");
        Row& row = m_sheet.cells.AppendRow(m_rowNumber);
        if (Attribute(r, "customFormat") == "1" || Attribute(r, "customFormat") == "true") {
            row.hasStyle = true;
            row.style = static_cast<std::uint32_t>(ToInt(Attribute(r, "s"), 0));
        }
        row.attributes = OtherRowAttributes(r);
        // A row's cells take their own room and no more: most of a sheet's memory is cells.
        std::size_t count = 0;
        for (xmlNode* c = FirstChild(r, "c"); c; c = NextSibling(c, "c"))
            ++count;
        row.cells.reserve(count);
        int column = 0;
        for (xmlNode* c = FirstChild(r, "c"); c; c = NextSibling(c, "c")) {
            const auto pos = HasAttribute(c, "r")
                                 ? ParseCellName(Attribute(c, "r"))
                                 : std::optional<CellPos>(CellPos{m_rowNumber, column + 1});
            if (!pos || pos->row != m_rowNumber)
                throw platform::EOleError(m_sheet.partName + " has a misplaced cell");
            column = pos->column;
            if (column > kMaxColumns)
                throw platform::EOleError(m_sheet.partName + " has a cell out of bounds");
            Cell cell;
            ReadCell(c, column, cell);
            row.Append(std::move(cell));
        }
    }

    Worksheet& m_sheet;
    int m_rowNumber = 0;
    int m_rowsListed = 0;
    int m_cellsListed = 0;
    int m_columnsListed = 0;
    bool m_inRow = false;
    bool m_sawCells = false;
    std::string m_error;
};

} // namespace

std::unique_ptr<Workbook> Workbook::Load(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    if (platform::EqualsNoCase(extension, ".xls") || platform::EqualsNoCase(extension, ".xlt"))
        return FromXls(file);
    // The worksheets are most of a workbook: each is read from the file as it is parsed.
    return FromPackage(Package::Load(file, [](std::string_view part) {
        return part.starts_with("xl/worksheets/") && part.ends_with(".xml");
    }));
}

std::unique_ptr<Workbook> Workbook::FromPackage(Package package) {
    auto book = std::make_unique<Workbook>();
    book->m_package = std::move(package);
    const Package& pkg = book->m_package;

    for (const auto& [id, rel] : ReadRelationships(pkg, "")) {
        if (EndsWith(rel.type, "/officeDocument"))
            book->m_workbookPart = rel.target;
    }
    if (book->m_workbookPart.empty())
        Damaged("it names no workbook part");
    book->m_workbookTree =
        XmlTree::Parse(RequirePart(pkg, book->m_workbookPart).bytes, book->m_workbookPart);

    const auto rels = ReadRelationships(pkg, book->m_workbookPart);
    for (const auto& [id, rel] : rels) {
        if (EndsWith(rel.type, "/styles")) {
            book->m_stylesPart = rel.target;
        } else if (EndsWith(rel.type, "/sharedStrings")) {
            const XmlTree strings = XmlTree::Parse(RequirePart(pkg, rel.target).bytes, rel.target);
            for (xmlNode* si = FirstChild(strings.Root(), "si"); si; si = NextSibling(si, "si"))
                book->m_sharedStrings.push_back(StringItemText(si));
        }
    }
    if (book->m_stylesPart.empty())
        Damaged("it has no formats part");
    book->m_styles = std::make_unique<StyleTable>(
        XmlTree::Parse(RequirePart(pkg, book->m_stylesPart).bytes, book->m_stylesPart));

    xmlNode* root = book->m_workbookTree->Root();
    xmlNode* sheets = FirstChild(root, "sheets");
    for (xmlNode* s = FirstChild(sheets, "sheet"); s; s = NextSibling(s, "sheet")) {
        const auto rel = rels.find(RelationshipId(s));
        if (rel == rels.end() || !EndsWith(rel->second.type, "/worksheet"))
            continue; // chart sheets and dialog sheets hold no cells
        Worksheet sheet{Attribute(s, "name"), rel->second.target, XmlTree(), {}, {}, {}};
        book->LoadSheet(sheet, RequirePart(pkg, rel->second.target));
        // Saving writes the part again from the model: its bytes are not needed any more.
        book->m_package.Set(sheet.partName, std::string());
        book->m_sheets.push_back(std::move(sheet));
    }
    if (book->m_sheets.empty())
        Damaged("it has no worksheet");
    if (xmlNode* view = FirstChild(FirstChild(root, "bookViews"), "workbookView")) {
        const int active = ToInt(Attribute(view, "activeTab"), 0);
        book->m_active = active >= 0 && static_cast<std::size_t>(active) < book->m_sheets.size()
                             ? static_cast<std::size_t>(active)
                             : 0;
    }
    return book;
}

void Workbook::LoadSheet(Worksheet& sheet, const Part& part) {
    SheetStream stream(sheet);
    xmlSAXHandler handler{};
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = SheetStream::StartElement;
    handler.endElementNs = SheetStream::EndElement;
    handler.characters = SheetStream::Characters;
    handler.ignorableWhitespace = SheetStream::Characters;
    platform::XmlStream parser(handler, &stream, XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool accepted = true;
    m_package.Stream(part,
                     [&](std::string_view piece) { accepted = accepted && parser.Feed(piece); });
    platform::XmlDocPtr doc;
    const bool read = accepted && parser.Finish(&doc);
    if (!stream.Error().empty())
        Damaged(stream.Error());
    if (!read)
        throw platform::EOleError("The document part '" + sheet.partName + "' is damaged");
    sheet.tree = XmlTree::Adopt(std::move(doc), sheet.partName);
    if (!stream.SawCells())
        Damaged(sheet.partName + " has no cells");
    sheet.cells.FinishLoading();
}

const std::string& Workbook::CellText(const Cell& cell) const {
    if (cell.kind == CellKind::SharedText) {
        const int index = ToInt(cell.value, -1);
        static const std::string kNone;
        return index >= 0 && static_cast<std::size_t>(index) < m_sharedStrings.size()
                   ? m_sharedStrings[static_cast<std::size_t>(index)]
                   : kNone;
    }
    return cell.value;
}

void Workbook::SetText(Cell& cell, std::string text) {
    cell.kind = CellKind::Text;
    cell.value = std::move(text);
    cell.formula.reset();
}

void Workbook::SetNumber(Cell& cell, std::string number) {
    cell.kind = CellKind::Number;
    cell.value = std::move(number);
    cell.formula.reset();
}

void Workbook::SetActiveSheet(std::size_t index) {
    if (index < m_sheets.size())
        m_active = index;
}

} // namespace office
