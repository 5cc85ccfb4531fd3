#include "platform/HttpReply.h"

#include "platform/HttpAbort.h"
#include "platform/HttpError.h"
#include "platform/HttpText.h"

#include <algorithm>

namespace platform {
namespace {

using http::EqualsNoCase;
using http::ParseNumber;
using http::TrimBlanks;

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kMaxHeadSize = 64 * 1024;
constexpr std::size_t kMaxFramingLine = 4 * 1024;

} // namespace

std::optional<std::string> HttpReply::Header(std::string_view name) const {
    for (const HttpHeader& h : m_headers)
        if (EqualsNoCase(h.name, name))
            return h.value;
    return std::nullopt;
}

std::size_t HttpReply::Receive(char* buffer, std::size_t size) {
    try {
        return m_socket.Receive(buffer, size);
    } catch (const EHttpAborted&) {
        throw;
    } catch (const EHttpError& error) {
        throw EHttpNoReply(error.what());
    }
}

bool HttpReply::FillBuffer() {
    m_buffer.erase(0, m_bufferPos);
    m_bufferPos = 0;
    const std::size_t used = m_buffer.size();
    m_buffer.resize(used + kReadChunk);
    const std::size_t got = Receive(m_buffer.data() + used, kReadChunk);
    m_buffer.resize(used + got);
    return got > 0;
}

void HttpReply::ReadHead() {
    std::size_t headEnd;
    while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (m_buffer.size() > kMaxHeadSize)
            throw EHttpError("The reply's header is too long");
        if (!FillBuffer())
            throw EHttpNoReply(m_buffer.empty() ? "Connection closed without a reply"
                                                : "Connection closed inside the reply's header");
    }
    std::string_view head(m_buffer.data(), headEnd);

    std::size_t lineEnd = head.find(kCrLf);
    m_statusLine = std::string(head.substr(0, lineEnd));
    // "HTTP/1.x nnn reason"
    const std::size_t blank = m_statusLine.find(' ');
    auto status = blank == std::string::npos || m_statusLine.compare(0, 5, "HTTP/") != 0
                      ? std::nullopt
                      : ParseNumber<int>(std::string_view(m_statusLine).substr(blank + 1, 3));
    if (!status)
        throw EHttpError("Not an HTTP reply: " + m_statusLine);
    m_status = *status;

    while (lineEnd != std::string_view::npos) {
        head.remove_prefix(lineEnd + 2);
        lineEnd = head.find(kCrLf);
        std::string_view line = head.substr(0, lineEnd);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        m_headers.push_back({std::string(TrimBlanks(line.substr(0, colon))),
                             std::string(TrimBlanks(line.substr(colon + 1)))});
    }
    m_bufferPos = headEnd + 4;
    ChooseFraming();
}

void HttpReply::ChooseFraming() {
    // Two lengths that differ leave the body's end to whichever reader believes which.
    const std::optional<std::string> firstLength = Header("Content-Length");
    for (const HttpHeader& h : m_headers)
        if (EqualsNoCase(h.name, "Content-Length") &&
            ParseNumber<std::uint64_t>(h.value) != ParseNumber<std::uint64_t>(*firstLength))
            throw EHttpError("The reply has Content-Length headers that differ");
    // These statuses carry no body whatever the headers say.
    if (m_status / 100 == 1 || m_status == 204 || m_status == 304) {
        m_framing = Framing::Length;
        m_contentLength = 0;
        return;
    }
    if (auto encoding = Header("Transfer-Encoding");
        encoding && !EqualsNoCase(*encoding, "identity")) {
        // A chunked reply's length comes from its chunks, never from a Content-Length.
        if (!EqualsNoCase(*encoding, "chunked"))
            throw EHttpError("Unsupported transfer encoding: " + *encoding);
        m_framing = Framing::Chunked;
        return;
    }
    if (auto length = Header("Content-Length")) {
        m_contentLength = ParseNumber<std::uint64_t>(*length);
        if (!m_contentLength)
            throw EHttpError("Invalid Content-Length: " + *length);
        m_framing = Framing::Length;
    }
}

std::size_t HttpReply::ReadRaw(char* buffer, std::size_t size) {
    if (m_bufferPos == m_buffer.size()) {
        // Large reads skip the copy through the buffer.
        if (size >= kReadChunk)
            return Receive(buffer, size);
        if (!FillBuffer())
            return 0;
    }
    const std::size_t n = std::min(size, m_buffer.size() - m_bufferPos);
    std::copy_n(m_buffer.data() + m_bufferPos, n, buffer);
    m_bufferPos += n;
    return n;
}

std::string HttpReply::ReadFramingLine() {
    std::size_t end;
    while ((end = m_buffer.find(kCrLf, m_bufferPos)) == std::string::npos) {
        if (m_buffer.size() - m_bufferPos > kMaxFramingLine)
            throw EHttpError("A chunk header of the reply is too long");
        if (!FillBuffer())
            throw EHttpNoReply("Connection closed inside a chunked reply");
    }
    std::string line = m_buffer.substr(m_bufferPos, end - m_bufferPos);
    m_bufferPos = end + kCrLf.size();
    return line;
}

void HttpReply::StartChunk() {
    if (m_chunkDataEnded && !ReadFramingLine().empty())
        throw EHttpError("A chunk of the reply is longer than announced");
    const std::string line = ReadFramingLine();
    // "<hex size>[;extension...]"
    const std::string_view sizeText = TrimBlanks(std::string_view(line).substr(0, line.find(';')));
    const auto size = ParseNumber<std::uint64_t>(sizeText, 16);
    if (!size)
        throw EHttpError("Invalid chunk size in the reply: " + line);
    m_chunkLeft = *size;
    m_chunkDataEnded = false;
    if (m_chunkLeft > 0)
        return;
    // The trailer's header lines end with an empty line.
    while (!ReadFramingLine().empty()) {
    }
    m_atEnd = true;
}

std::size_t HttpReply::Read(char* buffer, std::size_t size) {
    if (m_atEnd || size == 0)
        return 0;
    switch (m_framing) {
    case Framing::Length: {
        const std::uint64_t left = *m_contentLength - m_bodyRead;
        if (left == 0) {
            m_atEnd = true;
            return 0;
        }
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
        break;
    }
    case Framing::Chunked:
        if (m_chunkLeft == 0) {
            StartChunk();
            if (m_atEnd)
                return 0;
        }
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_chunkLeft));
        break;
    case Framing::UntilClose:
        break;
    }

    const std::size_t n = ReadRaw(buffer, size);
    if (n == 0) {
        m_atEnd = true;
        if (m_framing == Framing::Chunked)
            throw EHttpNoReply("Connection closed inside a chunked reply after " +
                               std::to_string(m_bodyRead) + " bytes");
        if (m_framing == Framing::Length)
            throw EHttpNoReply("Connection closed after " + std::to_string(m_bodyRead) + " of " +
                               std::to_string(*m_contentLength) + " bytes of the reply");
        return 0;
    }
    m_bodyRead += n;
    if (m_framing == Framing::Chunked) {
        m_chunkLeft -= n;
        m_chunkDataEnded = m_chunkLeft == 0;
    }
    return n;
}

std::string HttpReply::ReadAll(std::size_t limit) {
    auto tooLong = [limit] {
        return EHttpError("The reply is longer than " + std::to_string(limit) + " bytes");
    };
    if (m_contentLength && *m_contentLength > limit)
        throw tooLong();
    // Grows with what arrives: an announced length is never trusted for an allocation.
    std::string body;
    char chunk[kReadChunk];
    while (std::size_t n = Read(chunk, sizeof chunk)) {
        if (n > limit - body.size())
            throw tooLong();
        body.append(chunk, n);
    }
    return body;
}

} // namespace platform
