#include "platform/XmlParse.h"

#include <algorithm>
#include <climits>
#include <libxml/parserInternals.h>
#include <mutex>

namespace platform {
namespace {

// The parser takes a stream in pieces of this size.
constexpr std::size_t kChunkBytes = 64 * 1024;

struct ParserContextRelease {
    void operator()(xmlParserCtxt* context) const {
        xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }
};
using ParserContextPtr = std::unique_ptr<xmlParserCtxt, ParserContextRelease>;

// A document type declaration ends the parse before its internal subset is read.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

void RefuseEntityReference(void* context, const xmlChar*) {
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

void IgnoreError(void*, xmlErrorPtr) {
}

void InitialiseParserOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

int SafeOptions(int options) {
    return (options | XML_PARSE_NONET) & ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                           XML_PARSE_DTDVALID | XML_PARSE_RECOVER);
}

} // namespace

XmlDocPtr ParseXmlWithoutDtd(std::string_view bytes, int options) {
    InitialiseParserOnce();
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    const ParserContextPtr context(
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())));
    if (!context)
        return nullptr;
    context->sax->internalSubset = RefuseDocumentType;
    context->sax->reference = RefuseEntityReference;
    xmlCtxtUseOptions(context.get(), SafeOptions(options));
    xmlParseDocument(context.get());
    XmlDocPtr doc(context->myDoc);
    context->myDoc = nullptr;
    if (!context->wellFormed || context->errNo == XML_ERR_USER_STOP || !doc ||
        !xmlDocGetRootElement(doc.get()) || doc->intSubset || doc->extSubset)
        return nullptr;
    return doc;
}

bool StreamXmlWithoutDtd(xmlSAXHandler handler, void* state, std::string_view bytes, int options,
                         XmlDocPtr* doc) {
    InitialiseParserOnce();
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    handler.initialized = XML_SAX2_MAGIC;
    handler.internalSubset = RefuseDocumentType;
    handler.reference = RefuseEntityReference;
    handler.serror = IgnoreError;
    // The first bytes tell the parser the encoding; the declaration may name another.
    const std::size_t first = std::min<std::size_t>(bytes.size(), 4);
    const ParserContextPtr context(
        xmlCreatePushParserCtxt(&handler, nullptr, bytes.data(), static_cast<int>(first), nullptr));
    if (!context)
        return false;
    context->_private = state;
    xmlCtxtUseOptions(context.get(), SafeOptions(options));
    bytes.remove_prefix(first);
    for (;;) {
        const std::size_t size = std::min(bytes.size(), kChunkBytes);
        const bool last = size == bytes.size();
        if (xmlParseChunk(context.get(), bytes.data(), static_cast<int>(size), last ? 1 : 0) != 0 ||
            !context->wellFormed || last)
            break;
        bytes.remove_prefix(size);
    }
    if (!context->wellFormed || context->errNo == XML_ERR_USER_STOP)
        return false;
    if (doc) {
        doc->reset(context->myDoc);
        context->myDoc = nullptr;
    }
    return true;
}

} // namespace platform
