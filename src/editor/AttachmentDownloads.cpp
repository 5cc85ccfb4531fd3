#include "editor/AttachmentDownloads.h"

#include "toolkit/Application.h"

namespace editor {

void AttachmentDownloads::Start(const std::string& url, const std::string& fileName, int tag,
                                TOnDoneFileEvent done, TNotifyEvent failed,
                                std::unique_ptr<toolkit::WaitWindow> wait) {
    m_transfers.push_back({std::make_unique<THTTPGet>(nullptr), std::move(wait)});
    const Iterator transfer = std::prev(m_transfers.end());
    THTTPGet& get = *transfer->get;
    get.URL = url;
    get.FileName = fileName;
    get.mtag = tag;
    get.OnDoneFile = [this, transfer, done = std::move(done)](
                         TObject* sender, const std::string& file, std::int64_t size, int endTag) {
        transfer->wait.reset();
        Release(transfer);
        if (done) {
            done(sender, file, size, endTag);
        }
    };
    get.OnError = [this, transfer, failed = std::move(failed)](TObject* sender) {
        transfer->wait.reset();
        Release(transfer);
        if (failed) {
            failed(sender);
        }
    };
    try {
        get.GetFile();
    } catch (...) {
        m_transfers.erase(transfer);
        throw;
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
