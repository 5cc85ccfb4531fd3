#include "store/Bridge.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/FileContents.h"
#include "platform/HttpClient.h"
#include "platform/HttpForm.h"

namespace store {
namespace {

using platform::HttpHeader;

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

std::string Post(std::string_view url, const BridgeHeaders& headers, std::string contentType,
                 std::string body) {
    const platform::HttpAddress address = platform::ParseHttpAddress(url);
    platform::HttpRequest request;
    request.method = "POST";
    request.headers = RequestHeaders(address, headers, std::move(contentType), body.size());
    request.body = std::move(body);
    platform::HttpReply reply = platform::HttpSend(address, request);
    // Redirects are not followed, so a 3xx fails like any other status outside 2xx.
    if (reply.Status() / 100 != 2)
        throw platform::EHttpStatusError(reply.Status(), reply.StatusLine());
    return platform::DecodeUtf8Reply(reply.ReadAll());
}

} // namespace

std::string BridgePostForm(std::string_view url, const BridgeHeaders& headers,
                           const std::vector<std::string>& lines) {
    return Post(url, headers, "application/x-www-form-urlencoded", platform::EncodeFormBody(lines));
}

std::string BridgePostRaw(std::string_view url, const BridgeHeaders& headers, std::string body) {
    return Post(url, headers, "", std::move(body));
}

std::string BridgePing(std::string_view url, std::string_view dbname) {
    return BridgePostForm(url, {.dbname = std::string(dbname), .action = std::string(actPing)}, {});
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

std::string BridgeExecSql(std::string_view url, std::string_view action, std::string_view dbtable,
                          std::string_view sql) {
    try {
        return store::BridgePostForm(url, TableAction(dbtable, action),
                                     {"sql=" + std::string(sql)});
    } catch (...) {
        // Callers cannot tell failures apart: every one of them is the failure reply.
        return std::string(store::kBridgeFailed);
    }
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
