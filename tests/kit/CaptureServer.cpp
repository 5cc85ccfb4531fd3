#include "kit/CaptureServer.h"

#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace kit {
namespace {

// The bytes of one request: up to the end of its body by Content-Length, or whatever came
// before the client went away.
std::string ReadRequest(const platform::Socket& connection) {
    std::string bytes;
    char chunk[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = bytes.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::string length =
                    HeaderValue(std::string_view(bytes).substr(0, headEnd + 2), "Content-Length");
                wanted = headEnd + 4 + std::strtoul(length.c_str(), nullptr, 10);
            }
        }
        if (headEnd != std::string::npos && bytes.size() >= wanted) {
            return bytes;
        }
        const std::size_t got = connection.Receive(chunk, sizeof chunk);
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk, got);
    }
}

} // namespace

CaptureServer::CaptureServer(std::string answer) : CaptureServer(Answer(std::move(answer))) {
}

CaptureServer::CaptureServer(Script script)
    : CaptureServer(
          Streamer([script = std::move(script)](const std::string& request, const Peer& peer) {
              const std::string answer = script(request);
              if (!answer.empty()) {
                  peer.Send(answer);
              }
          })) {
}

CaptureServer::CaptureServer(Streamer streamer)
    : m_streamer(std::move(streamer)), m_listener(platform::Socket::ListenLocal()),
      m_port(m_listener.LocalPort()), m_thread([this] { Serve(); }) {
}

CaptureServer::~CaptureServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    // Wakes the accept call; the server sees the flag and ends.
    try {
        platform::Socket::Connect("127.0.0.1", m_port);
    } catch (const std::exception&) {
    }
    m_thread.join();
}

void CaptureServer::KeepConnectionsOpen() {
    std::lock_guard lock(m_mutex);
    m_keepOpen = true;
}

std::string CaptureServer::Url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(pathAndQuery);
}

std::vector<std::string> CaptureServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string CaptureServer::Reply(std::string_view statusLine, std::string_view body,
                                 std::string_view extraHeaders) {
    return std::string(statusLine) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           std::string(extraHeaders) + "\r\n" + std::string(body);
}

void CaptureServer::Serve() {
    for (;;) {
        platform::Socket connection = m_listener.Accept();
        bool keepOpen;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return;
            }
            keepOpen = m_keepOpen;
        }
        try {
            const std::string request = ReadRequest(connection);
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            m_streamer(request, Peer(*this, connection));
            if (keepOpen) {
                m_held.push_back(std::move(connection));
            }
        } catch (const std::exception&) {
            // A client that went away early is the test's concern, not the server's.
        }
    }
}

void CaptureServer::ThrowIfStopping() const {
    std::lock_guard lock(m_mutex);
    if (m_stopping) {
        throw std::runtime_error("the server is going");
    }
}

void CaptureServer::Peer::Send(std::string_view bytes) const {
    // In pieces, so that a server going finds the script between two of them.
    constexpr std::size_t kPiece = 16 * 1024;
    while (!bytes.empty()) {
        m_server.ThrowIfStopping();
        const std::string_view piece = bytes.substr(0, kPiece);
        m_connection.SendAll(piece);
        bytes.remove_prefix(piece.size());
    }
}

void CaptureServer::Peer::Pause(std::chrono::milliseconds duration) const {
    std::unique_lock lock(m_server.m_mutex);
    if (m_server.m_stopped.wait_for(lock, duration, [this] { return m_server.m_stopping; })) {
        throw std::runtime_error("the server is going");
    }
}

CaptureServer::Streamer Answer(std::string answer) {
    return [answer = std::move(answer)](const std::string&, const CaptureServer::Peer& peer) {
        peer.Send(answer);
    };
}

CaptureServer::Streamer Trickle(std::string answer, std::size_t atOnce, std::size_t piece,
                                std::chrono::milliseconds pause) {
    return [=](const std::string&, const CaptureServer::Peer& peer) {
        peer.Send(std::string_view(answer).substr(0, atOnce));
        for (std::size_t at = atOnce; at < answer.size(); at += piece) {
            peer.Pause(pause);
            peer.Send(std::string_view(answer).substr(at, piece));
        }
    };
}

CaptureServer::Streamer EndlessReply(std::string head) {
    return [head = std::move(head)](const std::string&, const CaptureServer::Peer& peer) {
        peer.Send(head);
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'e') + "\r\n";
        for (;;) {
            peer.Send(chunk);
        }
    };
}

CapturedRequest SplitRequest(const std::string& request) {
    const std::size_t headEnd = request.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return {request, {}};
    }
    return {request.substr(0, headEnd + 4), request.substr(headEnd + 4)};
}

std::string HeaderValue(std::string_view head, std::string_view name) {
    const std::string key = "\r\n" + std::string(name) + ":";
    for (std::size_t i = 0; i + key.size() <= head.size(); ++i) {
        if (strncasecmp(head.data() + i, key.data(), key.size()) == 0) {
            std::size_t start = i + key.size();
            while (start < head.size() && head[start] == ' ') {
                ++start;
            }
            return std::string(head.substr(start, head.find("\r\n", start) - start));
        }
    }
    return {};
}

} // namespace kit
