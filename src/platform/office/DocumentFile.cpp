#include "platform/office/DocumentFile.h"

#include "platform/Automation.h"
#include "platform/office/Relationships.h"

namespace office::document {

namespace {

constexpr const char* kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* kImageType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// English Metric Units per pixel at 96 dpi.
constexpr long long kEmuPerPixel = 9525;

// The main part the package's relationships name; "word/document.xml" by convention.
std::string MainPartOf(const Package& package) {
    const XmlTree relationships = LoadRelationships(package, "");
    for (xmlNode* rel = relationships.Root() ? relationships.Root()->children : nullptr; rel;
         rel = rel->next) {
        if (IsElement(rel, "Relationship") && Attribute(rel, "Type") == kOfficeDocumentType) {
            std::string target = Attribute(rel, "Target");
            if (!target.empty() && target.front() == '/')
                target.erase(0, 1);
            return target;
        }
    }
    return "word/document.xml";
}

void CollectTextBoxes(xmlNode* node, std::vector<xmlNode*>& roots) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (IsElement(child, "txbxContent"))
            roots.push_back(child);
        else
            CollectTextBoxes(child, roots);
    }
}

bool IsAnchoredDrawing(xmlNode* drawing) {
    return FirstChild(drawing, "anchor") != nullptr;
}

void CollectShapes(xmlNode* node, std::vector<std::vector<xmlNode*>>& shapes) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const bool shape = IsElement(child, "AlternateContent") || IsElement(child, "pict") ||
                           (IsElement(child, "drawing") && IsAnchoredDrawing(child));
        if (shape) {
            std::vector<xmlNode*> roots;
            CollectTextBoxes(child, roots);
            shapes.push_back(std::move(roots));
        } else {
            CollectShapes(child, shapes);
        }
    }
}

std::string PictureRunXml(const std::string& id, int number, int width, int height) {
    const std::string cx = std::to_string(width * kEmuPerPixel);
    const std::string cy = std::to_string(height * kEmuPerPixel);
    const std::string n = std::to_string(number);
    return std::string("<w:r xmlns:w=\"") + kWordNs +
           "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
           " xmlns:r=\"" +
           kRelationshipsNs +
           "\"><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent "
           "cx=\"" +
           cx + "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + std::to_string(10000 + number) +
           "\" name=\"Picture " + n +
           "\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
           "<pic:cNvPr id=\"0\" name=\"Picture " +
           n + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + id +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off "
           "x=\"0\" y=\"0\"/><a:ext cx=\"" +
           cx + "\" cy=\"" + cy +
           "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
           "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

} // namespace

DocumentFile::DocumentFile(Package package, std::string mainPart)
    : m_package(std::move(package)), m_mainPart(std::move(mainPart)) {
    const Part* main = m_package.Find(m_mainPart);
    if (!main)
        throw platform::EOleError("The document has no main part '" + m_mainPart + "'");
    m_main = XmlTree::Parse(main->bytes, m_mainPart);
    if (!Body())
        throw platform::EOleError("The document part '" + m_mainPart + "' has no body");
}

std::unique_ptr<DocumentFile> DocumentFile::Load(const std::filesystem::path& file) {
    Package package = Package::Load(file);
    std::string mainPart = MainPartOf(package);
    return std::unique_ptr<DocumentFile>(new DocumentFile(std::move(package), std::move(mainPart)));
}

std::unique_ptr<DocumentFile> DocumentFile::Blank() {
    Package package;
    package.Set("[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    package.Set("_rels/.rels",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                            "2006/relationships\"><Relationship Id=\"rId1\" Type=\"") +
                    kOfficeDocumentType + "\" Target=\"word/document.xml\"/></Relationships>");
    package.Set("word/document.xml",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                            "<w:document xmlns:w=\"") +
                    kWordNs +
                    "\"><w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar "
                    "w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" "
                    "w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body>"
                    "</w:document>");
    return std::unique_ptr<DocumentFile>(new DocumentFile(std::move(package), "word/document.xml"));
}

xmlNode* DocumentFile::Body() const {
    return m_main.Root() ? FirstChild(m_main.Root(), "body") : nullptr;
}

const std::vector<std::vector<xmlNode*>>& DocumentFile::Shapes() {
    if (!m_shapes) {
        m_shapes.emplace();
        CollectShapes(Body(), *m_shapes);
    }
    return *m_shapes;
}

Story& DocumentFile::StoryAt(int index) {
    if (const auto kept = m_stories.find(index); kept != m_stories.end())
        return kept->second;
    if (index == 0)
        return m_stories.emplace(index, Story({Body()})).first->second;
    const auto& shapes = Shapes();
    if (index < 0 || static_cast<std::size_t>(index) > shapes.size())
        throw platform::EOleError("The selected shape no longer exists");
    return m_stories.emplace(index, Story(shapes[static_cast<std::size_t>(index - 1)]))
        .first->second;
}

void DocumentFile::StructureChanged() {
    m_stories.clear();
    m_shapes.reset();
}

void DocumentFile::InsertPicture(int story, std::size_t at, const std::string& png, int width,
                                 int height) {
    // Splitting a run for the picture may copy a shape it holds: nothing read before stands.
    StoryAt(story).InsertRun(at, NewPictureRun(png, width, height));
    StructureChanged();
}

xmlNode* DocumentFile::NewPictureRun(const std::string& png, int width, int height) {
    const int number = ++m_pictures;
    std::string media =
        PartFolder(m_mainPart) + "media/qv-picture" + std::to_string(number) + ".png";
    while (m_package.Find(media))
        media.insert(media.size() - 4, "x");
    m_package.Set(media, png);
    AddContentTypeOverride(m_package, media, "image/png");
    XmlTree relationships = LoadRelationships(m_package, m_mainPart);
    const std::string id =
        AddRelationship(relationships, kImageType, media.substr(PartFolder(m_mainPart).size()));
    m_package.Set(RelationshipsPartName(m_mainPart), relationships.Serialize());
    const XmlTree run = XmlTree::Parse(PictureRunXml(id, number, width, height), "picture");
    xmlNode* copy = xmlDocCopyNode(run.Root(), m_main.Doc(), 1);
    return copy;
}

void DocumentFile::Save(const std::filesystem::path& file) {
    // Copied runs and properties carry their own namespace declarations; the ones the document
    // already makes are dropped so that the part declares each namespace once.
    constexpr int kRemoveRedundantDeclarations = 1;
    xmlDOMWrapReconcileNamespaces(nullptr, m_main.Root(), kRemoveRedundantDeclarations);
    m_package.Set(m_mainPart, m_main.Serialize());
    m_package.Save(file);
}

} // namespace office::document
