#include "editor/AttachmentDownloads.h"

#include "toolkit/Application.h"

#include <algorithm>

namespace editor {

void AttachmentDownloads::Start(const std::string& url, const std::string& fileName,
                                std::uint64_t maxSize, int tag, TOnDoneFileEvent done,
                                TNotifyEvent failed, std::unique_ptr<toolkit::WaitWindow> wait) {
    Ending ending{tag, std::move(done), std::move(failed), std::move(wait)};
    const auto running =
        std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& transfer) {
            return !transfer.ended && transfer.fileName == fileName;
        });
    if (running != m_transfers.end()) {
        running->endings.push_back(std::move(ending));
        return;
    }
    m_transfers.emplace_back();
    const Iterator transfer = std::prev(m_transfers.end());
    transfer->get = std::make_unique<THTTPGet>(nullptr);
    transfer->fileName = fileName;
    transfer->endings.push_back(std::move(ending));
    THTTPGet& get = *transfer->get;
    get.URL = url;
    get.FileName = fileName;
    get.mtag = tag;
    get.MaxSize = maxSize;
    get.OnDoneFile = [this, transfer](TObject* sender, const std::string& file, std::int64_t size,
                                      int) { Done(transfer, sender, file, size); };
    get.OnError = [this, transfer](TObject* sender) { Failed(transfer, sender); };
    try {
        get.GetFile();
    } catch (...) {
        m_transfers.erase(transfer);
        throw;
    }
}

std::vector<AttachmentDownloads::Ending> AttachmentDownloads::Finish(Iterator transfer) {
    transfer->ended = true;
    // A handler may free this set: the endings are taken out before any runs.
    std::vector<Ending> endings = std::move(transfer->endings);
    for (Ending& ending : endings) {
        ending.wait.reset();
    }
    Release(transfer);
    return endings;
}

void AttachmentDownloads::Done(Iterator transfer, TObject* sender, const std::string& file,
                               std::int64_t size) {
    for (Ending& ending : Finish(transfer)) {
        if (ending.done) {
            ending.done(sender, file, size, ending.tag);
        }
    }
}

void AttachmentDownloads::Failed(Iterator transfer, TObject* sender) {
    for (Ending& ending : Finish(transfer)) {
        if (ending.failed) {
            ending.failed(sender);
        }
    }
}

void AttachmentDownloads::Release(Iterator transfer) {
    Application->Post([this, transfer, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.lock()) {
            m_transfers.erase(transfer);
        }
    });
}

} // namespace editor
