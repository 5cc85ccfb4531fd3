#pragma once

// THTTPGet: fetches one address over HTTP into a file or a text on a worker thread of its own,
// reporting progress and the end on the window thread. A file download resumes where a broken
// one stopped: the server's Last-Modified value waits in the side file FileName + ".utt", and
// the missing bytes are asked for with a range request that holds only while the file is
// unchanged (If-Range). Redirects to http addresses are followed, at most five.

#include "toolkit/Component.h"
#include "toolkit/Events.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class THTTPGetThread;

// The most a download brings unless told otherwise (MaxSize).
inline constexpr std::uint64_t kDefaultMaxDownloadSize = std::uint64_t{256} << 20;

namespace components {
struct DownloadLink;
}

// Sizes are 64-bit: files over 2 GB report correctly.
using TOnProgressEvent =
    std::function<void(TObject* Sender, std::int64_t TotalSize, std::int64_t Readed, int mtag)>;
using TOnDoneFileEvent = std::function<void(TObject* Sender, const std::string& FileName,
                                            std::int64_t FileSize, int mtag)>;
using TOnDoneStringEvent =
    std::function<void(TObject* Sender, const std::string& Result, int mtag)>;
using TOnDoneHeadersEvent =
    std::function<void(TObject* Sender, const std::string& Result, int mtag)>;

class THTTPGet : public TComponent {
public:
    explicit THTTPGet(TComponent* owner);
    // Aborts a running transfer; its end reaches nobody.
    ~THTTPGet() override;

    // Copied by the worker when a transfer starts; later changes do not reach it.
    std::string AcceptTypes = "*/*";
    std::string Agent = "Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)";
    bool BinaryData = false; // kept for callers; changes nothing in a transfer
    std::string URL;
    bool UseCache = false; // false asks caches on the way for a fresh answer
    std::string FileName;
    int mtag = 0;
    std::string UserName;
    std::string Password;
    std::string PostQuery; // not empty: the request is a POST of this form body
    std::string Referer;
    bool WaitThread = false;
    // A reply announcing or bringing more bytes fails, and the download removes what it
    // wrote of the target (and the side file): a file that large would never complete.
    std::uint64_t MaxSize = kDefaultMaxDownloadSize;

    TOnProgressEvent OnProgress;
    TOnDoneFileEvent OnDoneFile;
    TOnDoneStringEvent OnDoneString;
    TOnDoneHeadersEvent OnDoneHeaders; // no transfer raises it
    TNotifyEvent OnError;

    // Starts a download into FileName; nothing while a transfer runs. With WaitThread, returns
    // after the transfer's end event ran, handling window messages meanwhile.
    void GetFile();
    // Starts a download into a text, handed to OnDoneString; nothing while a transfer runs.
    // With WaitThread, handles the window messages waiting now and returns.
    void GetString();
    // Stops a running transfer: it ends with OnError, also when it was about to succeed.
    void Abort();

    bool Busy() const { return m_worker != nullptr; }
    // The outcome of the last transfer that ended.
    bool Result() const { return m_result; }

private:
    friend class THTTPGetThread;
    void Start(bool toFile);
    // The worker's end, on the window thread.
    void ThreadDone(THTTPGetThread& worker);

    std::shared_ptr<THTTPGetThread> m_worker;
    std::shared_ptr<components::DownloadLink> m_link;
    bool m_result = false;
};
