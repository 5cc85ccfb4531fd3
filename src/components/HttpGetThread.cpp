#include "components/HttpGetThread.h"

#include "components/HttpGetFiles.h"
#include "components/HttpGetUrl.h"
#include "platform/HttpText.h"
#include "toolkit/Application.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace components {
namespace {

constexpr std::size_t kReadPiece = 64 * 1024;
// As many as the platform's download interface follows by default.
constexpr int kMaxRedirects = 5;

// A reply announcing or bringing more than the download may.
class EDownloadTooLarge : public platform::EHttpError {
public:
    explicit EDownloadTooLarge(std::uint64_t limit)
        : EHttpError("The file is larger than " + std::to_string(limit) + " bytes") {}
};

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// "bytes <first>-<last>/<total or *>"
struct ContentRange {
    std::uint64_t first = 0;
    std::optional<std::uint64_t> total;
};

std::optional<ContentRange> ParseContentRange(std::string_view value) {
    using platform::http::ParseNumber;
    constexpr std::string_view kUnit = "bytes ";
    if (value.substr(0, kUnit.size()) != kUnit)
        return std::nullopt;
    value.remove_prefix(kUnit.size());
    const std::size_t dash = value.find('-');
    const std::size_t slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return std::nullopt;
    const auto first = ParseNumber<std::uint64_t>(value.substr(0, dash));
    if (!first || !ParseNumber<std::uint64_t>(value.substr(dash + 1, slash - dash - 1)))
        return std::nullopt;
    ContentRange range{*first, ParseNumber<std::uint64_t>(value.substr(slash + 1))};
    return range;
}

} // namespace

void DownloadLink::Disconnect() {
    {
        std::lock_guard lock(mutex);
        componentGone = true;
    }
    component = nullptr;
    changed.notify_all();
}

} // namespace components

THTTPGetThread::THTTPGetThread(Settings settings, TOnProgressEvent progress,
                               std::shared_ptr<components::DownloadLink> link)
    : m_settings(std::move(settings)), m_progress(std::move(progress)), m_link(std::move(link)) {
}

void THTTPGetThread::Start(const std::shared_ptr<THTTPGetThread>& worker) {
    components::DownloadWorkers().Launch(
        [self = worker]() mutable {
            self->Execute();
            self->PostDone();
            self.reset();
        },
        [weak = std::weak_ptr<THTTPGetThread>(worker)] {
            if (const std::shared_ptr<THTTPGetThread> self = weak.lock())
                self->Terminate();
        });
}

void THTTPGetThread::Terminate() {
    m_terminated = true;
    m_link->abort->Abort();
    {
        std::lock_guard lock(m_link->mutex);
        m_link->stopping = true;
    }
    m_link->changed.notify_all();
}

void THTTPGetThread::ThrowIfTerminated() const {
    if (m_terminated)
        throw platform::EHttpAborted();
}

void THTTPGetThread::Execute() {
    try {
        m_succeeded = m_settings.toFile ? DownloadFile() : DownloadText();
    } catch (const components::EDownloadTooLarge&) {
        // Never to complete: neither the part nor its side file is kept for a resume.
        m_succeeded = false;
        if (m_settings.toFile && m_targetWritten)
            components::RemoveDownload(m_settings.fileName);
    } catch (...) {
        // Aborted, timed out, cut off, a file that cannot be written, a progress handler that
        // raised: every failure ends the same way, in OnError.
        m_succeeded = false;
    }
}

bool THTTPGetThread::DownloadFile() {
    const components::ResumePoint stored = components::ReadResumePoint(m_settings.fileName);
    m_address = components::DownloadAddress(m_settings.url);
    if (stored.lastModified.empty())
        return FetchWhole();
    m_targetWritten = true; // by the broken download that left the resume point

    // A broken download to resume: first the file's date and length. A HEAD asks for them
    // without the body. A POST cannot be asked that way, nor can a server that does not answer
    // HEAD with 200: the plain request's reply then tells, and its body is read only when the
    // whole file has to come anew.
    std::unique_ptr<platform::HttpReply> probe;
    if (m_settings.postData.empty()) {
        probe = std::make_unique<platform::HttpReply>(Send(Ask::Head));
        if (probe->Status() != 200)
            probe.reset();
    }
    const bool probeHasBody = !probe;
    if (!probe)
        probe = std::make_unique<platform::HttpReply>(Send(Ask::Whole));
    if (probe->Status() != 200)
        return false;
    const std::optional<std::uint64_t> length = probe->ContentLength();
    if (length)
        CheckSize(*length);
    const bool unchanged = probe->Header("Last-Modified") == stored.lastModified;
    if (unchanged && length && stored.size == *length) {
        m_contentLength = *length;
        return true; // complete already: only its side file was left behind
    }
    // A changed file, one of unknown length or a stored part longer than the file: the whole
    // file comes anew.
    if (!unchanged || !length || stored.size > *length) {
        if (probeHasBody)
            return RewriteFrom(*probe);
        probe.reset();
        return FetchWhole();
    }
    m_contentLength = *length;
    probe.reset(); // a body the probe brought is not read: the connection closes

    std::optional<platform::HttpReply> rest(
        Send(Ask::Rest, RangeRequest{stored.size, *length, stored.lastModified}));
    switch (rest->Status()) {
    case 206:
        // A server that ignores If-Range sends the tail of whatever version it has now: only
        // the tail of the stored version continues the stored part.
        if (rest->Header("Last-Modified") != stored.lastModified) {
            rest.reset();
            return FetchWhole();
        }
        return AppendFrom(*rest, stored.size);
    case 200: // the range was ignored, or the file changed since the first reply
        return RewriteFrom(*rest);
    case 416: // the server's file is not what the side file says: start again
        rest.reset();
        return FetchWhole();
    default:
        return false;
    }
}

bool THTTPGetThread::FetchWhole() {
    platform::HttpReply reply = Send(Ask::Whole);
    return reply.Status() == 200 && RewriteFrom(reply);
}

bool THTTPGetThread::RewriteFrom(platform::HttpReply& reply) {
    const std::string lastModified = reply.Header("Last-Modified").value_or("");
    // Without Last-Modified the download could never resume, nor with one that cannot be sent
    // back; without a length or a chunked end, a cut connection would pass for the file's end.
    if (lastModified.empty() || !components::IsStorableStamp(lastModified) ||
        (!reply.ContentLength() && !reply.IsChunked()))
        return false;
    if (reply.ContentLength())
        CheckSize(*reply.ContentLength());
    m_contentLength = reply.ContentLength().value_or(0);
    m_targetWritten = true;
    components::WriteSideFile(m_settings.fileName, lastModified);
    components::TargetFile target = components::TargetFile::Rewrite(m_settings.fileName);
    const std::uint64_t count =
        ReadBody(reply, 0, [&](const char* bytes, std::size_t n) { target.Write(bytes, n); });
    target.Close();
    if (!reply.ContentLength())
        m_contentLength = count; // the chunked reply ended properly
    return count == m_contentLength;
}

bool THTTPGetThread::AppendFrom(platform::HttpReply& reply, std::uint64_t from) {
    // The bytes must continue the stored part of the same file, or they do not belong to it.
    const std::optional<components::ContentRange> range =
        components::ParseContentRange(reply.Header("Content-Range").value_or(""));
    if (!range || range->first != from || (range->total && *range->total != m_contentLength))
        return false;
    components::TargetFile target = components::TargetFile::Append(m_settings.fileName, from);
    const std::uint64_t count =
        ReadBody(reply, from, [&](const char* bytes, std::size_t n) { target.Write(bytes, n); });
    target.Close();
    return from + count == m_contentLength;
}

bool THTTPGetThread::DownloadText() {
    m_address = components::DownloadAddress(m_settings.url);
    platform::HttpReply reply = Send(Ask::Whole);
    if (reply.Status() / 100 != 2)
        return false;
    m_contentLength = reply.ContentLength().value_or(0);
    CheckSize(m_contentLength);
    m_resultText.clear();
    const std::uint64_t count = ReadBody(
        reply, 0, [&](const char* bytes, std::size_t n) { m_resultText.append(bytes, n); });
    return count > 0;
}

platform::HttpReply THTTPGetThread::Send(Ask ask, const std::optional<RangeRequest>& range) {
    platform::HttpAddress address = m_address;
    bool withBody = ask != Ask::Head && !m_settings.postData.empty();
    for (int redirects = 0;; ++redirects) {
        const std::string method = ask == Ask::Head ? "HEAD" : withBody ? "POST" : "GET";
        platform::HttpReply reply = SendTo(address, method, withBody, range);
        const std::optional<std::string> location = reply.Header("Location");
        if (!components::IsRedirect(reply.Status()) || !location)
            return reply; // a redirect naming no place fails like any other status
        if (redirects == components::kMaxRedirects)
            throw platform::EHttpError("More than " + std::to_string(components::kMaxRedirects) +
                                       " redirects");
        address = components::RedirectAddress(address, *location);
        // 303 asks for the other place with GET, and so do 301 and 302 after a POST, as every
        // browser does; 307 and 308 repeat the request as it was.
        if (reply.Status() == 301 || reply.Status() == 302 || reply.Status() == 303)
            withBody = false;
    }
}

platform::HttpReply THTTPGetThread::SendTo(const platform::HttpAddress& address,
                                           const std::string& method, bool withBody,
                                           const std::optional<RangeRequest>& range) {
    ThrowIfTerminated();
    platform::HttpRequest request;
    request.method = method;
    request.version = "HTTP/1.1";
    request.headers = {
        {"Host", address.HostHeader()},
        {"User-Agent", m_settings.agent},
        {"Accept", m_settings.acceptTypes},
        {"Referer", m_settings.referrer},
        {"Authorization",
         m_settings.userName.empty()
             ? ""
             : platform::BasicCredentials(m_settings.userName, m_settings.password)},
        {"Cache-Control", m_settings.useCache ? "" : "no-cache"},
        {"Content-Type", withBody ? "application/x-www-form-urlencoded" : ""},
        {"Content-Length", withBody ? std::to_string(m_settings.postData.size()) : ""},
        {"RANGE",
         range ? "bytes=" + std::to_string(range->from) + "-" + std::to_string(range->to) : ""},
        {"If-Range", range ? range->lastModified : ""},
        {"Connection", "close"},
    };
    if (withBody)
        request.body = m_settings.postData;
    request.abort = m_link->abort;
    platform::HttpReply reply = platform::HttpSend(address, request);
    ThrowIfTerminated();
    return reply;
}

void THTTPGetThread::CheckSize(std::uint64_t size) const {
    const std::uint64_t limit =
        m_settings.toFile
            ? m_settings.maxSize
            : std::min<std::uint64_t>(m_settings.maxSize, platform::kMaxReplyInMemory);
    if (size > limit)
        throw components::EDownloadTooLarge(limit);
}

template <class Sink>
std::uint64_t THTTPGetThread::ReadBody(platform::HttpReply& reply, std::uint64_t before,
                                       Sink&& sink) {
    std::vector<char> buffer(components::kReadPiece);
    std::uint64_t count = 0;
    while (const std::size_t n = reply.Read(buffer.data(), buffer.size())) {
        ThrowIfTerminated();
        CheckSize(before + count + n);
        sink(buffer.data(), n);
        count += n;
        ReportProgress(before + count);
    }
    ThrowIfTerminated();
    return count;
}

void THTTPGetThread::ReportProgress(std::uint64_t readed) {
    if (!m_progress)
        return;
    // Frees the waiting worker when the report ran, or was dropped unrun with the queue.
    struct Completion {
        explicit Completion(std::shared_ptr<components::DownloadLink> owner)
            : link(std::move(owner)) {}
        Completion(const Completion&) = delete;
        Completion& operator=(const Completion&) = delete;
        ~Completion() {
            {
                std::lock_guard lock(link->mutex);
                link->handlerPending = false;
            }
            link->changed.notify_all();
        }
        std::shared_ptr<components::DownloadLink> link;
    };
    const std::shared_ptr<components::DownloadLink>& link = m_link;
    {
        std::lock_guard lock(link->mutex);
        if (link->componentGone)
            throw platform::EHttpAborted();
        link->handlerPending = true;
    }
    const bool posted = link->postBox->Post(
        [link, completion = std::make_shared<Completion>(link), progress = m_progress,
         self = shared_from_this(), total = static_cast<std::int64_t>(m_contentLength),
         readed = static_cast<std::int64_t>(readed), tag = m_settings.tag] {
            if (!link->component)
                return;
            try {
                progress(self.get(), total, readed, tag);
            } catch (const toolkit::ProcessExit&) {
                throw;
            } catch (...) {
                std::lock_guard failedLock(link->mutex);
                link->handlerFailed = true;
            }
        });
    if (!posted)
        throw platform::EHttpAborted(); // the application is gone
    std::unique_lock lock(link->mutex);
    link->changed.wait(
        lock, [&] { return !link->handlerPending || link->componentGone || link->stopping; });
    if (link->handlerFailed)
        throw platform::EHttpError("The progress handler failed");
}

void THTTPGetThread::PostDone() {
    // A component freed meanwhile, or an application gone, drops the end unrun.
    const std::shared_ptr<components::DownloadLink> link = m_link;
    link->postBox->Post([link, self = shared_from_this()] {
        if (link->component)
            link->component->ThreadDone(*self);
    });
}
