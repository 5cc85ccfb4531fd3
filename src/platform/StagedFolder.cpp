#include "platform/StagedFolder.h"

#include "platform/Errors.h"
#include "platform/FileQueries.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path NativeOrRaise(std::string_view path) {
    std::optional<fs::path> native = NativePath(path);
    if (!native || native->empty()) {
        throw EInOutError("Invalid filename");
    }
    return *native;
}

// A name beside `target` that no other process uses at the same time.
fs::path SiblingName(const fs::path& target, std::string_view tag, long pid) {
    fs::path name = target;
    name += "." + std::string(tag) + "-" + std::to_string(pid);
    return name;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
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

} // namespace

StagedFolder::StagedFolder(std::string_view source, std::string_view target, MissingSource missing)
    : m_target(NativeOrRaise(target)), m_staging(StagingPath(m_target, ::getpid())) {
    RemoveQuietly(m_staging);
    std::error_code ec;
    fs::create_directories(m_staging, ec);
    if (ec) {
        throw EInOutError("Cannot create folder " + ProgramPath(m_staging));
    }
    if (missing == MissingSource::Empty && !FolderExists(source)) {
        return;
    }
    try {
        if (!CopyFolderTree(source, ProgramPath(m_staging))) {
            throw EInOutError("Cannot read folder " + std::string(source));
        }
    } catch (...) {
        RemoveQuietly(m_staging);
        throw;
    }
}

StagedFolder::~StagedFolder() {
    if (!m_committed) {
        RemoveQuietly(m_staging);
    }
}

void StagedFolder::Commit() {
    const fs::path old = SetAsidePath(m_target, ::getpid());
    RemoveQuietly(old);
    std::error_code ec;
    const bool hadTarget = fs::exists(m_target, ec);
    if (hadTarget) {
        fs::rename(m_target, old, ec);
        if (ec) {
            throw EInOutError("Cannot replace folder " + ProgramPath(m_target));
        }
    }
    fs::rename(m_staging, m_target, ec);
    if (ec) {
        if (hadTarget) {
            std::error_code back;
            fs::rename(old, m_target, back);
        }
        throw EInOutError("Cannot replace folder " + ProgramPath(m_target));
    }
    m_committed = true;
    RemoveQuietly(old);
}

fs::path StagedFolder::StagingPath(const fs::path& target, long pid) {
    return SiblingName(target, "staging", pid);
}

fs::path StagedFolder::SetAsidePath(const fs::path& target, long pid) {
    return SiblingName(target, "old", pid);
}

void StagedFolder::CompleteSwap(const fs::path& target, long pid) {
    const fs::path staging = StagingPath(target, pid);
    const fs::path old = SetAsidePath(target, pid);
    // Without the copy the swap has already happened; only the old target may be left.
    if (Exists(staging)) {
        if (Exists(target)) {
            if (Exists(old)) {
                throw EInOutError("Cannot replace folder " + ProgramPath(target));
            }
            RenameOrRaise(target, old);
        }
        RenameOrRaise(staging, target);
    }
    RemoveQuietly(old);
}

void StagedFolder::DropCopy(const fs::path& target, long pid) {
    const fs::path old = SetAsidePath(target, pid);
    if (Exists(old) && !Exists(target)) {
        RenameOrRaise(old, target);
    }
    RemoveQuietly(StagingPath(target, pid));
    RemoveQuietly(old);
}

} // namespace platform
