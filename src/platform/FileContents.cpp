#include "platform/FileContents.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string SystemReason(int error) {
    return Utf8ToProgram(std::strerror(error));
}

[[noreturn]] void ThrowCannotOpen(std::string_view path, const std::string& reason) {
    throw EInOutError("Cannot open file \"" + std::string(path) + "\". " + reason);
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

} // namespace platform
