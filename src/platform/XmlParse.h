#pragma once

// Parsing XML that comes from outside (office parts, bridge replies). None of these documents
// needs a document type declaration, and an internal one can define entities that expand to
// gigabytes, so a document that declares one (or refers to any entity other than the five
// predefined ones) is refused like a document that is not well-formed. The network is never
// used, entities are never substituted and no DTD is loaded.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <string_view>

namespace platform {

struct XmlDocRelease {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocRelease>;

// The document as a tree, or null when the bytes are not well-formed XML, declare a document
// type, refer to an entity or have no document element. `options` are libxml2's parser options.
XmlDocPtr ParseXmlWithoutDtd(std::string_view bytes, int options);

// Streams the bytes through `handler` (a copy; its document type and entity reference events
// become a refusal) in small pieces, so no copy of the whole text is made. Every event gets the
// parser context, whose `_private` is `state`. True when the text is well-formed and nothing was
// refused; the tree the handler built, if any, goes to `doc`.
bool StreamXmlWithoutDtd(xmlSAXHandler handler, void* state, std::string_view bytes, int options,
                         XmlDocPtr* doc = nullptr);

// The state a streaming handler was given, from the context its events get.
template <class State> State& StreamState(void* context) {
    return *static_cast<State*>(static_cast<xmlParserCtxt*>(context)->_private);
}

} // namespace platform
