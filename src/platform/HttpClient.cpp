#include "platform/HttpClient.h"

#include "platform/CodePage.h"
#include "platform/TextPieces.h"

#include <algorithm>
#include <charconv>
#include <strings.h>

namespace platform {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kMaxHeadSize = 64 * 1024;

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

template <typename Number> std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::string HttpAddress::HostHeader() const {
    return port == 80 ? host : host + ":" + std::to_string(port);
}

HttpAddress ParseHttpAddress(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (url.size() < kScheme.size() || !EqualsNoCase(url.substr(0, kScheme.size()), kScheme))
        throw EHttpError("Only plain http addresses are supported: " + std::string(url));
    url.remove_prefix(kScheme.size());
    url = url.substr(0, url.find('#'));

    HttpAddress address;
    const std::size_t authorityEnd = url.find_first_of("/?");
    std::string_view authority = url.substr(0, authorityEnd);
    if (authorityEnd != std::string_view::npos) {
        std::string_view rest = url.substr(authorityEnd);
        // A query straight after the host still needs the root path in the request line.
        address.target = rest.front() == '?' ? "/" : "";
        address.target.append(rest);
    }
    if (authority.find('@') != std::string_view::npos)
        throw EHttpError("User information in an address is not supported: " +
                         std::string(authority));
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        auto port = ParseNumber<unsigned>(authority.substr(colon + 1));
        if (!port || *port == 0 || *port > 65535)
            throw EHttpError("Invalid port in address: " + std::string(authority));
        address.port = static_cast<std::uint16_t>(*port);
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        throw EHttpError("The address names no host");
    address.host = std::string(authority);
    return address;
}

std::string FormatRequestHead(const HttpAddress& address, const HttpRequest& request) {
    std::string head = request.method + " " + address.target + " " + request.version;
    head += kCrLf;
    for (const HttpHeader& h : request.headers) {
        if (h.value.empty())
            continue;
        head += h.name;
        head += ": ";
        head += h.value;
        head += kCrLf;
    }
    head += kCrLf;
    return head;
}

HttpReply HttpSend(const HttpAddress& address, const HttpRequest& request) {
    HttpReply reply(Socket::Connect(address.host, address.port));
    reply.m_socket.SendAll(FormatRequestHead(address, request) + request.body);
    reply.ReadHead();
    return reply;
}

std::optional<std::string> HttpReply::Header(std::string_view name) const {
    for (const HttpHeader& h : m_headers)
        if (EqualsNoCase(h.name, name))
            return h.value;
    return std::nullopt;
}

bool HttpReply::FillBuffer() {
    if (m_bufferPos == m_buffer.size()) {
        m_buffer.clear();
        m_bufferPos = 0;
    }
    const std::size_t used = m_buffer.size();
    m_buffer.resize(used + kReadChunk);
    const std::size_t got = m_socket.Receive(m_buffer.data() + used, kReadChunk);
    m_buffer.resize(used + got);
    return got > 0;
}

void HttpReply::ReadHead() {
    std::size_t headEnd;
    while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (m_buffer.size() > kMaxHeadSize)
            throw EHttpError("The reply's header is too long");
        if (!FillBuffer())
            throw EHttpError(m_buffer.empty() ? "Connection closed without a reply"
                                              : "Connection closed inside the reply's header");
    }
    std::string_view head(m_buffer.data(), headEnd);
    m_bufferPos = headEnd + 4;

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

    if (auto encoding = Header("Transfer-Encoding");
        encoding && !EqualsNoCase(*encoding, "identity"))
        throw EHttpError("Unsupported transfer encoding: " + *encoding);
    if (auto length = Header("Content-Length")) {
        m_contentLength = ParseNumber<std::uint64_t>(*length);
        if (!m_contentLength)
            throw EHttpError("Invalid Content-Length: " + *length);
    }
    // These statuses carry no body whatever the headers say.
    if (m_status / 100 == 1 || m_status == 204 || m_status == 304)
        m_contentLength = 0;
}

std::size_t HttpReply::Read(char* buffer, std::size_t size) {
    if (m_atEnd || size == 0)
        return 0;
    if (m_contentLength) {
        const std::uint64_t left = *m_contentLength - m_bodyRead;
        if (left == 0) {
            m_atEnd = true;
            return 0;
        }
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    }
    if (m_bufferPos == m_buffer.size() && !FillBuffer()) {
        m_atEnd = true;
        if (m_contentLength)
            throw EHttpError("Connection closed after " + std::to_string(m_bodyRead) + " of " +
                             std::to_string(*m_contentLength) + " bytes of the reply");
        return 0;
    }
    const std::size_t n = std::min(size, m_buffer.size() - m_bufferPos);
    std::copy_n(m_buffer.data() + m_bufferPos, n, buffer);
    m_bufferPos += n;
    m_bodyRead += n;
    return n;
}

std::string HttpReply::ReadAll() {
    std::string body;
    if (m_contentLength)
        body.reserve(static_cast<std::size_t>(*m_contentLength));
    char chunk[kReadChunk];
    while (std::size_t n = Read(chunk, sizeof chunk))
        body.append(chunk, n);
    return body;
}

std::string DecodeUtf8Reply(std::string body) {
    // Plain ASCII is the same text in the program's code page: the common case (query replies
    // of stored values) skips the conversion.
    if (IsAsciiText(body))
        return body;
    if (!IsWellFormedUtf8(body))
        return {};
    return Utf8ToProgram(body);
}

} // namespace platform
