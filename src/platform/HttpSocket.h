#pragma once

// A TCP stream socket owned by one object: the descriptor is closed when the object goes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Resolves the host and connects to the first of its addresses that answers.
    // Raises EHttpError when the host is unknown or every address refuses.
    static Socket Connect(const std::string& host, std::uint16_t port);
    // A listening socket on 127.0.0.1; port 0 lets the system choose (see LocalPort).
    static Socket ListenLocal(std::uint16_t port = 0);

    Socket Accept() const;
    std::uint16_t LocalPort() const;

    void SendAll(std::string_view bytes) const;
    // Reads what has arrived, at most `size` bytes; 0 when the peer closed the connection.
    std::size_t Receive(char* buffer, std::size_t size) const;
    // No more sending: the peer reads the end of the stream.
    void ShutdownSend() const;

    bool IsOpen() const { return m_fd >= 0; }

private:
    explicit Socket(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace platform
