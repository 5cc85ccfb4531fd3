#include "components/HttpGetWorkers.h"

namespace components {

platform::WorkerThreads& DownloadWorkers() {
    // Its end joins the threads still there, so none outlives it.
    static platform::WorkerThreads workers;
    return workers;
}

bool WaitForDownloadWorkers(std::chrono::milliseconds timeout) {
    return DownloadWorkers().WaitForAll(timeout);
}

void StopDownloadWorkers() {
    DownloadWorkers().StopAll();
}

} // namespace components
