#include "platform/HttpSocket.h"

#include "platform/HttpError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

std::string SystemReason(int error) {
    return std::strerror(error);
}

struct AddrInfoRelease {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoRelease>;

} // namespace

Socket::~Socket() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Socket::Socket(Socket&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        Socket old(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

Socket Socket::Connect(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        throw EHttpError("Host not found: " + host + " (" + gai_strerror(rc) + ")");
    AddrInfoList list(found);

    int lastError = 0;
    for (addrinfo* a = list.get(); a; a = a->ai_next) {
        Socket candidate(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (!candidate.IsOpen()) {
            lastError = errno;
            continue;
        }
        int rc;
        do
            rc = ::connect(candidate.m_fd, a->ai_addr, a->ai_addrlen);
        while (rc != 0 && errno == EINTR);
        if (rc == 0)
            return candidate;
        lastError = errno;
    }
    throw EHttpError("Could not connect to " + host + ":" + service + ": " +
                     SystemReason(lastError));
}

Socket Socket::ListenLocal(std::uint16_t port) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.IsOpen())
        throw EHttpError("Cannot create a socket: " + SystemReason(errno));
    int yes = 1;
    ::setsockopt(s.m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s.m_fd, 16) != 0)
        throw EHttpError("Cannot listen on 127.0.0.1: " + SystemReason(errno));
    return s;
}

Socket Socket::Accept() const {
    int fd;
    do
        fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw EHttpError("Accepting a connection failed: " + SystemReason(errno));
    return Socket(fd);
}

std::uint16_t Socket::LocalPort() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw EHttpError("Cannot read the socket's address: " + SystemReason(errno));
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

void Socket::SendAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a peer that went away is an error of this request, not the end of
        // the program.
        ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            throw EHttpError("Sending failed: " + SystemReason(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::size_t Socket::Receive(char* buffer, std::size_t size) const {
    for (;;) {
        ssize_t got = ::recv(m_fd, buffer, size, 0);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw EHttpError("Receiving failed: " + SystemReason(errno));
    }
}

void Socket::ShutdownSend() const {
    ::shutdown(m_fd, SHUT_WR);
}

} // namespace platform
