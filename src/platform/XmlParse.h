#pragma once

// Parsing XML that comes from outside (office parts, bridge replies). None of these documents
// needs a document type declaration, and an internal one can define entities that expand to
// gigabytes, so a document that declares one (or refers to any entity other than the five
// predefined ones) is refused like a document that is not well-formed. The network is never
// used, entities are never substituted and no DTD is loaded.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct XmlDocRelease {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocRelease>;

// The document as a tree, or null when the bytes are not well-formed XML, declare a document
// type, refer to an entity or have no document element. `options` are libxml2's parser options.
XmlDocPtr ParseXmlWithoutDtd(std::string_view bytes, int options);

// A text streamed through `handler` (a copy; its document type and entity reference events
// become a refusal) piece by piece, so no copy of the whole text is made. Every event gets the
// parser context, whose `_private` is `state`.
class XmlStream {
public:
    XmlStream(xmlSAXHandler handler, void* state, int options);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // The next piece of the text; false once the text cannot be accepted any more.
    bool Feed(std::string_view piece);
    // Ends the text: true when it was well-formed and nothing was refused. The tree the handler
    // built, if any, goes to `doc`.
    bool Finish(XmlDocPtr* doc = nullptr);

private:
    bool Push(std::string_view piece, bool last);

    xmlSAXHandler m_handler;
    void* m_state;
    int m_options;
    // The first bytes, held until there are enough to tell the encoding.
    std::string m_start;
    xmlParserCtxt* m_context = nullptr;
    bool m_failed = false;
};

// A whole text through an XmlStream in pieces of 64 KiB.
bool StreamXmlWithoutDtd(xmlSAXHandler handler, void* state, std::string_view bytes, int options,
                         XmlDocPtr* doc = nullptr);

// The state a streaming handler was given, from the context its events get.
template <class State> State& StreamState(void* context) {
    return *static_cast<State*>(static_cast<xmlParserCtxt*>(context)->_private);
}

} // namespace platform
