#pragma once

// An HTTP server on 127.0.0.1 for wire tests: records the exact bytes of every request it
// receives (head and body, as sent) and answers each with the bytes its script gives for it;
// an empty answer closes the connection without a reply. A server told to keep connections
// open leaves them open after answering, until it goes: a peer that stalls.

#include "platform/HttpSocket.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kit {

class CaptureServer {
public:
    using Script = std::function<std::string(const std::string& request)>;

    // Answers every request with the same bytes.
    explicit CaptureServer(std::string answer);
    explicit CaptureServer(Script script);
    ~CaptureServer();
    CaptureServer(const CaptureServer&) = delete;
    CaptureServer& operator=(const CaptureServer&) = delete;

    // From now on, answered connections stay open (silent) until the server goes.
    void KeepConnectionsOpen();

    std::uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path and query.
    std::string Url(std::string_view pathAndQuery = "/dosql.php") const;
    // The requests received so far, in order.
    std::vector<std::string> Requests() const;

    // A reply with this status line and body, and its Content-Length.
    static std::string Reply(std::string_view statusLine, std::string_view body,
                             std::string_view extraHeaders = "");

private:
    void Serve();

    Script m_script;
    platform::Socket m_listener;
    std::uint16_t m_port;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    bool m_stopping = false;
    bool m_keepOpen = false;
    std::vector<platform::Socket> m_held; // used by the server thread only
    std::thread m_thread;
};

// Sets the HTTP client's default time-outs for the guard's life, so that a test of a stalled
// peer takes milliseconds.
class HttpTimeoutsGuard {
public:
    explicit HttpTimeoutsGuard(platform::HttpTimeouts timeouts)
        : m_saved(platform::DefaultHttpTimeouts()) {
        platform::SetDefaultHttpTimeouts(timeouts);
    }
    ~HttpTimeoutsGuard() { platform::SetDefaultHttpTimeouts(m_saved); }
    HttpTimeoutsGuard(const HttpTimeoutsGuard&) = delete;
    HttpTimeoutsGuard& operator=(const HttpTimeoutsGuard&) = delete;

private:
    platform::HttpTimeouts m_saved;
};

// A request split into its head (up to and including the blank line) and its body.
struct CapturedRequest {
    std::string head;
    std::string body;
};
CapturedRequest SplitRequest(const std::string& request);

// The value of a header of a request head (name case-insensitive, leading blanks skipped), or
// empty when the head has none.
std::string HeaderValue(std::string_view head, std::string_view name);

} // namespace kit
