#include "platform/HttpAbort.h"

#include <sys/socket.h>

namespace platform {

void HttpAbortSignal::Abort() noexcept {
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    // Wakes a connect, send or receive that waits on the socket; the descriptor stays open
    // until its owner closes it, after detaching, so it cannot be reused under our feet.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

bool HttpAbortSignal::IsAborted() const noexcept {
    std::lock_guard lock(m_mutex);
    return m_aborted;
}

void HttpAbortSignal::Attach(int fd) {
    std::lock_guard lock(m_mutex);
    if (m_aborted)
        throw EHttpAborted();
    m_fd = fd;
}

void HttpAbortSignal::Detach(int fd) noexcept {
    std::lock_guard lock(m_mutex);
    if (m_fd == fd)
        m_fd = -1;
}

} // namespace platform
