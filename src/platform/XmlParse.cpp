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

XmlStream::XmlStream(xmlSAXHandler handler, void* state, int options)
    : m_handler(handler), m_state(state), m_options(SafeOptions(options)) {
    InitialiseParserOnce();
    m_handler.initialized = XML_SAX2_MAGIC;
    m_handler.internalSubset = RefuseDocumentType;
    m_handler.reference = RefuseEntityReference;
    m_handler.serror = IgnoreError;
}

XmlStream::~XmlStream() {
    if (m_context)
        ParserContextRelease()(m_context);
}

bool XmlStream::Push(std::string_view piece, bool last) {
    if (m_failed)
        return false;
    if (!m_context) {
        // The first bytes tell the parser the encoding; the declaration may name another. Only
        // those few are held, never the text itself.
        const std::size_t wanted = std::min(piece.size(), 4 - m_start.size());
        m_start.append(piece.substr(0, wanted));
        piece.remove_prefix(wanted);
        if (m_start.size() < 4 && !last)
            return true;
        m_context = xmlCreatePushParserCtxt(&m_handler, nullptr, m_start.data(),
                                            static_cast<int>(m_start.size()), nullptr);
        if (!m_context) {
            m_failed = true;
            return false;
        }
        m_context->_private = m_state;
        xmlCtxtUseOptions(m_context, m_options);
    }
    while (!piece.empty() || last) {
        const std::size_t size = std::min(piece.size(), kChunkBytes);
        const bool end = last && size == piece.size();
        if (xmlParseChunk(m_context, piece.data(), static_cast<int>(size), end ? 1 : 0) != 0 ||
            !m_context->wellFormed || m_context->errNo == XML_ERR_USER_STOP) {
            m_failed = true;
            break;
        }
        piece.remove_prefix(size);
        if (end)
            break;
    }
    return !m_failed;
}

bool XmlStream::Feed(std::string_view piece) {
    return Push(piece, false);
}

bool XmlStream::Finish(XmlDocPtr* doc) {
    if (m_start.empty() && !m_context)
        return false; // no text at all
    if (!Push({}, true))
        return false;
    if (doc) {
        doc->reset(m_context->myDoc);
        m_context->myDoc = nullptr;
    }
    return true;
}

bool StreamXmlWithoutDtd(xmlSAXHandler handler, void* state, std::string_view bytes, int options,
                         XmlDocPtr* doc) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    XmlStream stream(handler, state, options);
    return stream.Feed(bytes) && stream.Finish(doc);
}

} // namespace platform
