#pragma once

// The worker of THTTPGet: one transfer on a thread of its own. It copies every setting at its
// start, reports progress on the window thread (waiting until the handler ran) and posts its
// end there. It shares only a DownloadLink with the component, so that destroying the
// component during a transfer leaves the worker nothing to call back.

#include "components/HttpGet.h"
#include "components/HttpGetWorkers.h"
#include "platform/HttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace toolkit {
class PostBox;
}

namespace components {

struct DownloadLink {
    std::shared_ptr<toolkit::PostBox> postBox; // of the application that receives the events
    THTTPGet* component = nullptr;             // window thread only; null once it went
    std::shared_ptr<platform::HttpAbortSignal> abort =
        std::make_shared<platform::HttpAbortSignal>();

    std::mutex mutex;
    std::condition_variable changed;
    bool componentGone = false;  // nobody waits for the transfer any more
    bool stopping = false;       // the transfer was told to stop
    bool handlerPending = false; // a progress report waits for the window thread
    bool handlerFailed = false;  // a progress handler raised

    // Window thread: the component is going; the worker stops waiting for it.
    void Disconnect();
};

} // namespace components

class THTTPGetThread : public TObject, public std::enable_shared_from_this<THTTPGetThread> {
public:
    struct Settings {
        int tag = 0;
        std::string acceptTypes;
        std::string agent;
        std::string url;
        std::string fileName;
        std::string userName;
        std::string password;
        std::string postData;
        std::string referrer;
        bool binaryData = false;
        bool useCache = false;
        bool toFile = false;
        std::uint64_t maxSize = kDefaultMaxDownloadSize;
    };

    THTTPGetThread(Settings settings, TOnProgressEvent progress,
                   std::shared_ptr<components::DownloadLink> link);

    // Runs the transfer on a download thread (DownloadWorkers) that keeps the worker alive
    // until its end was posted.
    static void Start(const std::shared_ptr<THTTPGetThread>& worker);
    // Any thread: stop at the next check (a blocked wait ends at once); the result is false.
    void Terminate();

    bool Result() const { return m_succeeded && !m_terminated; }
    bool ToFile() const { return m_settings.toFile; }
    int Tag() const { return m_settings.tag; }
    const std::string& FileName() const { return m_settings.fileName; }
    // The length of the whole file (the first reply's Content-Length), or the bytes received
    // when no reply announced one.
    std::int64_t ContentLength() const { return static_cast<std::int64_t>(m_contentLength); }
    const std::string& ResultText() const { return m_resultText; }

private:
    enum class Ask { Whole, Head, Rest };
    struct RangeRequest {
        std::uint64_t from;
        std::uint64_t to;
        std::string lastModified; // If-Range: only while the file is unchanged
    };

    void Execute();
    bool DownloadFile();
    bool DownloadText();
    // The whole file from a 200 reply, written anew with its side file.
    bool RewriteFrom(platform::HttpReply& reply);
    // The rest of the file from a 206 reply to the range request.
    bool AppendFrom(platform::HttpReply& reply, std::uint64_t from);
    // The whole file from a plain request: a 200 reply written anew.
    bool FetchWhole();
    // Sends the request, following redirects to http addresses (at most kMaxRedirects).
    platform::HttpReply Send(Ask ask, const std::optional<RangeRequest>& range = std::nullopt);
    platform::HttpReply SendTo(const platform::HttpAddress& address, const std::string& method,
                               bool withBody, const std::optional<RangeRequest>& range);
    // Raises EDownloadTooLarge when a file of `size` bytes is more than the transfer may bring.
    void CheckSize(std::uint64_t size) const;
    // Reads the body into `sink`, reporting progress from `before` bytes on; the count read.
    // Raises EDownloadTooLarge once `before` and the count pass the size limit.
    template <class Sink>
    std::uint64_t ReadBody(platform::HttpReply& reply, std::uint64_t before, Sink&& sink);
    // Runs OnProgress on the window thread and waits until it ran.
    void ReportProgress(std::uint64_t readed);
    void PostDone();
    void ThrowIfTerminated() const;

    const Settings m_settings;
    const TOnProgressEvent m_progress;
    const std::shared_ptr<components::DownloadLink> m_link;
    std::atomic<bool> m_terminated{false};
    // The target holds what this download wrote, now or in an earlier, broken run.
    bool m_targetWritten = false;

    // Written by the worker before it posts its end; read by the window thread after.
    platform::HttpAddress m_address;
    bool m_succeeded = false;
    std::uint64_t m_contentLength = 0;
    std::string m_resultText;
};
