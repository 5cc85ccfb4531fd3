#pragma once

// An editable XML part of an office file, owned by RAII, over libxml2's tree. Office parts come
// from user files and never need a document type: one that declares it is refused as damaged.

#include "platform/XmlParse.h"

#include <libxml/tree.h>
#include <memory>
#include <string>
#include <string_view>

namespace office {

class XmlTree {
public:
    // EOleError naming the part when the bytes are not well-formed XML or declare a document
    // type.
    static XmlTree Parse(std::string_view bytes, std::string_view partName);
    // The tree a streaming reader built; EOleError naming the part when there is none.
    static XmlTree Adopt(platform::XmlDocPtr doc, std::string_view partName);

    xmlDoc* Doc() const { return m_doc.get(); }
    xmlNode* Root() const { return xmlDocGetRootElement(m_doc.get()); }

    // The part's bytes, UTF-8 with the standalone declaration office files carry.
    std::string Serialize() const;

private:
    platform::XmlDocPtr m_doc;
};

// Program and document texts handed to libxml2, which takes unsigned characters.
inline const xmlChar* XmlChars(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// Element helpers over local names (office parts use one namespace per part, so a local name
// is unambiguous within a parent).
bool IsElement(const xmlNode* node, std::string_view localName);
xmlNode* FirstChild(xmlNode* parent, std::string_view localName);
xmlNode* NextSibling(xmlNode* node, std::string_view localName);
// The attribute's value (no namespace), or the empty text when it is absent.
std::string Attribute(const xmlNode* node, const char* name);
bool HasAttribute(const xmlNode* node, const char* name);
// All the text below the node, in document order.
std::string TextContent(const xmlNode* node);

// Text as XML character data: & < > escaped, and " when `inAttribute`.
void AppendEscaped(std::string& out, std::string_view text, bool inAttribute = false);

} // namespace office
