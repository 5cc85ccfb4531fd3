// Pictures pasted into a sheet: the image part, the sheet's drawing part (made when the sheet
// has none) with one anchor per picture, and the relationships and content types that tie
// them together.

#include "platform/Automation.h"
#include "platform/office/Relationships.h"
#include "platform/office/Workbook.h"

#include <libxml/tree.h>

namespace office {
namespace {

constexpr const char* kDrawingType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
constexpr const char* kImageType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr const char* kDrawingContentType =
    "application/vnd.openxmlformats-officedocument.drawing+xml";
constexpr const char* kDrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr const char* kMainDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";

// English Metric Units per pixel at 96 dpi.
constexpr long long kEmuPerPixel = 9525;

// The elements a sheet may hold after drawing, in the schema's order.
constexpr const char* kAfterDrawing[] = {"legacyDrawing",   "legacyDrawingHF", "drawingHF",
                                         "picture",         "oleObjects",      "controls",
                                         "webPublishItems", "tableParts",      "extLst"};

std::string RelativeTarget(std::string_view fromPart, std::string_view toPart) {
    // Both parts sit below "xl/": one level up from the source's folder reaches it.
    const auto slash = toPart.find('/');
    (void)fromPart;
    return "../" + std::string(toPart.substr(slash + 1));
}

std::string AnchorXml(CellPos at, int width, int height, const std::string& imageId,
                      int pictureId) {
    const std::string id = std::to_string(pictureId);
    return "<xdr:oneCellAnchor xmlns:xdr=\"" + std::string(kDrawingNs) + "\" xmlns:a=\"" +
           kMainDrawingNs + "\" xmlns:r=\"" + kRelationshipsNs + "\"><xdr:from><xdr:col>" +
           std::to_string(at.column - 1) + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" +
           std::to_string(at.row - 1) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>" +
           "<xdr:ext cx=\"" + std::to_string(width * kEmuPerPixel) + "\" cy=\"" +
           std::to_string(height * kEmuPerPixel) + "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" +
           id + "\" name=\"Picture " + id +
           "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
           "<xdr:blipFill><a:blip r:embed=\"" +
           imageId +
           "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off "
           "x=\"0\" y=\"0\"/><a:ext cx=\"" +
           std::to_string(width * kEmuPerPixel) + "\" cy=\"" +
           std::to_string(height * kEmuPerPixel) +
           "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
           "<xdr:clientData/></xdr:oneCellAnchor>";
}

} // namespace

std::string Workbook::FreePartName(std::string_view prefix, std::string_view suffix) const {
    for (int n = 1;; ++n) {
        std::string name = std::string(prefix) + std::to_string(n) + std::string(suffix);
        if (!m_package.Find(name))
            return name;
    }
}

// The sheet's drawing part, made (with its relationship and the sheet's drawing element) when
// the sheet has none.
std::string Workbook::DrawingOf(Worksheet& sheet) {
    XmlTree rels = LoadRelationships(m_package, sheet.partName);
    xmlNode* root = sheet.tree.Root();
    if (xmlNode* drawing = FirstChild(root, "drawing")) {
        const std::string target = RelationshipTarget(rels, RelationshipId(drawing));
        if (target.empty())
            throw platform::EOleError("The sheet's drawing cannot be found");
        // Targets are relative to the sheet's folder ("../drawings/drawing1.xml").
        std::string resolved = PartFolder(sheet.partName) + target;
        if (const auto up = resolved.find("/../"); up != std::string::npos) {
            const auto start = resolved.rfind('/', up - 1);
            resolved = resolved.substr(0, start + 1) + resolved.substr(up + 4);
        }
        return resolved;
    }
    const std::string drawingName = FreePartName("xl/drawings/drawing", ".xml");
    m_package.Set(drawingName, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<xdr:wsDr xmlns:xdr=\"" +
                                   std::string(kDrawingNs) + "\" xmlns:a=\"" + kMainDrawingNs +
                                   "\"/>");
    AddContentTypeOverride(m_package, drawingName, kDrawingContentType);
    const std::string rid =
        AddRelationship(rels, kDrawingType, RelativeTarget(sheet.partName, drawingName));
    m_package.Set(RelationshipsPartName(sheet.partName), rels.Serialize());

    xmlNode* drawing = xmlNewDocNode(sheet.tree.Doc(), root->ns, XmlChars("drawing"), nullptr);
    SetRelationshipId(drawing, rid);
    for (xmlNode* child = root->children; child; child = child->next) {
        for (const char* name : kAfterDrawing) {
            if (IsElement(child, name)) {
                xmlAddPrevSibling(child, drawing);
                return drawingName;
            }
        }
    }
    xmlAddChild(root, drawing);
    return drawingName;
}

void Workbook::AddPicture(std::size_t sheetIndex, CellPos at, const std::string& png, int width,
                          int height) {
    Worksheet& sheet = m_sheets.at(sheetIndex);
    const std::string drawingName = DrawingOf(sheet);
    const std::string imageName = FreePartName("xl/media/image", ".png");
    m_package.Set(imageName, png);
    XmlTree types = XmlTree::Parse(m_package.Find("[Content_Types].xml")->bytes, "types");
    bool pngKnown = false;
    for (xmlNode* d = FirstChild(types.Root(), "Default"); d; d = NextSibling(d, "Default"))
        pngKnown = pngKnown || Attribute(d, "Extension") == "png";
    if (!pngKnown) {
        xmlNode* entry = xmlNewDocNode(types.Doc(), types.Root()->ns, XmlChars("Default"), nullptr);
        xmlSetProp(entry, XmlChars("Extension"), XmlChars("png"));
        xmlSetProp(entry, XmlChars("ContentType"), XmlChars("image/png"));
        if (types.Root()->children)
            xmlAddPrevSibling(types.Root()->children, entry);
        else
            xmlAddChild(types.Root(), entry);
        m_package.Set("[Content_Types].xml", types.Serialize());
    }

    XmlTree drawingRels = LoadRelationships(m_package, drawingName);
    const std::string imageId =
        AddRelationship(drawingRels, kImageType, RelativeTarget(drawingName, imageName));
    m_package.Set(RelationshipsPartName(drawingName), drawingRels.Serialize());

    const Part* drawingPart = m_package.Find(drawingName);
    if (!drawingPart)
        throw platform::EOleError("The sheet's drawing cannot be found");
    XmlTree drawing = XmlTree::Parse(drawingPart->bytes, drawingName);
    int pictures = 1;
    for (xmlNode* child = drawing.Root()->children; child; child = child->next)
        pictures += child->type == XML_ELEMENT_NODE ? 1 : 0;
    const XmlTree anchor =
        XmlTree::Parse(AnchorXml(at, width, height, imageId, pictures + 1), drawingName);
    xmlNode* copy = xmlDocCopyNode(anchor.Root(), drawing.Doc(), 1);
    xmlAddChild(drawing.Root(), copy);
    xmlReconciliateNs(drawing.Doc(), copy);
    m_package.Set(drawingName, drawing.Serialize());
}

} // namespace office
