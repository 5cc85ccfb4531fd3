#include "store/Bridge.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/FileContents.h"
#include "platform/HttpClient.h"
#include "platform/HttpForm.h"
#include "store/BridgeQueryReply.h"

#include <mutex>

namespace store {
namespace {

using platform::HttpHeader;

std::mutex g_replyLimitsMutex;
BridgeReplyLimits g_replyLimits;

std::vector<HttpHeader> RequestHeaders(const platform::HttpAddress& address,
                                       const BridgeHeaders& headers, std::string contentType,
                                       std::size_t contentLength) {
    return {
        {"Connection", "keep-alive"},
        {"Content-Type", std::move(contentType)},
        {"Content-Length", std::to_string(contentLength)},
        {"Dbname", headers.dbname},
        {"Filename", headers.filename},
        {"dbtable", headers.dbtable},
        {"action", headers.action},
        {"Host", address.HostHeader()},
        {"Accept", "text/html, */*"},
        {"Accept-Encoding", "identity"},
        {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
    };
}

// Sends the request and reads the reply's head; its body is still to be read.
platform::HttpReply Send(std::string_view url, const BridgeHeaders& headers,
                         std::string contentType, std::string body) {
    const platform::HttpAddress address = platform::ParseHttpAddress(url);
    platform::HttpRequest request;
    request.method = "POST";
    request.headers = RequestHeaders(address, headers, std::move(contentType), body.size());
    request.body = std::move(body);
    platform::HttpReply reply = platform::HttpSend(address, request);
    // Redirects are not followed, so a 3xx fails like any other status outside 2xx.
    if (reply.Status() / 100 != 2)
        throw platform::EHttpStatusError(reply.Status(), reply.StatusLine());
    return reply;
}

std::string Post(std::string_view url, const BridgeHeaders& headers, std::string contentType,
                 std::string body) {
    return platform::DecodeUtf8Reply(
        Send(url, headers, std::move(contentType), std::move(body)).ReadAll());
}

constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

// The query's reply text from its body, piece by piece as it arrives. The body is bounded as
// HttpReply::ReadAll bounds it, by `limit`, and is the failed request's reply when it is just
// kBridgeFailed.
BridgeQueryResult ReadQueryReply(platform::HttpReply& reply, std::size_t limit,
                                 BridgeQueryReply::Loader& loader, BridgeQueryReply& into) {
    if (reply.ContentLength() && *reply.ContentLength() > limit)
        return BridgeQueryResult::Failed;
    platform::Utf8ReplyDecoder decoder;
    std::string start; // the body's first bytes, enough to tell kBridgeFailed
    std::size_t total = 0;
    std::string buffer(64 * 1024, '\0');
    while (const std::size_t n = reply.Read(buffer.data(), buffer.size())) {
        if (n > limit - total)
            return BridgeQueryResult::Failed;
        total += n;
        const std::string_view piece(buffer.data(), n);
        if (start.size() <= kBridgeFailed.size())
            start.append(piece.substr(0, kBridgeFailed.size() + 1 - start.size()));
        loader.Feed(decoder.Decode(piece));
    }
    if (start == kBridgeFailed)
        return BridgeQueryResult::Failed;
    if (!decoder.Finish()) {
        // Not UTF-8: the same as a reply that is not XML.
        BridgeQueryReply::Loader().Finish(into);
        return BridgeQueryResult::NotXml;
    }
    return loader.Finish(into) ? BridgeQueryResult::Loaded : BridgeQueryResult::NotXml;
}

} // namespace

BridgeReplyLimits DefaultBridgeReplyLimits() {
    std::lock_guard lock(g_replyLimitsMutex);
    return g_replyLimits;
}

void SetDefaultBridgeReplyLimits(BridgeReplyLimits limits) {
    std::lock_guard lock(g_replyLimitsMutex);
    g_replyLimits = limits;
}

std::string BridgePostForm(std::string_view url, const BridgeHeaders& headers,
                           const std::vector<std::string>& lines) {
    return Post(url, headers, std::string(kFormContentType), platform::EncodeFormBody(lines));
}

std::string BridgePostRaw(std::string_view url, const BridgeHeaders& headers, std::string body) {
    return Post(url, headers, "", std::move(body));
}

std::string BridgePing(std::string_view url, std::string_view dbname) {
    return BridgePostForm(url, {.dbname = std::string(dbname), .action = std::string(actPing)}, {});
}

BridgeQueryResult BridgeQuery(std::string_view url, std::string_view dbtable, std::string_view sql,
                              BridgeQueryReply& into) {
    return BridgeQuery(url, dbtable, sql, into, {});
}

BridgeQueryResult BridgeQuery(std::string_view url, std::string_view dbtable, std::string_view sql,
                              BridgeQueryReply& into,
                              std::function<void(const BridgeQueryReply& row)> rows) {
    try {
        platform::HttpReply reply = Send(
            url, {.dbtable = std::string(dbtable), .action = std::string(actQuery)},
            std::string(kFormContentType), platform::EncodeFormBody({"sql=" + std::string(sql)}));
        const BridgeReplyLimits limits = DefaultBridgeReplyLimits();
        const std::size_t limit = rows ? limits.streamed : limits.wholeRead;
        BridgeQueryReply::Loader loader(std::move(rows));
        return ReadQueryReply(reply, limit, loader, into);
    } catch (...) {
        // As BridgeExecSql: callers cannot tell failures apart.
        return BridgeQueryResult::Failed;
    }
}

std::string ServerFileUrl(std::string_view phpSqlUrl, std::string_view serverDatabase,
                          std::string_view recordsTable, std::string_view fileName) {
    const std::size_t slash = phpSqlUrl.rfind('/');
    std::string url(slash == std::string_view::npos ? std::string_view()
                                                    : phpSqlUrl.substr(0, slash + 1));
    url += serverDatabase;
    url += '/';
    url += recordsTable;
    url += '/';
    url += fileName;
    return url;
}

} // namespace store

namespace {

store::BridgeHeaders TableAction(std::string_view dbtable, std::string_view action) {
    return {.dbtable = std::string(dbtable), .action = std::string(action)};
}

} // namespace

namespace store {

BridgeExecReply BridgeExec(std::string_view url, std::string_view action, std::string_view dbtable,
                           std::string_view sql) {
    try {
        return {.text =
                    BridgePostForm(url, TableAction(dbtable, action), {"sql=" + std::string(sql)})};
    } catch (const platform::EHttpNoReply&) {
        return {.text = std::string(kBridgeFailed), .unanswered = true};
    } catch (...) {
        return {.text = std::string(kBridgeFailed)};
    }
}

} // namespace store

std::string BridgeExecSql(std::string_view url, std::string_view action, std::string_view dbtable,
                          std::string_view sql) {
    // Callers cannot tell failures apart: every one of them is the failure reply.
    return store::BridgeExec(url, action, dbtable, sql).text;
}

std::string BridgeUploadFile(std::string_view url, std::string_view remoteName,
                             std::string_view dbtable, std::string_view localPath) {
    std::string body = platform::ReadWholeFile(localPath);
    store::BridgeHeaders headers = TableAction(dbtable, actUpload);
    headers.filename = std::string(remoteName);
    return store::BridgePostRaw(url, headers, std::move(body));
}

std::string BridgeCopyFile(std::string_view url, std::string_view action, std::string_view dbtable,
                           std::string_view source, std::string_view target) {
    return store::BridgePostForm(
        url, TableAction(dbtable, action),
        {"Fromfile=" + std::string(source), "Tofile=" + std::string(target)});
}

std::string BridgeDeleteFile(std::string_view url, std::string_view action,
                             std::string_view dbtable, std::string_view fileName) {
    return store::BridgePostForm(url, TableAction(dbtable, action),
                                 {"Delfile=" + std::string(fileName)});
}
