#include "platform/FileContents.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"
#include "platform/SystemReason.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void ThrowCannotOpen(std::string_view path, const std::string& reason) {
    throw EInOutError("Cannot open file \"" + std::string(path) + "\". " + reason);
}

[[noreturn]] void ThrowCannotCreate(std::string_view path, const std::string& reason) {
    throw EInOutError("Cannot create file \"" + std::string(path) + "\". " + reason);
}

[[noreturn]] void ThrowCannotRead(std::string_view path, const std::string& reason) {
    throw EInOutError("Cannot read file \"" + std::string(path) + "\". " + reason);
}

} // namespace

std::string ReadWholeFile(std::string_view path) {
    const std::optional<std::filesystem::path> native = NativePath(path);
    if (!native) {
        ThrowCannotOpen(path, SystemReason(ENOENT));
    }
    const FileDescriptor file = OpenFile(*native, O_RDONLY);
    if (!file) {
        ThrowCannotOpen(path, SystemReason(errno));
    }
    if (::flock(file.Get(), LOCK_SH | LOCK_NB) != 0) {
        ThrowCannotOpen(path, errno == EWOULDBLOCK ? "The file is being written by another process."
                                                   : SystemReason(errno));
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        ThrowCannotOpen(path, SystemReason(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        ThrowCannotOpen(path, SystemReason(EISDIR));
    }

    std::string bytes;
    // The announced size only saves the string from growing step by step (a picture of tens of
    // megabytes would be held twice over meanwhile); the reading below still goes by what comes.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), kMaxWholeFileSize));
    }
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got == 0) {
            return bytes;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowCannotRead(path, SystemReason(errno));
        }
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxWholeFileSize) {
            ThrowCannotRead(path, SystemReason(EFBIG));
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

namespace {

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : m_path(std::move(path)) {}
    ~TemporaryFile() {
        if (!m_kept) {
            ::unlink(m_path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return m_path; }
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    bool m_kept = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

mode_t ModeFor(const std::filesystem::path& destination) {
    struct stat info {};
    return ::stat(destination.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
}

} // namespace

void WriteWholeFile(std::string_view path, std::string_view bytes) {
    const std::optional<std::filesystem::path> native = NativePath(path);
    if (!native) {
        ThrowCannotCreate(path, SystemReason(ENOENT));
    }
    std::string pattern = native->string() + ".XXXXXX";
    FileDescriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!file) {
        ThrowCannotCreate(path, SystemReason(errno));
    }
    TemporaryFile temporary(std::move(pattern));
    if (!WriteAll(file.Get(), bytes) || ::fchmod(file.Get(), ModeFor(*native)) != 0 ||
        ::fsync(file.Get()) != 0 || ::close(file.Release()) != 0 ||
        ::rename(temporary.Path().c_str(), native->c_str()) != 0) {
        ThrowCannotCreate(path, SystemReason(errno));
    }
    temporary.Keep();
}

} // namespace platform
