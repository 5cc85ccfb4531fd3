#include "platform/WorkerThreads.h"

#include <iterator>

namespace platform {

WorkerThreads::~WorkerThreads() {
    StopAll();
}

void WorkerThreads::Launch(std::function<void()> body, std::function<void()> stop) {
    std::lock_guard lock(m_mutex);
    JoinEnded();
    m_workers.emplace_back();
    const auto worker = std::prev(m_workers.end());
    worker->stop = std::move(stop);
    try {
        // The thread reaches its entry only under the lock, which this call holds until the
        // entry is complete.
        worker->thread = std::thread([this, worker, body = std::move(body)] {
            body();
            std::lock_guard endLock(m_mutex);
            worker->ended = true;
            worker->stop = nullptr;
            m_changed.notify_all();
        });
    } catch (...) {
        m_workers.erase(worker);
        throw;
    }
}

void WorkerThreads::JoinEnded() {
    for (auto worker = m_workers.begin(); worker != m_workers.end();) {
        if (!worker->ended) {
            ++worker;
            continue;
        }
        // It has left the lock for good: joining waits only for its return.
        worker->thread.join();
        worker = m_workers.erase(worker);
    }
}

bool WorkerThreads::WaitForAll(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    const bool allEnded = m_changed.wait_for(lock, timeout, [this] {
        for (const Worker& worker : m_workers)
            if (!worker.ended)
                return false;
        return true;
    });
    JoinEnded();
    return allEnded;
}

void WorkerThreads::StopAll() {
    std::list<Worker> workers;
    {
        std::lock_guard lock(m_mutex);
        for (Worker& worker : m_workers)
            if (worker.stop)
                worker.stop();
        // The entries move along with the threads that still mark them ended.
        workers.splice(workers.end(), m_workers);
    }
    for (Worker& worker : workers)
        worker.thread.join();
}

} // namespace platform
