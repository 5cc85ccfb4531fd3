#pragma once

// An HTTP server on 127.0.0.1 for wire tests: records the exact bytes of every request it
// receives and answers each with the bytes the test gave (an empty answer closes the
// connection without a reply).

#include "platform/HttpSocket.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bridgetest {

class CaptureServer {
public:
    explicit CaptureServer(std::string answer);
    ~CaptureServer();
    CaptureServer(const CaptureServer&) = delete;
    CaptureServer& operator=(const CaptureServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path and query.
    std::string Url(std::string_view pathAndQuery = "/dosql.php") const;
    // The requests received so far, each as sent: head and body.
    std::vector<std::string> Requests() const;

    // A reply with this status line and body, and its Content-Length.
    static std::string Reply(std::string_view statusLine, std::string_view body,
                             std::string_view extraHeaders = "");

private:
    void Serve();

    std::string m_answer;
    platform::Socket m_listener;
    std::uint16_t m_port;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    bool m_stopping = false;
    std::thread m_thread;
};

// A request split into its head (up to and including the blank line) and its body.
struct CapturedRequest {
    std::string head;
    std::string body;
};
CapturedRequest SplitRequest(const std::string& request);

} // namespace bridgetest
