#pragma once

// Parsing XML that comes from outside (office parts, bridge replies) into a libxml2 tree. None
// of these documents needs a document type declaration, and an internal one can define entities
// that expand to gigabytes, so a document that declares one (or refers to any entity other than
// the five predefined ones) is refused like a document that is not well-formed. The network is
// never used.

#include <libxml/tree.h>
#include <memory>
#include <string_view>

namespace platform {

struct XmlDocRelease {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocRelease>;

// The document, or null when the bytes are not well-formed XML, declare a document type, refer
// to an entity or have no document element. `options` are libxml2's parser options; entity
// substitution and DTD loading are never switched on.
XmlDocPtr ParseXmlWithoutDtd(std::string_view bytes, int options);

} // namespace platform
