#pragma once

// The client of the bridge script: every database statement and every stored attachment file
// of the server backend is one HTTP POST to the bridge address (the login's PhpSqlUrl).
// Each call blocks until the reply has been read and returns the reply as program text.

#include "platform/HttpReply.h"
#include "store/BridgeQueryReply.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Action codes (the "action" header).
inline constexpr std::string_view actExec = "1";
inline constexpr std::string_view actQuery = "2";
inline constexpr std::string_view actUpload = "3";
inline constexpr std::string_view actCopyFile = "4";
inline constexpr std::string_view actDeleteFile = "5";
inline constexpr std::string_view actTableExists = "7";
inline constexpr std::string_view actPing = "9";

// Runs a statement ("sql=" + sql). Never raises: any failed request gives "444", a statement of
// actExec that the database refused (the bridge answers 500), a bridge that stays silent past
// the HTTP client's time-outs and a reply over 256 MB included.
std::string BridgeExecSql(std::string_view url, std::string_view action, std::string_view dbtable,
                          std::string_view sql);
// Sends the file at localPath as the raw body, stored remotely as remoteName. The file is
// opened before anything is sent; EInOutError when it cannot be, platform::EHttpError for a
// failed request.
std::string BridgeUploadFile(std::string_view url, std::string_view remoteName,
                             std::string_view dbtable, std::string_view localPath);
// "Fromfile=" + source, "Tofile=" + target. Raises platform::EHttpError for a failed request.
std::string BridgeCopyFile(std::string_view url, std::string_view action, std::string_view dbtable,
                           std::string_view source, std::string_view target);
// "Delfile=" + fileName. Raises platform::EHttpError for a failed request.
std::string BridgeDeleteFile(std::string_view url, std::string_view action,
                             std::string_view dbtable, std::string_view fileName);

namespace store {

inline constexpr std::string_view kBridgeFailed = "444";

// A statement's request as BridgeExecSql makes it, and how it ended.
struct BridgeExecReply {
    std::string text; // the reply; kBridgeFailed for a failed request
    // Failed after the request went out whole, its reply never having come (the connection
    // broke or fell silent): the bridge may have run the statement. False for every failure
    // before or without sending (no connection, a refused one) and for a reply with a status
    // outside 2xx.
    bool unanswered = false;
};
BridgeExecReply BridgeExec(std::string_view url, std::string_view action, std::string_view dbtable,
                           std::string_view sql);

enum class BridgeQueryResult { Failed, NotXml, Loaded };

// The most a query's reply body may be; a longer one is a failed request. A reply read whole is
// held, so it keeps the bound on replies in memory. A reply streamed into a row sink is held one
// row at a time, so it may be as long as the reply reader takes: the rows it yields are then
// held by the sink alone, as the local database's rows are.
struct BridgeReplyLimits {
    std::size_t wholeRead = platform::kMaxReplyInMemory;
    std::size_t streamed = BridgeQueryReply::kMaxText;
};
// The limits a query keeps. Process-wide, so that tests can lower them for queries made deep
// inside a window instead of sending hundreds of megabytes.
BridgeReplyLimits DefaultBridgeReplyLimits();
void SetDefaultBridgeReplyLimits(BridgeReplyLimits limits);

// Runs a query (actQuery, "sql=" + sql, the same request as BridgeExecSql) and reads its reply
// into `into` as it arrives, never holding the reply text whole. Never raises: Failed for any
// failed request, as BridgeExecSql gives "444" (`into` is then unchanged), a reply longer than
// the whole-read limit included; NotXml when the reply is not XML (`into` then has no rows).
BridgeQueryResult BridgeQuery(std::string_view url, std::string_view dbtable, std::string_view sql,
                              BridgeQueryReply& into);
// The same, handing each row to `rows` as it arrives (see BridgeQueryReply::Loader): `into` is
// left without rows, and rows handed over count only when the answer is Loaded. What `rows`
// raises makes the answer Failed, and so does a reply longer than the streamed limit.
BridgeQueryResult BridgeQuery(std::string_view url, std::string_view dbtable, std::string_view sql,
                              BridgeQueryReply& into,
                              std::function<void(const BridgeQueryReply& row)> rows);
inline constexpr std::string_view kBridgePingAnswer = "ookk";

// The request headers that vary; empty ones are not sent.
struct BridgeHeaders {
    std::string dbname = {};   // only the connection test made when server settings are saved
    std::string filename = {}; // uploads only
    std::string dbtable = {};
    std::string action = {};
};

// One request with a form body (lines "<name>=<value>"; no lines, an empty body).
// Raises platform::EHttpError when the request fails or the status is not 2xx.
std::string BridgePostForm(std::string_view url, const BridgeHeaders& headers,
                           const std::vector<std::string>& lines);
// One request whose body is raw bytes, sent without a Content-Type.
std::string BridgePostRaw(std::string_view url, const BridgeHeaders& headers, std::string body);

// The connection test: actPing with an empty form, and the Dbname header when dbname is not
// empty. Raises platform::EHttpError when the request fails; the caller compares the reply
// with kBridgePingAnswer exactly.
std::string BridgePing(std::string_view url, std::string_view dbname);

// Where the bridge serves a stored attachment: the bridge address up to its last "/", then
// "<serverDatabase>/<recordsTable>/<fileName>".
std::string ServerFileUrl(std::string_view phpSqlUrl, std::string_view serverDatabase,
                          std::string_view recordsTable, std::string_view fileName);

} // namespace store
