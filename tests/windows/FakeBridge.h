#pragma once

// A bridge stand-in on 127.0.0.1 for the failures a real bridge does not give on demand: each
// request is handed to the test's responder, which answers with raw reply bytes (an empty answer
// closes the connection without a reply). Requests are recorded in order.

#include "kit/CaptureServer.h"

#include <functional>
#include <string>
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

    std::string Url() const { return m_server.Url(); }
    std::vector<BridgeRequest> Requests() const;

    // A 200 reply carrying the body.
    static std::string Ok(const std::string& body);
    static std::string Status(int status);
    // A query reply: one <r> per row holding one <c> per value (an absent value as <c/>).
    static std::string Rows(const std::vector<std::vector<std::string>>& rows);
    // A form request (a statement, a query, a file's delete or copy) passed on to the bridge at
    // `url`: its reply, or a reply of the status with which it failed. A stand-in in front of
    // the real bridge fails or loses only the requests a test picks.
    static std::string PassOn(const std::string& url, const BridgeRequest& request);

private:
    kit::CaptureServer m_server;
};

// An address on which nothing listens.
std::string UnreachableBridgeUrl();

} // namespace windowstest
