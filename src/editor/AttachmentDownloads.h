#pragma once

// The record window's attachment downloads: each runs in a downloader of its own, with the
// wait window that belongs to it, and both are let go once its end has been handled. Freeing
// the set aborts what still runs; their ends then reach nobody.

#include "components/HttpGet.h"
#include "platform/HttpReply.h"
#include "store/AttachmentNames.h"
#include "toolkit/WaitWindow.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace editor {

// The most a preview may bring: twice what the bridge takes in an upload, so a stored picture
// always fits while a server that sends without end cannot fill the cache.
inline constexpr std::uint64_t kPreviewDownloadLimit = 2 * store::kBridgeAttachmentLimit;
// The most a written-out file may bring: as much as the bridge client takes in a reply, since
// a stored file may have reached the server by other means than an upload.
inline constexpr std::uint64_t kFileDownloadLimit = platform::kMaxReplyInMemory;

class AttachmentDownloads {
public:
    AttachmentDownloads() = default;
    AttachmentDownloads(const AttachmentDownloads&) = delete;
    AttachmentDownloads& operator=(const AttachmentDownloads&) = delete;

    // Starts fetching `url` into `fileName`, failing when the file is over `maxSize` bytes. At
    // the end, on the window thread, the wait window (when given) is freed first, then `done`
    // or `failed` runs (either may be empty). While a transfer into the same file still runs,
    // no second one writes it: the request waits for that transfer's end instead.
    void Start(const std::string& url, const std::string& fileName, std::uint64_t maxSize, int tag,
               TOnDoneFileEvent done, TNotifyEvent failed,
               std::unique_ptr<toolkit::WaitWindow> wait = nullptr);

    std::size_t Running() const { return m_transfers.size(); }

private:
    // What a request wants at the end of the transfer it waits for.
    struct Ending {
        int tag = 0;
        TOnDoneFileEvent done;
        TNotifyEvent failed;
        std::unique_ptr<toolkit::WaitWindow> wait;
    };
    struct Transfer {
        std::unique_ptr<THTTPGet> get;
        std::string fileName;
        // The request that started it first, then those that came while it ran.
        std::vector<Ending> endings;
        bool ended = false;
    };
    using Iterator = std::list<Transfer>::iterator;

    // Marks the transfer ended, frees its wait windows and queues its release; gives the
    // endings to run.
    std::vector<Ending> Finish(Iterator transfer);
    void Done(Iterator transfer, TObject* sender, const std::string& file, std::int64_t size);
    void Failed(Iterator transfer, TObject* sender);

    // The downloader runs the end event from inside itself: it is freed by a later message.
    void Release(Iterator transfer);

    std::list<Transfer> m_transfers;
    // Releases still queued when the set is freed find it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace editor
