#include "platform/HttpSocket.h"

#include "platform/HttpAbort.h"
#include "platform/HttpError.h"
#include "platform/SystemReason.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::mutex g_defaultsMutex;
HttpTimeouts g_defaults;

std::string DurationText(milliseconds duration) {
    return duration.count() % 1000 == 0 ? std::to_string(duration.count() / 1000) + " seconds"
                                        : std::to_string(duration.count()) + " ms";
}

struct AddrInfoRelease {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoRelease>;

// Waits on one descriptor. A negative time-out waits for ever; EINTR does not restart the
// clock. False when time ran out.
bool PollFor(int fd, short events, milliseconds timeout) {
    const bool forever = timeout.count() < 0;
    const Clock::time_point deadline = Clock::now() + (forever ? milliseconds(0) : timeout);
    for (;;) {
        int wait = -1;
        if (!forever) {
            const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
            wait = static_cast<int>(std::max<milliseconds::rep>(left, 0));
        }
        pollfd entry{fd, events, 0};
        const int rc = ::poll(&entry, 1, wait);
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        if (errno != EINTR)
            throw EHttpError("Waiting on the connection failed: " + SystemReason(errno));
    }
}

} // namespace

HttpTimeouts DefaultHttpTimeouts() {
    std::lock_guard lock(g_defaultsMutex);
    return g_defaults;
}

void SetDefaultHttpTimeouts(HttpTimeouts timeouts) {
    std::lock_guard lock(g_defaultsMutex);
    g_defaults = timeouts;
}

Socket::~Socket() {
    Close();
}

void Socket::Close() noexcept {
    // Detached first: an abort must never shut down a descriptor number reused meanwhile.
    if (m_fd.IsOpen() && m_abort)
        m_abort->Detach(m_fd.Get());
    m_fd.Reset();
}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::move(other.m_fd);
        m_lowSpeedTime = other.m_lowSpeedTime;
        m_lowSpeedBytes = other.m_lowSpeedBytes;
        m_spanStart = other.m_spanStart;
        m_spanBytes = other.m_spanBytes;
        m_deadline = other.m_deadline;
        m_whole = other.m_whole;
        m_abort = std::move(other.m_abort);
    }
    return *this;
}

Socket Socket::Connect(const std::string& host, std::uint16_t port, const HttpTimeouts& timeouts,
                       std::shared_ptr<HttpAbortSignal> abort) {
    if (abort && abort->IsAborted())
        throw EHttpAborted();
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> wholeDeadline;
    milliseconds connectLimit = timeouts.connect;
    if (timeouts.whole.count() >= 0) {
        wholeDeadline = start + timeouts.whole;
        if (connectLimit.count() < 0 || timeouts.whole < connectLimit)
            connectLimit = timeouts.whole;
    }
    const Clock::time_point deadline = start + connectLimit;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        throw EHttpError("Host not found: " + host + " (" + gai_strerror(rc) + ")");
    AddrInfoList list(found);

    std::string lastReason;
    for (addrinfo* a = list.get(); a; a = a->ai_next) {
        Socket candidate(
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol));
        if (!candidate.IsOpen()) {
            lastReason = SystemReason(errno);
            continue;
        }
        candidate.m_lowSpeedTime = timeouts.lowSpeedTime;
        candidate.m_lowSpeedBytes = timeouts.lowSpeedBytes;
        candidate.m_deadline = wholeDeadline;
        candidate.m_whole = timeouts.whole;
        if (abort) {
            abort->Attach(candidate.m_fd.Get());
            candidate.m_abort = abort;
        }
        if (::connect(candidate.m_fd.Get(), a->ai_addr, a->ai_addrlen) == 0) {
            candidate.m_spanStart = Clock::now();
            return candidate;
        }
        if (errno != EINPROGRESS) {
            candidate.ThrowIfAborted();
            lastReason = SystemReason(errno);
            continue;
        }
        const milliseconds left =
            connectLimit.count() < 0
                ? kWaitForever
                : std::max(milliseconds(0),
                           std::chrono::ceil<milliseconds>(deadline - Clock::now()));
        const bool ready = PollFor(candidate.m_fd.Get(), POLLOUT, left);
        candidate.ThrowIfAborted();
        if (!ready) {
            lastReason = "no connection within " + DurationText(connectLimit);
            continue;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(candidate.m_fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        if (error == 0) {
            candidate.m_spanStart = Clock::now();
            return candidate;
        }
        lastReason = SystemReason(error);
    }
    throw EHttpError("Could not connect to " + host + ":" + service + ": " + lastReason);
}

Socket Socket::ListenLocal(std::uint16_t port, int backlog) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.IsOpen())
        throw EHttpError("Cannot create a socket: " + SystemReason(errno));
    int yes = 1;
    ::setsockopt(s.m_fd.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s.m_fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s.m_fd.Get(), backlog) != 0)
        throw EHttpError("Cannot listen on 127.0.0.1: " + SystemReason(errno));
    return s;
}

Socket Socket::Accept() const {
    int fd;
    do
        fd = ::accept4(m_fd.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw EHttpError("Accepting a connection failed: " + SystemReason(errno));
    return Socket(fd);
}

std::uint16_t Socket::LocalPort() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw EHttpError("Cannot read the socket's address: " + SystemReason(errno));
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

void Socket::ThrowIfAborted() const {
    if (m_abort && m_abort->IsAborted())
        throw EHttpAborted();
}

void Socket::Moved(std::size_t bytes) const {
    m_spanBytes += bytes;
    if (m_spanBytes >= m_lowSpeedBytes) {
        m_spanStart = Clock::now();
        m_spanBytes = 0;
    }
}

void Socket::WaitUntilReady(short events, std::string_view waitingFor) const {
    const auto leftUntil = [](Clock::time_point end) {
        return std::max(milliseconds(0), std::chrono::ceil<milliseconds>(end - Clock::now()));
    };
    milliseconds left = kWaitForever;
    if (m_lowSpeedTime.count() >= 0)
        left = leftUntil(m_spanStart + m_lowSpeedTime);
    bool wholeEndsFirst = false;
    if (m_deadline && (left.count() < 0 || leftUntil(*m_deadline) < left)) {
        left = leftUntil(*m_deadline);
        wholeEndsFirst = true;
    }
    const bool ready = PollFor(m_fd.Get(), events, left);
    ThrowIfAborted();
    if (ready)
        return;
    if (wholeEndsFirst)
        throw EHttpError("The connection took longer than " + DurationText(m_whole) + " while " +
                         std::string(waitingFor));
    throw EHttpError("The connection moved fewer than " + std::to_string(m_lowSpeedBytes) +
                     " bytes in " + DurationText(m_lowSpeedTime) + " while " +
                     std::string(waitingFor));
}

void Socket::SendAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a peer that went away is an error of this request, not the end of
        // the program. MSG_DONTWAIT: a peer that stops reading is caught by the low-speed wait.
        const ssize_t sent =
            ::send(m_fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            Moved(static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            WaitUntilReady(POLLOUT, "sending");
            continue;
        }
        ThrowIfAborted();
        throw EHttpError("Sending failed: " + SystemReason(errno));
    }
}

std::size_t Socket::Receive(char* buffer, std::size_t size) const {
    for (;;) {
        const ssize_t got = ::recv(m_fd.Get(), buffer, size, MSG_DONTWAIT);
        if (got > 0) {
            Moved(static_cast<std::size_t>(got));
            return static_cast<std::size_t>(got);
        }
        if (got == 0) {
            // An aborted transfer reads the end of the stream: it is no end of the reply.
            ThrowIfAborted();
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            WaitUntilReady(POLLIN, "waiting for the server");
            continue;
        }
        ThrowIfAborted();
        throw EHttpError("Receiving failed: " + SystemReason(errno));
    }
}

void Socket::ShutdownSend() const {
    ::shutdown(m_fd.Get(), SHUT_WR);
}

} // namespace platform
