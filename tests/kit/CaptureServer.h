#pragma once

// An HTTP server on 127.0.0.1 for wire tests: records the exact bytes of every request it
// receives (head and body, as sent) and answers each with the bytes its script gives for it;
// an empty answer closes the connection without a reply. A server told to keep connections
// open leaves them open after answering, until it goes: a peer that stalls. A streaming
// script writes its answer itself, piece by piece with pauses: a peer that trickles, or one
// that never ends.

#include "platform/HttpSocket.h"

#include <chrono>
#include <condition_variable>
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

    // The connection a streaming script answers on. Both calls raise when the client went
    // away or the server is going, which ends the script.
    class Peer {
    public:
        void Send(std::string_view bytes) const;
        void Pause(std::chrono::milliseconds duration) const;

    private:
        friend class CaptureServer;
        Peer(const CaptureServer& server, const platform::Socket& connection)
            : m_server(server), m_connection(connection) {}
        const CaptureServer& m_server;
        const platform::Socket& m_connection;
    };
    using Streamer = std::function<void(const std::string& request, const Peer& peer)>;

    // Answers every request with the same bytes.
    explicit CaptureServer(std::string answer);
    explicit CaptureServer(Script script);
    explicit CaptureServer(Streamer streamer);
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
    // Raises when the server is going.
    void ThrowIfStopping() const;

    Streamer m_streamer;
    platform::Socket m_listener;
    std::uint16_t m_port;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_stopped;
    std::vector<std::string> m_requests;
    bool m_stopping = false;
    bool m_keepOpen = false;
    std::vector<platform::Socket> m_held; // used by the server thread only
    std::thread m_thread;
};

// The same bytes for every request, as a streaming script (for tables of peers).
CaptureServer::Streamer Answer(std::string answer);

// A peer that trickles: sends the answer's first `atOnce` bytes, then the rest `piece` bytes
// at a time with a pause before each piece.
CaptureServer::Streamer Trickle(std::string answer, std::size_t atOnce, std::size_t piece,
                                std::chrono::milliseconds pause);

// A reply that never ends: `head` (a chunked reply's status line and headers), then chunks of
// 64 KiB for as long as the client reads.
CaptureServer::Streamer EndlessReply(std::string head);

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
