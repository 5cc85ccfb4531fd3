#include "CaptureServer.h"

#include <cstdlib>
#include <strings.h>

namespace bridgetest {
namespace {

// The Content-Length of a request head; 0 when it has none.
std::size_t ContentLength(std::string_view head) {
    constexpr std::string_view kName = "\r\ncontent-length:";
    for (std::size_t i = 0; i + kName.size() <= head.size(); ++i)
        if (strncasecmp(head.data() + i, kName.data(), kName.size()) == 0)
            return std::strtoul(std::string(head.substr(i + kName.size())).c_str(), nullptr, 10);
    return 0;
}

std::string ReadRequest(const platform::Socket& connection) {
    std::string bytes;
    char chunk[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = bytes.find("\r\n\r\n");
            if (headEnd != std::string::npos)
                wanted = headEnd + 4 + ContentLength(std::string_view(bytes).substr(0, headEnd));
        }
        if (headEnd != std::string::npos && bytes.size() >= wanted)
            return bytes;
        const std::size_t got = connection.Receive(chunk, sizeof chunk);
        if (got == 0)
            return bytes;
        bytes.append(chunk, got);
    }
}

} // namespace

CaptureServer::CaptureServer(std::string answer)
    : m_answer(std::move(answer)), m_listener(platform::Socket::ListenLocal()),
      m_port(m_listener.LocalPort()), m_thread([this] { Serve(); }) {
}

CaptureServer::~CaptureServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Wakes the accept call; the server sees the flag and ends.
    try {
        platform::Socket::Connect("127.0.0.1", m_port);
    } catch (const std::exception&) {
    }
    m_thread.join();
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
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
        }
        try {
            std::string request = ReadRequest(connection);
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(std::move(request));
            }
            if (!m_answer.empty())
                connection.SendAll(m_answer);
        } catch (const std::exception&) {
            // A client that went away early is the test's concern, not the server's.
        }
    }
}

CapturedRequest SplitRequest(const std::string& request) {
    const std::size_t headEnd = request.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return {request, {}};
    return {request.substr(0, headEnd + 4), request.substr(headEnd + 4)};
}

} // namespace bridgetest
