#pragma once

// The threads the downloads run on (see platform::WorkerThreads): the program's end stops and
// joins those still running, so that no download runs on while the program's objects are being
// freed.

#include "platform/WorkerThreads.h"

#include <chrono>

namespace components {

// The download threads of the process.
platform::WorkerThreads& DownloadWorkers();

// Waits until every download thread has ended; false when time ran out first.
bool WaitForDownloadWorkers(std::chrono::milliseconds timeout);
// Stops the downloads still running and waits for their threads: the program's end, before
// its application goes. Each stopped download ends as an aborted one (OnError, posted like
// any end, so it runs only if the message loop runs again).
void StopDownloadWorkers();

} // namespace components
