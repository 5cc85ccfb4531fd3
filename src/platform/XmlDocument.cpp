#include "platform/XmlDocument.h"

#include "platform/CodePage.h"
#include "platform/XmlParse.h"

#include <algorithm>
#include <cstddef>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <string_view>

namespace platform {
namespace {

bool IsElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE;
}

bool IsText(const xmlNode* node) {
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

// A missing text reads as empty. The length is counted here in size_t: xmlStrlen counts in int.
std::string FromXmlText(const xmlChar* utf8) {
    if (!utf8)
        return {};
    std::string_view text(reinterpret_cast<const char*>(utf8));
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
        return std::string(text);
    return Utf8ToProgram(text);
}

// The element at or after this node among its siblings.
xmlNode* NextElement(xmlNode* node) {
    while (node && !IsElement(node))
        node = node->next;
    return node;
}

struct XmlCharRelease {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

} // namespace

_xmlNode* XmlElement::Node() const {
    if (!m_node)
        throw EXmlError("The XML element does not exist");
    return m_node;
}

std::string XmlElement::Name() const {
    return FromXmlText(Node()->name);
}

std::size_t XmlElement::ChildCount() const {
    std::size_t count = 0;
    for (const xmlNode* child = Node()->children; child; child = child->next)
        count += IsElement(child) ? 1u : 0u;
    return count;
}

XmlElement XmlElement::Child(std::size_t index) const {
    std::size_t position = 0;
    for (xmlNode* child = Node()->children; child; child = child->next)
        if (IsElement(child) && position++ == index)
            return XmlElement(child);
    throw EXmlError("The element " + Name() + " has no child at position " + std::to_string(index));
}

XmlElement XmlElement::FirstChild() const {
    return XmlElement(NextElement(Node()->children));
}

XmlElement XmlElement::NextSibling() const {
    return XmlElement(NextElement(Node()->next));
}

bool XmlElement::HasText() const {
    for (const xmlNode* child = Node()->children; child; child = child->next) {
        if (IsElement(child))
            return false;
        if (IsText(child) && child->content && child->content[0] != 0)
            return true;
    }
    return false;
}

std::string XmlElement::Text() const {
    const xmlNode* node = Node();
    for (const xmlNode* child = node->children; child; child = child->next)
        if (IsElement(child))
            throw EXmlError("The element " + Name() + " holds elements, not a text");
    if (!HasText())
        throw EVariantError(kNullToStringMessage);
    // The usual element holds one text node: read it in place.
    const xmlNode* only = node->children;
    if (only && !only->next && IsText(only))
        return FromXmlText(only->content);
    std::unique_ptr<xmlChar, XmlCharRelease> content(xmlNodeGetContent(node));
    return FromXmlText(content.get());
}

void XmlDocument::Release::operator()(_xmlDoc* doc) const {
    xmlFreeDoc(doc);
}

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::LoadXml(std::string_view text) {
    constexpr int kOptions = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    m_doc.reset(ParseXmlWithoutDtd(text, kOptions).release());
    return m_doc != nullptr;
}

XmlElement XmlDocument::DocumentElement() const {
    if (!m_doc)
        throw EXmlError("No XML document is loaded");
    return XmlElement(xmlDocGetRootElement(m_doc.get()));
}

} // namespace platform
