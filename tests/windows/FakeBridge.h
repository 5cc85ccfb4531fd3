#pragma once

// A bridge stand-in on 127.0.0.1 for the failures a real bridge does not give on demand: each
// request is handed to the test's responder, which answers with raw reply bytes (an empty answer
// closes the connection without a reply). Requests are recorded in order.

#include "platform/HttpSocket.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace windowstest {

struct BridgeRequest {
    std::string action;
    std::string dbtable;
    std::string dbname;
    // The body with its percent escapes undone; "sql=" stripped from a statement.
    std::string sql;
};

class FakeBridge {
public:
    using Responder = std::function<std::string(const BridgeRequest& request)>;

    explicit FakeBridge(Responder responder);
    ~FakeBridge();
    FakeBridge(const FakeBridge&) = delete;
    FakeBridge& operator=(const FakeBridge&) = delete;

    std::string Url() const;
    std::vector<BridgeRequest> Requests() const;

    // A 200 reply carrying the body.
    static std::string Ok(const std::string& body);
    static std::string Status(int status);
    // A query reply: one <r> per row holding one <c> per value (an absent value as <c/>).
    static std::string Rows(const std::vector<std::vector<std::string>>& rows);

private:
    void Serve();

    Responder m_responder;
    platform::Socket m_listener;
    std::uint16_t m_port;
    mutable std::mutex m_mutex;
    std::vector<BridgeRequest> m_requests;
    bool m_stopping = false;
    std::thread m_thread;
};

// An address on which nothing listens.
std::string UnreachableBridgeUrl();

} // namespace windowstest
