#pragma once

// Stopping an HTTP transfer from another thread. The transfer's socket registers with the
// signal while it is open; Abort shuts that socket down, so a wait for the connection or for
// the next byte ends at once and the transfer fails with EHttpAborted.

#include "platform/HttpError.h"

#include <mutex>

namespace platform {

// A transfer stopped by HttpAbortSignal::Abort.
class EHttpAborted : public EHttpError {
public:
    EHttpAborted() : EHttpError("The transfer was aborted") {}
};

class HttpAbortSignal {
public:
    HttpAbortSignal() = default;
    HttpAbortSignal(const HttpAbortSignal&) = delete;
    HttpAbortSignal& operator=(const HttpAbortSignal&) = delete;

    // From any thread, any number of times; transfers started later fail at once.
    void Abort() noexcept;
    bool IsAborted() const noexcept;

private:
    friend class Socket;
    // Raises EHttpAborted when the signal has already been given.
    void Attach(int fd);
    void Detach(int fd) noexcept;

    mutable std::mutex m_mutex;
    int m_fd = -1; // the open socket of the transfer, shut down by Abort
    bool m_aborted = false;
};

} // namespace platform
