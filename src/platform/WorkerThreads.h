#pragma once

// Threads kept joinable: one that ended is joined at the next start or wait, and the program's
// end asks those still running to stop and joins them, so that none runs on while the
// program's objects are being freed.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace platform {

class WorkerThreads {
public:
    WorkerThreads() = default;
    // Stops and joins every thread.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs `body` (which must not raise) on a new thread; `stop` asks it to end early and may
    // be called from any thread while it runs.
    void Launch(std::function<void()> body, std::function<void()> stop);
    // Waits until every thread has ended and joins them; false when time ran out first.
    bool WaitForAll(std::chrono::milliseconds timeout);
    // Asks every running thread to stop and joins them all.
    void StopAll();

private:
    struct Worker {
        std::thread thread;
        std::function<void()> stop; // empty once the thread has ended
        bool ended = false;
    };
    // With the lock held: joins the threads that have ended and forgets them.
    void JoinEnded();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Worker> m_workers;
};

} // namespace platform
