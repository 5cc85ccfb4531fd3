#pragma once

// The one owner of an open file descriptor: closed once, on every path, when the owner goes.

#include <filesystem>
#include <sys/types.h>
#include <utility>

namespace platform {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const noexcept { return m_fd; }
    bool IsOpen() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return IsOpen(); }

    // Gives the descriptor up without closing it.
    int Release() noexcept { return std::exchange(m_fd, -1); }
    // Closes the descriptor held (if any) and takes fd.
    void Reset(int fd = -1) noexcept;

private:
    int m_fd = -1;
};

// open(2) on a native path, always close-on-exec (a program this one starts must not inherit
// the file or a lock on it), retried when a signal interrupts it. Not open on failure, with
// errno telling why.
FileDescriptor OpenFile(const std::filesystem::path& path, int flags, mode_t mode = 0);

} // namespace platform
