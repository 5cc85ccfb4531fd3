#pragma once

// A TCP stream socket owned by one object: the descriptor is closed when the object goes.
// Waits are bounded: connecting by the connect time-out, each send or receive by the idle
// time-out (no byte moved for that long), and an abort signal ends any wait at once.

#include "platform/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class HttpAbortSignal;

inline constexpr std::chrono::milliseconds kWaitForever{-1};

struct HttpTimeouts {
    std::chrono::milliseconds connect{30'000}; // for the whole connection set-up
    std::chrono::milliseconds idle{60'000};    // without a byte sent or received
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
    // connect time-out; sends and receives then wait at most the idle time-out. Raises
    // EHttpError when the host is unknown, every address refuses or time runs out, and
    // EHttpAborted when the signal (if any) is given.
    static Socket Connect(const std::string& host, std::uint16_t port,
                          const HttpTimeouts& timeouts = DefaultHttpTimeouts(),
                          std::shared_ptr<HttpAbortSignal> abort = nullptr);
    // A listening socket on 127.0.0.1; port 0 lets the system choose (see LocalPort).
    static Socket ListenLocal(std::uint16_t port = 0, int backlog = 16);

    // A connection that waits without time-out.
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
    [[noreturn]] void ThrowIdle(std::string_view waitingFor) const;

    FileDescriptor m_fd;
    std::chrono::milliseconds m_idle = kWaitForever;
    std::shared_ptr<HttpAbortSignal> m_abort;
};

} // namespace platform
