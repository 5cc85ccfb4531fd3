#include "platform/office/Relationships.h"

#include "platform/Automation.h"

namespace office {

namespace {

constexpr const char* kPackageRelationshipsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kContentTypesPart = "[Content_Types].xml";

} // namespace

XmlTree LoadRelationships(const Package& package, std::string_view part) {
    const std::string name = RelationshipsPartName(part);
    if (const Part* found = package.Find(name))
        return XmlTree::Parse(found->bytes, name);
    return XmlTree::Parse(std::string("<Relationships xmlns=\"") + kPackageRelationshipsNs + "\"/>",
                          name);
}

std::string AddRelationship(XmlTree& relationships, std::string_view type,
                            std::string_view target) {
    std::string id;
    for (int n = 1; id.empty(); ++n) {
        const std::string candidate = "rId" + std::to_string(n);
        if (RelationshipTarget(relationships, candidate).empty())
            id = candidate;
    }
    xmlNode* root = relationships.Root();
    xmlNode* relationship = xmlNewChild(root, root->ns, XmlChars("Relationship"), nullptr);
    xmlSetProp(relationship, XmlChars("Id"), XmlChars(id.c_str()));
    xmlSetProp(relationship, XmlChars("Type"), XmlChars(std::string(type).c_str()));
    xmlSetProp(relationship, XmlChars("Target"), XmlChars(std::string(target).c_str()));
    return id;
}

std::string RelationshipTarget(const XmlTree& relationships, std::string_view id) {
    for (xmlNode* r = FirstChild(relationships.Root(), "Relationship"); r;
         r = NextSibling(r, "Relationship")) {
        if (Attribute(r, "Id") == id)
            return Attribute(r, "Target");
    }
    return {};
}

std::string RelationshipId(xmlNode* element) {
    xmlChar* id = xmlGetNsProp(element, XmlChars("id"), XmlChars(kRelationshipsNs));
    std::string result = id ? reinterpret_cast<const char*>(id) : "";
    xmlFree(id);
    return result;
}

void SetRelationshipId(xmlNode* element, std::string_view id) {
    xmlNode* root = xmlDocGetRootElement(element->doc);
    xmlNs* ns = xmlSearchNsByHref(element->doc, root, XmlChars(kRelationshipsNs));
    if (!ns)
        ns = xmlNewNs(root, XmlChars(kRelationshipsNs), XmlChars("r"));
    xmlSetNsProp(element, ns, XmlChars("id"), XmlChars(std::string(id).c_str()));
}

void AddContentTypeOverride(Package& package, std::string_view part, std::string_view contentType) {
    const Part* typesPart = package.Find(kContentTypesPart);
    if (!typesPart)
        throw platform::EOleError("The document is damaged: [Content_Types].xml is missing");
    XmlTree types = XmlTree::Parse(typesPart->bytes, kContentTypesPart);
    const std::string name = "/" + std::string(part);
    xmlNode* entry = xmlNewChild(types.Root(), types.Root()->ns, XmlChars("Override"), nullptr);
    xmlSetProp(entry, XmlChars("PartName"), XmlChars(name.c_str()));
    xmlSetProp(entry, XmlChars("ContentType"), XmlChars(std::string(contentType).c_str()));
    package.Set(kContentTypesPart, types.Serialize());
}

std::string PartFolder(std::string_view part) {
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? "" : std::string(part.substr(0, slash + 1));
}

} // namespace office
