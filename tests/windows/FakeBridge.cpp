#include "windows/FakeBridge.h"

#include "platform/HttpError.h"
#include "platform/HttpSocket.h"
#include "store/Bridge.h"

#include <cstdlib>

namespace windowstest {

namespace {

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

BridgeRequest ParseRequest(const std::string& bytes) {
    const kit::CapturedRequest request = kit::SplitRequest(bytes);
    BridgeRequest parsed{kit::HeaderValue(request.head, "action"),
                         kit::HeaderValue(request.head, "dbtable"),
                         kit::HeaderValue(request.head, "Dbname"), PercentDecode(request.body)};
    if (parsed.sql.starts_with("sql=")) {
        parsed.sql.erase(0, 4);
    }
    return parsed;
}

} // namespace

FakeBridge::FakeBridge(Responder responder)
    : m_server([responder = std::move(responder)](const std::string& request) {
          return responder(ParseRequest(request));
      }) {
}

std::vector<BridgeRequest> FakeBridge::Requests() const {
    std::vector<BridgeRequest> requests;
    for (const std::string& bytes : m_server.Requests()) {
        requests.push_back(ParseRequest(bytes));
    }
    return requests;
}

std::string FakeBridge::Ok(const std::string& body) {
    return kit::CaptureServer::Reply("HTTP/1.1 200 OK", body);
}

std::string FakeBridge::Status(int status) {
    return kit::CaptureServer::Reply("HTTP/1.1 " + std::to_string(status) + " Failed", "");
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

std::string FakeBridge::PassOn(const std::string& url, const BridgeRequest& request) {
    const bool statement = request.action == "1" || request.action == "2" || request.action == "7";
    try {
        return Ok(store::BridgePostForm(
            url, {.dbname = request.dbname, .dbtable = request.dbtable, .action = request.action},
            {statement ? "sql=" + request.sql : request.sql}));
    } catch (const platform::EHttpStatusError& failed) {
        return Status(failed.Status());
    }
}

std::string UnreachableBridgeUrl() {
    // A port that was free a moment ago: nothing listens once the socket is gone.
    const std::uint16_t port = platform::Socket::ListenLocal().LocalPort();
    return "http://127.0.0.1:" + std::to_string(port) + "/dosql.php";
}

} // namespace windowstest
