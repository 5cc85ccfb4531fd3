#include "platform/FileOps.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/Leftovers.h"
#include "platform/Paths.h"
#include "platform/TextBytes.h"
#include "platform/TextPieces.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool Matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) {
        return name.empty();
    }
    if (pattern == ".*" && name.empty()) {
        return true;
    }
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (Matches(pattern.substr(1), name.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    if (name.empty()) {
        return false;
    }
    if (pattern.front() != '?' && AsciiUpper(pattern.front()) != AsciiUpper(name.front())) {
        return false;
    }
    return Matches(pattern.substr(1), name.substr(1));
}

// A name beside `target` for a copy in progress.
fs::path PartialName(const fs::path& target) {
    return kPartialCopy.Beside(target, ::getpid());
}

enum class UnnamedCopy { Done, Failed, Unsupported };

// Copies `source` into an unnamed file beside `target` and links it in under that name (which
// must be free). A process that ends before the link leaves nothing behind. Unsupported where
// the file system (or /proc) does not offer unnamed files.
UnnamedCopy CopyThroughUnnamedFile(const fs::path& source, const fs::path& target) {
    const FileDescriptor in = OpenFile(source, O_RDONLY);
    struct stat info {};
    if (!in || ::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return UnnamedCopy::Failed;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const FileDescriptor out = OpenFile(folder, O_TMPFILE | O_WRONLY, info.st_mode & 0777);
    if (!out) {
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? UnnamedCopy::Unsupported
                                                                         : UnnamedCopy::Failed;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer.data(), buffer.size());
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return UnnamedCopy::Failed;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::write(out.Get(), buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                return UnnamedCopy::Failed;
            }
            done += put > 0 ? put : 0;
        }
    }
    // The mode asked for at creation passed through the umask; a copy has its source's.
    ::fchmod(out.Get(), info.st_mode & 07777);
    const std::string self = "/proc/self/fd/" + std::to_string(out.Get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        std::error_code ec;
        return errno == ENOENT && !fs::exists("/proc/self/fd", ec) ? UnnamedCopy::Unsupported
                                                                   : UnnamedCopy::Failed;
    }
    return UnnamedCopy::Done;
}

[[noreturn]] void ThrowCannotCopy(std::string_view from, std::string_view to) {
    throw EInOutError("Cannot copy " + std::string(from) + " to " + std::string(to));
}

// Removes a copy in progress on every path out of a copy.
class PartialCopy {
public:
    explicit PartialCopy(fs::path path) : m_path(std::move(path)) {}
    ~PartialCopy() {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

} // namespace

std::optional<std::uintmax_t> FileSize(std::string_view path) {
    const std::optional<fs::path> native = NativePath(path);
    std::error_code ec;
    if (!native || !fs::is_regular_file(*native, ec)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(*native, ec);
    if (ec) {
        return std::nullopt;
    }
    return size;
}

void CopyFileReplacing(std::string_view from, std::string_view to) {
    const std::optional<fs::path> source = NativePath(from);
    const std::optional<fs::path> target = NativePath(to);
    if (!source || !target) {
        ThrowCannotCopy(from, to);
    }
    const PartialCopy partial(PartialName(*target));
    std::error_code ec;
    // The copy gets a name only once whole, for the moment before it replaces the target.
    fs::remove(partial.Path(), ec);
    const UnnamedCopy unnamed = CopyThroughUnnamedFile(*source, partial.Path());
    if (unnamed == UnnamedCopy::Failed ||
        (unnamed == UnnamedCopy::Unsupported &&
         (!fs::copy_file(*source, partial.Path(), fs::copy_options::overwrite_existing, ec) ||
          ec))) {
        ThrowCannotCopy(from, to);
    }
    fs::rename(partial.Path(), *target, ec);
    if (ec) {
        ThrowCannotCopy(from, to);
    }
}

bool RemoveFile(std::string_view path) {
    const std::optional<fs::path> native = NativePath(path);
    std::error_code ec;
    return native && fs::remove(*native, ec);
}

bool RenameFileReplacing(std::string_view from, std::string_view to) {
    const std::optional<fs::path> source = NativePath(from);
    const std::optional<fs::path> target = NativePath(to);
    if (!source || !target) {
        return false;
    }
    std::error_code ec;
    fs::rename(*source, *target, ec);
    return !ec;
}

bool CopyNativeFileNoReplace(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
        return false;
    }
    if (const UnnamedCopy unnamed = CopyThroughUnnamedFile(source, target);
        unnamed != UnnamedCopy::Unsupported) {
        return unnamed == UnnamedCopy::Done;
    }
    const PartialCopy partial(PartialName(target));
    if (!fs::copy_file(source, partial.Path(), fs::copy_options::overwrite_existing, ec) || ec) {
        return false;
    }
    // link(2) fails when the name is taken, so a file that appeared meanwhile is not replaced.
    fs::create_hard_link(partial.Path(), target, ec);
    if (ec == std::errc::operation_not_permitted || ec == std::errc::operation_not_supported) {
        // A file system without links (a FAT stick): the name was free a moment ago.
        std::error_code existsEc;
        if (fs::exists(fs::symlink_status(target, existsEc))) {
            return false;
        }
        ec.clear();
        fs::rename(partial.Path(), target, ec);
    }
    return !ec;
}

void CopyFileNoReplace(std::string_view from, std::string_view to) {
    const std::optional<fs::path> source = NativePath(from);
    const std::optional<fs::path> target = NativePath(to);
    if (!source || !target || !CopyNativeFileNoReplace(*source, *target)) {
        ThrowCannotCopy(from, to);
    }
}

bool ForceFolder(std::string_view path) {
    const std::optional<fs::path> native = NativePath(path);
    if (!native) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(*native, ec);
    return fs::is_directory(*native, ec);
}

int DeleteFilesByMask(std::string_view mask) {
    const std::size_t nameStart = FileNameStart(mask);
    const std::optional<fs::path> folder =
        NativePath(nameStart == 0 ? "." : mask.substr(0, nameStart));
    const std::string_view pattern = mask.substr(nameStart);
    if (!folder) {
        return 0;
    }
    // The matches are collected first: deleting while listing would disturb the listing. The
    // listing steps with an error code, so a folder that goes away ends it instead of raising.
    std::vector<fs::path> matches;
    std::error_code ec;
    for (fs::directory_iterator it(*folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_regular_file(typeEc) && Matches(pattern, ProgramPath(it->path().filename()))) {
            matches.push_back(it->path());
        }
    }
    int deleted = 0;
    for (const fs::path& match : matches) {
        std::error_code removeEc;
        if (fs::remove(match, removeEc)) {
            ++deleted;
        }
    }
    return deleted;
}

} // namespace platform
