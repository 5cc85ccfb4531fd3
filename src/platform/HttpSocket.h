#pragma once

// A TCP stream socket owned by one object: the descriptor is closed when the object goes.
// Waits are bounded: connecting by the connect time-out, sending and receiving by a low-speed
// limit (a peer that moves too few bytes for too long, silent or trickling, is a broken
// connection), all of them by an optional limit on the whole connection, and an abort signal
// ends any wait at once.

#include "platform/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class HttpAbortSignal;

inline constexpr std::chrono::milliseconds kWaitForever{-1};

struct HttpTimeouts {
    std::chrono::milliseconds connect{30'000}; // for the whole connection set-up
    // A connection that moves fewer than `lowSpeedBytes` (sent and received together) within
    // `lowSpeedTime` fails: one byte now and then must not hold a request open for ever.
    std::chrono::milliseconds lowSpeedTime{60'000};
    std::size_t lowSpeedBytes = 1024;
    // From the start of connecting to the last wait: a peer that keeps moving enough bytes
    // still ends when this runs out. kWaitForever: no such limit.
    std::chrono::milliseconds whole = kWaitForever;
};

// The time-outs a request gets unless it says otherwise. Process-wide, so that tests can
// shorten them for code that makes its requests deep inside.
HttpTimeouts DefaultHttpTimeouts();
void SetDefaultHttpTimeouts(HttpTimeouts timeouts);

class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept = default;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Resolves the host and connects to the first of its addresses that answers within the
    // connect time-out; sends and receives then keep to the low-speed limit. Raises
    // EHttpError when the host is unknown, every address refuses or time runs out, and
    // EHttpAborted when the signal (if any) is given.
    static Socket Connect(const std::string& host, std::uint16_t port,
                          const HttpTimeouts& timeouts = DefaultHttpTimeouts(),
                          std::shared_ptr<HttpAbortSignal> abort = nullptr);
    // A listening socket on 127.0.0.1; port 0 lets the system choose (see LocalPort).
    static Socket ListenLocal(std::uint16_t port = 0, int backlog = 16);

    // A connection that waits without limit.
    Socket Accept() const;
    std::uint16_t LocalPort() const;

    void SendAll(std::string_view bytes) const;
    // Reads what has arrived, at most `size` bytes; 0 when the peer closed the connection.
    std::size_t Receive(char* buffer, std::size_t size) const;
    // No more sending: the peer reads the end of the stream.
    void ShutdownSend() const;

    bool IsOpen() const { return m_fd.IsOpen(); }

private:
    explicit Socket(int fd) : m_fd(fd) {}
    void Close() noexcept;
    // Raises EHttpAborted when the abort signal was given.
    void ThrowIfAborted() const;
    // Counts bytes that moved; once enough moved, the next span of the low-speed time begins.
    void Moved(std::size_t bytes) const;
    // Waits for the descriptor until the current span of the low-speed time or the whole
    // connection's time ends; raises EHttpError when one ends first, EHttpAborted when the
    // transfer was aborted.
    void WaitUntilReady(short events, std::string_view waitingFor) const;

    FileDescriptor m_fd;
    std::chrono::milliseconds m_lowSpeedTime = kWaitForever; // none on accepted connections
    std::size_t m_lowSpeedBytes = 0;
    // The span that must see m_lowSpeedBytes move: when it began and what moved since.
    mutable std::chrono::steady_clock::time_point m_spanStart;
    mutable std::size_t m_spanBytes = 0;
    std::optional<std::chrono::steady_clock::time_point> m_deadline; // of the whole connection
    std::chrono::milliseconds m_whole = kWaitForever;
    std::shared_ptr<HttpAbortSignal> m_abort;
};

} // namespace platform
