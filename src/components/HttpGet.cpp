#include "components/HttpGet.h"

#include "components/HttpGetThread.h"
#include "toolkit/Application.h"

THTTPGet::THTTPGet(TComponent* owner) : TComponent(owner) {
}

THTTPGet::~THTTPGet() {
    Abort();
    if (m_link)
        m_link->Disconnect();
}

void THTTPGet::GetFile() {
    Start(true);
}

void THTTPGet::GetString() {
    Start(false);
}

void THTTPGet::Start(bool toFile) {
    if (m_worker)
        return;
    auto link = std::make_shared<components::DownloadLink>();
    link->postBox = Application->SharedPostBox();
    link->component = this;
    auto worker = std::make_shared<THTTPGetThread>(
        THTTPGetThread::Settings{mtag, AcceptTypes, Agent, URL, FileName, UserName, Password,
                                 PostQuery, Referer, BinaryData, UseCache, toFile, MaxSize},
        OnProgress, link);
    m_link = link;
    m_worker = worker;
    THTTPGetThread::Start(worker);
    if (!WaitThread)
        return;
    if (toFile) {
        // The end handler may free this component: the token tells.
        const std::shared_ptr<const bool> alive = AliveToken();
        Application->RunUntil([&] { return !*alive || !m_worker; });
    } else {
        Application->ProcessMessages();
    }
}

void THTTPGet::Abort() {
    if (m_worker)
        m_worker->Terminate();
}

void THTTPGet::ThreadDone(THTTPGetThread& worker) {
    if (m_worker.get() != &worker)
        return;
    m_result = worker.Result();
    // Idle before the event: its handler may start the next transfer or free this component.
    m_worker.reset();
    m_link.reset();
    if (!m_result)
        toolkit::Fire(OnError, this);
    else if (worker.ToFile())
        toolkit::Fire(OnDoneFile, this, worker.FileName(), worker.ContentLength(), worker.Tag());
    else
        toolkit::Fire(OnDoneString, this, worker.ResultText(), worker.Tag());
}
