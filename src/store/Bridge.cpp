#include "store/Bridge.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/HttpClient.h"
#include "platform/HttpForm.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Owns an open file descriptor.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void ThrowCannotOpen(std::string_view path, const std::string& reason) {
    throw EInOutError("Cannot open file \"" + std::string(path) + "\". " + reason);
}

std::string SystemReason(int error) {
    return platform::Utf8ToProgram(std::strerror(error));
}

// Reads a whole local file, letting other readers in but not a writer that holds the file
// locked: the lock taken here is shared, so an exclusive holder makes the open fail.
std::string ReadFileForUpload(std::string_view path) {
    const std::string nativePath = platform::ProgramToUtf8(path);
    FileHandle file(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        ThrowCannotOpen(path, SystemReason(errno));
    if (::flock(file.Get(), LOCK_SH | LOCK_NB) != 0)
        ThrowCannotOpen(path, errno == EWOULDBLOCK ? "The file is being written by another process."
                                                   : SystemReason(errno));
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        ThrowCannotOpen(path, SystemReason(errno));
    if (S_ISDIR(info.st_mode))
        ThrowCannotOpen(path, SystemReason(EISDIR));

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError("Cannot read file \"" + std::string(path) + "\". " +
                              SystemReason(errno));
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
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
    std::string body = store::ReadFileForUpload(localPath);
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
