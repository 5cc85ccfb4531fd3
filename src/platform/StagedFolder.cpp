#include "platform/StagedFolder.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FileQueries.h"
#include "platform/FolderTree.h"
#include "platform/Leftovers.h"
#include "platform/Paths.h"

#include <charconv>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// The file inside a copy that names its process and its target.
constexpr std::string_view kMarkName = ".staged-copy";
// A mark is a process id and a path; anything longer is not one.
constexpr std::size_t kMarkLimit = 8192;

fs::path NativeOrRaise(std::string_view path) {
    std::optional<fs::path> native = NativePath(path);
    if (!native || native->empty()) {
        throw EInOutError("Invalid filename");
    }
    return *native;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string MarkText(const fs::path& target, long pid) {
    std::error_code ec;
    const fs::path whole = fs::absolute(target, ec).lexically_normal();
    return std::to_string(pid) + "\n" + (ec ? target : whole).string() + "\n";
}

void WriteMark(const fs::path& folder, const fs::path& target, long pid) {
    const std::string text = MarkText(target, pid);
    const FileDescriptor file = OpenFile(folder / kMarkName, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (!file ||
        ::write(file.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw EInOutError("Cannot create folder " + ProgramPath(folder));
    }
}

// The text of the mark in `folder`, when it is a folder of its own with a mark file in it.
std::optional<std::string> ReadMark(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec)) ||
        !fs::is_regular_file(fs::symlink_status(folder / kMarkName, ec))) {
        return std::nullopt;
    }
    const FileDescriptor file = OpenFile(folder / kMarkName, O_RDONLY | O_NOFOLLOW);
    if (!file) {
        return std::nullopt;
    }
    std::string text(kMarkLimit + 1, '\0');
    const ssize_t got = ::read(file.Get(), text.data(), text.size());
    if (got < 0 || static_cast<std::size_t>(got) > kMarkLimit) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(got));
    return text;
}

bool HasMark(const fs::path& folder, const fs::path& target, long pid) {
    return ReadMark(folder) == MarkText(target, pid);
}

// The process named by the target's own mark, when the mark is for this target.
std::optional<long> MarkOwner(const fs::path& target) {
    const std::optional<std::string> text = ReadMark(target);
    if (!text) {
        return std::nullopt;
    }
    long pid = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), pid);
    if (error != std::errc() || end == text->data() || *text != MarkText(target, pid)) {
        return std::nullopt;
    }
    return pid;
}

void RenameOrRaise(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        throw EInOutError("Cannot replace folder " + ProgramPath(to));
    }
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

// With the old target set aside and a target in its place as well, which of them the ended
// work left cannot be told: both stay.
void RaiseWhenBothStand(const fs::path& old, const fs::path& target) {
    if (Exists(old) && Exists(target)) {
        throw EInOutError("Cannot replace folder " + ProgramPath(target));
    }
}

// Deletes a marked copy with its mark last, so a copy half deleted is still known as ours.
void RemoveMarkedCopy(const fs::path& folder) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename() != kMarkName) {
            RemoveQuietly(entry.path());
        }
    }
    fs::remove(folder / kMarkName, ec);
    fs::remove(folder, ec);
}

} // namespace

StagedFolder::StagedFolder(std::string_view source, std::string_view target, MissingSource missing)
    : m_target(NativeOrRaise(target)), m_staging(kStagingFolder.Beside(m_target, ::getpid())) {
    const long pid = ::getpid();
    if (Exists(m_staging)) {
        // Only a copy of our own under this process's name goes; a folder of anyone else stays.
        if (!HasMark(m_staging, m_target, pid)) {
            throw EInOutError("Cannot create folder " + ProgramPath(m_staging));
        }
        RemoveMarkedCopy(m_staging);
    }
    std::error_code ec;
    fs::create_directories(m_staging, ec);
    if (ec) {
        throw EInOutError("Cannot create folder " + ProgramPath(m_staging));
    }
    try {
        // The mark comes first: the copy never overwrites, so a mark in the source cannot
        // take its place.
        WriteMark(m_staging, m_target, pid);
        if (missing == MissingSource::Empty && !FolderExists(source)) {
            return;
        }
        if (!CopyFolderTree(source, ProgramPath(m_staging))) {
            throw EInOutError("Cannot read folder " + std::string(source));
        }
    } catch (...) {
        RemoveMarkedCopy(m_staging);
        throw;
    }
}

StagedFolder::~StagedFolder() {
    if (!m_swapped) {
        RemoveMarkedCopy(m_staging);
    }
}

void StagedFolder::Commit() {
    Swap();
    Unmark();
}

void StagedFolder::Swap(const std::function<void()>& afterSetAside) {
    const fs::path old = kSetAsideFolder.Beside(m_target, ::getpid());
    if (Exists(old)) {
        // Not known as ours: it stays, and so does the target.
        throw EInOutError("Cannot replace folder " + ProgramPath(m_target));
    }
    const bool hadTarget = Exists(m_target);
    if (hadTarget) {
        RenameOrRaise(m_target, old);
    }
    if (afterSetAside) {
        afterSetAside();
    }
    std::error_code ec;
    fs::rename(m_staging, m_target, ec);
    if (ec) {
        if (hadTarget) {
            std::error_code back;
            fs::rename(old, m_target, back);
        }
        throw EInOutError("Cannot replace folder " + ProgramPath(m_target));
    }
    m_swapped = true;
    RemoveQuietly(old);
}

void StagedFolder::Unmark() {
    std::error_code ec;
    fs::remove(m_target / kMarkName, ec);
}

std::vector<long> StagedFolder::EndedWork(const fs::path& target) {
    std::set<long> pids;
    const std::string name = target.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        for (const WorkName& kind : {kStagingFolder, kSetAsideFolder}) {
            if (const std::optional<long> pid = kind.EndedOwner(entry, name)) {
                pids.insert(*pid);
            }
        }
    }
    if (const std::optional<long> pid = MarkOwner(target); pid && ProcessIsGone(*pid)) {
        pids.insert(*pid);
    }
    return {pids.begin(), pids.end()};
}

bool StagedFolder::HasCopy(const fs::path& target, long pid) {
    return HasMark(kStagingFolder.Beside(target, pid), target, pid) || HasMark(target, target, pid);
}

bool StagedFolder::SwapBegun(const fs::path& target, long pid) {
    return HasMark(target, target, pid) ||
           (HasMark(kStagingFolder.Beside(target, pid), target, pid) &&
            Exists(kSetAsideFolder.Beside(target, pid)));
}

void StagedFolder::CompleteSwap(const fs::path& target, long pid) {
    const fs::path staging = kStagingFolder.Beside(target, pid);
    const fs::path old = kSetAsideFolder.Beside(target, pid);
    if (HasMark(staging, target, pid)) {
        RaiseWhenBothStand(old, target);
        if (!Exists(old) && Exists(target)) {
            RenameOrRaise(target, old);
        }
        RenameOrRaise(staging, target);
    } else if (!HasMark(target, target, pid)) {
        throw EInOutError("Cannot replace folder " + ProgramPath(target));
    }
    RemoveQuietly(old);
}

void StagedFolder::Tidy(const fs::path& target, long pid) {
    const fs::path staging = kStagingFolder.Beside(target, pid);
    const fs::path old = kSetAsideFolder.Beside(target, pid);
    if (HasMark(staging, target, pid)) {
        RaiseWhenBothStand(old, target);
        if (Exists(old)) {
            RenameOrRaise(old, target);
        }
        RemoveMarkedCopy(staging);
    } else if (HasMark(target, target, pid)) {
        RemoveQuietly(old);
        std::error_code ec;
        fs::remove(target / kMarkName, ec);
    }
}

} // namespace platform
