#pragma once

// A small read-only XML document object: load from text, the document element, children by
// position, and the text of an element. Element names are available but positions are what
// callers rely on.

#include "platform/Errors.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;

namespace platform {

// An element that cannot be read the way it was asked for (nested content read as text, a
// child position that does not exist, an element of a document that is not loaded).
class EXmlError : public Exception {
public:
    using Exception::Exception;
};

// A view of one element; valid while its document lives and is not loaded again.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(_xmlNode* node) : m_node(node) {}

    bool IsNull() const { return m_node == nullptr; }
    std::string Name() const;

    // Child elements only: text, comments and whitespace between elements do not count.
    std::size_t ChildCount() const;
    XmlElement Child(std::size_t index) const;
    // The first child element and the next sibling element; null when there is none.
    XmlElement FirstChild() const;
    XmlElement NextSibling() const;

    // Whether the element holds text (an empty or self-closing element does not).
    bool HasText() const;
    // The element's text as program text. Raises EVariantError with the framework's text when
    // the element has none, EXmlError when it holds elements.
    std::string Text() const;

private:
    _xmlNode* Node() const;
    _xmlNode* m_node = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses the bytes in the encoding the XML declaration names, UTF-8 when it names none.
    // Replaces what was loaded before. False (and an empty document) when the text is not
    // well-formed XML or declares a document type (which no reply needs, and whose entities
    // could expand without limit). The network is never used.
    bool LoadXml(std::string_view text);
    bool IsLoaded() const { return m_doc != nullptr; }
    // The document element; EXmlError when nothing is loaded.
    XmlElement DocumentElement() const;

private:
    struct Release {
        void operator()(_xmlDoc* doc) const;
    };
    std::unique_ptr<_xmlDoc, Release> m_doc;
};

// The framework's message for a missing value read as text.
inline constexpr const char* kNullToStringMessage =
    "Could not convert variant of type (Null) into type (String)";

} // namespace platform
