#include "windows/FakeBridge.h"

#include <cstdlib>
#include <strings.h>

namespace windowstest {

namespace {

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

std::string PercentDecode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(
                std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Head and body of one request, or nothing when the client went away first.
bool ReadRequest(const platform::Socket& connection, std::string& head, std::string& body) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const std::size_t headEnd = bytes.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            head = bytes.substr(0, headEnd + 2);
            const std::size_t length =
                std::strtoul(HeaderValue(head, "Content-Length").c_str(), nullptr, 10);
            if (bytes.size() >= headEnd + 4 + length) {
                body = bytes.substr(headEnd + 4, length);
                return true;
            }
        }
        const std::size_t got = connection.Receive(chunk, sizeof chunk);
        if (got == 0) {
            return false;
        }
        bytes.append(chunk, got);
    }
}

} // namespace

FakeBridge::FakeBridge(Responder responder)
    : m_responder(std::move(responder)), m_listener(platform::Socket::ListenLocal()),
      m_port(m_listener.LocalPort()), m_thread([this] { Serve(); }) {
}

FakeBridge::~FakeBridge() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    try {
        platform::Socket::Connect("127.0.0.1", m_port);
    } catch (const std::exception&) {
    }
    m_thread.join();
}

std::string FakeBridge::Url() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/dosql.php";
}

std::vector<BridgeRequest> FakeBridge::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string FakeBridge::Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string FakeBridge::Status(int status) {
    return "HTTP/1.1 " + std::to_string(status) + " Failed\r\nContent-Length: 0\r\n\r\n";
}

std::string FakeBridge::Rows(const std::vector<std::vector<std::string>>& rows) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rows>";
    for (const auto& row : rows) {
        xml += "<r>";
        for (const std::string& value : row) {
            xml += value.empty() ? "<c/>" : "<c>" + value + "</c>";
        }
        xml += "</r>";
    }
    return Ok(xml + "</rows>");
}

void FakeBridge::Serve() {
    for (;;) {
        platform::Socket connection = m_listener.Accept();
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return;
            }
        }
        try {
            std::string head;
            std::string body;
            if (!ReadRequest(connection, head, body)) {
                continue;
            }
            BridgeRequest request{HeaderValue(head, "action"), HeaderValue(head, "dbtable"),
                                  HeaderValue(head, "Dbname"), PercentDecode(body)};
            if (request.sql.starts_with("sql=")) {
                request.sql.erase(0, 4);
            }
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            const std::string answer = m_responder(request);
            if (!answer.empty()) {
                connection.SendAll(answer);
            }
        } catch (const std::exception&) {
            // A client that went away early is the test's concern.
        }
    }
}

std::string UnreachableBridgeUrl() {
    // A port that was free a moment ago: nothing listens once the socket is gone.
    const std::uint16_t port = platform::Socket::ListenLocal().LocalPort();
    return "http://127.0.0.1:" + std::to_string(port) + "/dosql.php";
}

} // namespace windowstest
