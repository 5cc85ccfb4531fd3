#pragma once

// A small HTTP client: one request per connection, plain HTTP only, no redirects followed.
// The caller decides every header line and its order, so a peer that expects exact request
// bytes gets them. Every wait is bounded by the request's time-outs, and a transfer can be
// aborted from another thread through its abort signal.

#include "platform/HttpAbort.h"
#include "platform/HttpError.h"
#include "platform/HttpReply.h"
#include "platform/HttpSocket.h"

#include <cstdint>
#include <memory>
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

struct HttpRequest {
    std::string method = "GET";
    std::string version = "HTTP/1.0";
    // Sent in this order; a header whose value is empty is left out.
    std::vector<HttpHeader> headers;
    std::string body;
    HttpTimeouts timeouts = DefaultHttpTimeouts();
    // When given, Abort on it stops the transfer from another thread.
    std::shared_ptr<HttpAbortSignal> abort;
};

// The request line, the header lines and the blank line, without the body. Raises EHttpError
// when the target, a header name or a header value holds a line break or a NUL: it would end
// its line early and let the rest pass as further header lines.
std::string FormatRequestHead(const HttpAddress& address, const HttpRequest& request);

// Connects, sends the request and reads the reply's head; nothing is sent when the request
// cannot be formatted. Any status is returned; callers decide which statuses count as failure.
HttpReply HttpSend(const HttpAddress& address, const HttpRequest& request);

// The value of an Authorization header for Basic authentication: "Basic " and the Base64
// form of "<user>:<password>".
std::string BasicCredentials(std::string_view user, std::string_view password);

// A reply body taken as UTF-8 and turned into program text; the empty text when it is not
// well-formed UTF-8.
std::string DecodeUtf8Reply(std::string body);

// DecodeUtf8Reply for a body read in pieces: each piece's program text as far as its last whole
// character, the same bytes the whole body would give. After a sequence that is not UTF-8 it
// gives nothing more, and Finish answers false.
class Utf8ReplyDecoder {
public:
    // The program text of the piece (with what was held back from the piece before); a view
    // into the piece itself when it is plain ASCII, valid until the next call.
    std::string_view Decode(std::string_view piece);
    // Whether the whole body was well-formed UTF-8, its last character whole.
    bool Finish() const { return !m_failed && m_held.empty(); }

private:
    std::string m_held; // the first bytes of a character the next piece ends
    std::string m_out;
    bool m_failed = false;
};

} // namespace platform
