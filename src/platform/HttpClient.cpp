#include "platform/HttpClient.h"

#include "platform/CodePage.h"
#include "platform/HttpText.h"
#include "platform/TextPieces.h"

#include <algorithm>

namespace platform {
namespace {

using http::EqualsNoCase;
using http::ParseNumber;

constexpr std::string_view kCrLf = "\r\n";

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
    auto refuseLineBreaks = [](std::string_view what, std::string_view text) {
        if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            throw EHttpError("A line break in " + std::string(what) + " of the request");
    };
    refuseLineBreaks("the address", address.target);
    for (const HttpHeader& h : request.headers) {
        refuseLineBreaks("a header name", h.name);
        refuseLineBreaks("the header " + h.name, h.value);
    }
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
    const std::string head = FormatRequestHead(address, request);
    HttpReply reply(Socket::Connect(address.host, address.port, request.timeouts, request.abort));
    // The body goes as it is: an uploaded file is not copied behind the head first.
    reply.m_socket.SendAll(head);
    reply.m_socket.SendAll(request.body);
    reply.ReadHead();
    return reply;
}

std::string BasicCredentials(std::string_view user, std::string_view password) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string plain = std::string(user) + ":" + std::string(password);
    std::string encoded = "Basic ";
    for (std::size_t i = 0; i < plain.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, plain.size() - i);
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = group << 8 | (j < n ? static_cast<unsigned char>(plain[i + j]) : 0u);
        for (std::size_t j = 0; j < 4; ++j)
            encoded += j <= n ? kDigits[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
    return encoded;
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

namespace {

// How many bytes the character led by `lead` takes; 1 for a byte that leads none.
std::size_t Utf8Length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Where the last whole character of `text` ends: before a lead byte whose character is cut off.
std::size_t WholeCharactersEnd(std::string_view text) {
    const std::size_t stop = text.size() > 3 ? text.size() - 3 : 0;
    for (std::size_t i = text.size(); i-- > stop;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        return i + Utf8Length(byte) > text.size() ? i : text.size();
    }
    return text.size();
}

} // namespace

std::string_view Utf8ReplyDecoder::Decode(std::string_view piece) {
    if (m_failed)
        return {};
    if (m_held.empty() && IsAsciiText(piece))
        return piece;
    m_held.append(piece);
    const std::size_t end = WholeCharactersEnd(m_held);
    const std::string_view whole = std::string_view(m_held).substr(0, end);
    if (!IsWellFormedUtf8(whole)) {
        m_failed = true;
        m_held.clear();
        return {};
    }
    m_out = Utf8ToProgram(whole);
    m_held.erase(0, end);
    return m_out;
}

} // namespace platform
