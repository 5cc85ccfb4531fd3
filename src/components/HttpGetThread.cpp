#include "components/HttpGetThread.h"

#include "components/HttpGetFiles.h"
#include "components/HttpGetUrl.h"
#include "platform/HttpText.h"
#include "toolkit/Application.h"

#include <thread>
#include <vector>

namespace components {
namespace {

constexpr std::size_t kReadPiece = 64 * 1024;

// The worker threads still running.
struct WorkerCount {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

WorkerCount& Workers() {
    static WorkerCount count;
    return count;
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

bool WaitForDownloadWorkers(std::chrono::milliseconds timeout) {
    WorkerCount& workers = Workers();
    std::unique_lock lock(workers.mutex);
    return workers.changed.wait_for(lock, timeout, [&] { return workers.running == 0; });
}

} // namespace components

THTTPGetThread::THTTPGetThread(Settings settings, TOnProgressEvent progress,
                               std::shared_ptr<components::DownloadLink> link)
    : m_settings(std::move(settings)), m_progress(std::move(progress)), m_link(std::move(link)) {
}

void THTTPGetThread::Start(const std::shared_ptr<THTTPGetThread>& worker) {
    components::WorkerCount& workers = components::Workers();
    {
        std::lock_guard lock(workers.mutex);
        ++workers.running;
    }
    try {
        std::thread([self = worker]() mutable {
            self->Execute();
            self->PostDone();
            self.reset();
            components::WorkerCount& count = components::Workers();
            std::lock_guard lock(count.mutex);
            --count.running;
            count.changed.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(workers.mutex);
        --workers.running;
        throw;
    }
}

void THTTPGetThread::Terminate() {
    m_terminated = true;
    m_link->abort->Abort();
}

void THTTPGetThread::ThrowIfTerminated() const {
    if (m_terminated)
        throw platform::EHttpAborted();
}

void THTTPGetThread::Execute() {
    try {
        m_succeeded = m_settings.toFile ? DownloadFile() : DownloadText();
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

    // A broken download to resume: first the file's date and length. A HEAD asks for them
    // without the body; a POST cannot be asked that way, so its reply's body goes unread.
    const bool post = !m_settings.postData.empty();
    std::optional<platform::HttpReply> probe(Send(post ? Ask::Whole : Ask::Head));
    if (probe->Status() != 200)
        return false;
    const std::optional<std::uint64_t> length = probe->ContentLength();
    const bool unchanged = probe->Header("Last-Modified") == stored.lastModified;
    if (unchanged && length && stored.size == *length) {
        m_contentLength = *length;
        return true; // complete already: only its side file was left behind
    }
    // A changed file, one of unknown length or a stored part longer than the file: the whole
    // file comes anew.
    if (!unchanged || !length || stored.size > *length) {
        if (post)
            return RewriteFrom(*probe);
        probe.reset();
        return FetchWhole();
    }
    m_contentLength = *length;
    probe.reset(); // a POST's body is not read: the connection closes

    platform::HttpReply rest =
        Send(Ask::Rest, RangeRequest{stored.size, *length, stored.lastModified});
    switch (rest.Status()) {
    case 206:
        return AppendFrom(rest, stored.size);
    case 200: // the range was ignored, or the file changed since the first reply
        return RewriteFrom(rest);
    case 416: // the server's file is not what the side file says: start again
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
    // Without Last-Modified the download could never resume; without a length or a chunked
    // end, a cut connection would pass for the end of the file.
    if (lastModified.empty() || (!reply.ContentLength() && !reply.IsChunked()))
        return false;
    m_contentLength = reply.ContentLength().value_or(0);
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
    if (m_contentLength > platform::kMaxReplyInMemory)
        return false;
    m_resultText.clear();
    const std::uint64_t count = ReadBody(reply, 0, [&](const char* bytes, std::size_t n) {
        if (n > platform::kMaxReplyInMemory - m_resultText.size())
            throw platform::EHttpError("The reply is too long for a text");
        m_resultText.append(bytes, n);
    });
    return count > 0;
}

platform::HttpReply THTTPGetThread::Send(Ask ask, const std::optional<RangeRequest>& range) {
    ThrowIfTerminated();
    const bool post = !m_settings.postData.empty();
    platform::HttpRequest request;
    request.method = ask == Ask::Head ? "HEAD" : post ? "POST" : "GET";
    request.version = "HTTP/1.1";
    request.headers = {
        {"Host", m_address.HostHeader()},
        {"User-Agent", m_settings.agent},
        {"Accept", m_settings.acceptTypes},
        {"Referer", m_settings.referrer},
        {"Authorization",
         m_settings.userName.empty()
             ? ""
             : platform::BasicCredentials(m_settings.userName, m_settings.password)},
        {"Cache-Control", m_settings.useCache ? "" : "no-cache"},
        {"Content-Type", post ? "application/x-www-form-urlencoded" : ""},
        {"Content-Length", post ? std::to_string(m_settings.postData.size()) : ""},
        {"RANGE",
         range ? "bytes=" + std::to_string(range->from) + "-" + std::to_string(range->to) : ""},
        {"If-Range", range ? range->lastModified : ""},
        {"Connection", "close"},
    };
    request.body = m_settings.postData;
    request.abort = m_link->abort;
    platform::HttpReply reply = platform::HttpSend(m_address, request);
    ThrowIfTerminated();
    return reply;
}

template <class Sink>
std::uint64_t THTTPGetThread::ReadBody(platform::HttpReply& reply, std::uint64_t before,
                                       Sink&& sink) {
    std::vector<char> buffer(components::kReadPiece);
    std::uint64_t count = 0;
    while (const std::size_t n = reply.Read(buffer.data(), buffer.size())) {
        ThrowIfTerminated();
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
    link->changed.wait(lock, [&] { return !link->handlerPending || link->componentGone; });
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
