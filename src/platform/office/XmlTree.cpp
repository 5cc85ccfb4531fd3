#include "platform/office/XmlTree.h"

#include "platform/Automation.h"

#include <cstring>
#include <libxml/parser.h>

namespace office {
namespace {

const char* Chars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

} // namespace

XmlTree XmlTree::Parse(std::string_view bytes, std::string_view partName) {
    constexpr int kOptions = XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw platform::EOleError("The document part '" + std::string(partName) + "' is too large");
    }
    return Adopt(platform::ParseXmlWithoutDtd(bytes, kOptions), partName);
}

XmlTree XmlTree::Adopt(platform::XmlDocPtr doc, std::string_view partName) {
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        throw platform::EOleError("The document part '" + std::string(partName) + "' is damaged");
    }
    XmlTree tree;
    tree.m_doc = std::move(doc);
    return tree;
}

std::string XmlTree::Serialize() const {
    xmlChar* buffer = nullptr;
    int size = 0;
    m_doc->standalone = 1;
    xmlDocDumpMemoryEnc(m_doc.get(), &buffer, &size, "UTF-8");
    const std::unique_ptr<xmlChar, decltype(xmlFree)> owned(buffer, xmlFree);
    if (buffer == nullptr) {
        throw platform::EOleError("Out of memory while writing a document part");
    }
    return std::string(Chars(buffer), static_cast<std::size_t>(size));
}

bool IsElement(const xmlNode* node, std::string_view localName) {
    if (node == nullptr || node->type != XML_ELEMENT_NODE) {
        return false;
    }
    // Stops at the first differing character: tree walks ask this of every element.
    const char* name = Chars(node->name);
    return std::strncmp(name, localName.data(), localName.size()) == 0 &&
           name[localName.size()] == '\0';
}

xmlNode* FirstChild(xmlNode* parent, std::string_view localName) {
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next) {
        if (IsElement(child, localName)) {
            return child;
        }
    }
    return nullptr;
}

xmlNode* NextSibling(xmlNode* node, std::string_view localName) {
    for (xmlNode* next = node ? node->next : nullptr; next; next = next->next) {
        if (IsElement(next, localName)) {
            return next;
        }
    }
    return nullptr;
}

std::string Attribute(const xmlNode* node, const char* name) {
    for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (attr->ns == nullptr && std::strcmp(Chars(attr->name), name) == 0) {
            const xmlNode* value = attr->children;
            if (value != nullptr && value->next == nullptr && value->type == XML_TEXT_NODE) {
                return Chars(value->content);
            }
            xmlChar* text = xmlNodeListGetString(node->doc, attr->children, 1);
            std::string result = text ? Chars(text) : "";
            xmlFree(text);
            return result;
        }
    }
    return {};
}

bool HasAttribute(const xmlNode* node, const char* name) {
    return xmlHasNsProp(node, XmlChars(name), nullptr) != nullptr;
}

std::string TextContent(const xmlNode* node) {
    xmlChar* text = xmlNodeGetContent(node);
    std::string result = text ? Chars(text) : "";
    xmlFree(text);
    return result;
}

void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* replacement = nullptr;
        switch (text[i]) {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            replacement = inAttribute ? "&quot;" : nullptr;
            break;
        case '\r':
            replacement = "&#13;";
            break;
        default:
            break;
        }
        if (replacement != nullptr) {
            out.append(text, start, i - start);
            out.append(replacement);
            start = i + 1;
        }
    }
    out.append(text, start, std::string_view::npos);
}

} // namespace office
