#include "platform/XmlParse.h"

#include <climits>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <mutex>

namespace platform {
namespace {

struct ParserContextRelease {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// A document type declaration ends the parse before its internal subset is read.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

void RefuseEntityReference(void* context, const xmlChar*) {
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

void InitialiseParserOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

XmlDocPtr ParseXmlWithoutDtd(std::string_view bytes, int options) {
    InitialiseParserOnce();
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    const std::unique_ptr<xmlParserCtxt, ParserContextRelease> context(
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())));
    if (!context)
        return nullptr;
    context->sax->internalSubset = RefuseDocumentType;
    context->sax->reference = RefuseEntityReference;
    xmlCtxtUseOptions(context.get(), (options | XML_PARSE_NONET) &
                                         ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                           XML_PARSE_DTDVALID | XML_PARSE_RECOVER));
    xmlParseDocument(context.get());
    XmlDocPtr doc(context->myDoc);
    context->myDoc = nullptr;
    if (!context->wellFormed || !doc || !xmlDocGetRootElement(doc.get()) || doc->intSubset ||
        doc->extSubset)
        return nullptr;
    return doc;
}

} // namespace platform
