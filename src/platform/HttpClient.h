#pragma once

// A small HTTP client: one request per connection, plain HTTP only, no redirects followed, no
// time-out of its own. The caller decides every header line and its order, so a peer that
// expects exact request bytes gets them.

#include "platform/HttpError.h"
#include "platform/HttpSocket.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HttpAddress {
    std::string host;
    std::uint16_t port = 80;
    std::string target = "/"; // path and query, sent as given

    // The Host header's value: the host, with ":<port>" when the port is not 80.
    std::string HostHeader() const;
};

// Reads "http://host[:port][/path][?query]" (scheme in any letter case; a fragment is
// dropped). Raises EHttpError for any other scheme (https included), an empty host, user
// information or a port that is not a number from 1 to 65535.
HttpAddress ParseHttpAddress(std::string_view url);

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";
    std::string version = "HTTP/1.0";
    // Sent in this order; a header whose value is empty is left out.
    std::vector<HttpHeader> headers;
    std::string body;
};

// The request line, the header lines and the blank line, without the body.
std::string FormatRequestHead(const HttpAddress& address, const HttpRequest& request);

// A reply whose status line and headers have been read; the body is read on demand from the
// connection, which closes with this object.
class HttpReply {
public:
    int Status() const { return m_status; }
    const std::string& StatusLine() const { return m_statusLine; }
    const std::vector<HttpHeader>& Headers() const { return m_headers; }
    // The first header of that name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
    std::optional<std::uint64_t> ContentLength() const { return m_contentLength; }

    // The next bytes of the body, at most `size`; 0 at its end. Raises EHttpError when the
    // connection breaks before the announced length arrived.
    std::size_t Read(char* buffer, std::size_t size);
    std::string ReadAll();

private:
    friend HttpReply HttpSend(const HttpAddress&, const HttpRequest&);
    explicit HttpReply(Socket socket) : m_socket(std::move(socket)) {}
    void ReadHead();
    bool FillBuffer();

    Socket m_socket;
    std::string m_buffer; // bytes received but not yet handed out
    std::size_t m_bufferPos = 0;
    int m_status = 0;
    std::string m_statusLine;
    std::vector<HttpHeader> m_headers;
    std::optional<std::uint64_t> m_contentLength;
    std::uint64_t m_bodyRead = 0;
    bool m_atEnd = false;
};

// Connects, sends the request and reads the reply's head. Any status is returned; callers
// decide which statuses count as failure.
HttpReply HttpSend(const HttpAddress& address, const HttpRequest& request);

// A reply body taken as UTF-8 and turned into program text; the empty text when it is not
// well-formed UTF-8.
std::string DecodeUtf8Reply(std::string body);

} // namespace platform
