#include "platform/Leftovers.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/StagedFolder.h"

#include <cerrno>
#include <csignal>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr std::string_view kPartMarker = ".part";
constexpr std::string_view kStagingMarker = ".staging-";
constexpr std::string_view kSetAsideMarker = ".old-";

// The target and owner of a folder copy's leftover, or nothing.
std::optional<std::pair<fs::path, long>> FolderLeftover(const fs::path& path) {
    const std::string name = path.filename().string();
    for (std::string_view marker : {kStagingMarker, kSetAsideMarker}) {
        if (const std::optional<long> pid = LeftoverOwner(name, marker)) {
            const std::string target = name.substr(0, name.rfind(marker));
            return std::make_pair(path.parent_path() / target, *pid);
        }
    }
    return std::nullopt;
}

void FinishFolderCopy(const fs::path& target, long pid) {
    try {
        std::error_code ec;
        if (fs::exists(StagedFolder::SetAsidePath(target, pid), ec)) {
            StagedFolder::CompleteSwap(target, pid);
        } else {
            StagedFolder::DropCopy(target, pid);
        }
    } catch (const EInOutError&) {
        // Left for the next start; the target itself is whole either way.
    }
}

} // namespace

bool ProcessIsGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::optional<long> LeftoverOwner(std::string_view name, std::string_view marker) {
    const std::size_t at = name.rfind(marker);
    if (at == std::string_view::npos || at == 0) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(at + marker.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::stol(std::string(digits));
}

void RemoveLeftoversOfEndedProcesses(std::string_view dataFolder) {
    const std::optional<fs::path> root = NativePath(dataFolder);
    if (!root) {
        return;
    }
    std::set<std::pair<fs::path, long>> folderCopies;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(*root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code statError;
        if (it->is_symlink(statError)) {
            continue;
        }
        if (it->is_directory(statError)) {
            if (auto leftover = FolderLeftover(path)) {
                it.disable_recursion_pending();
                if (ProcessIsGone(leftover->second)) {
                    folderCopies.insert(*leftover);
                }
            }
            continue;
        }
        const std::string name = path.filename().string();
        const std::optional<long> pid = LeftoverOwner(name, kPartMarker);
        // A partial copy is named after a file that has an extension of its own, while a
        // stored attachment has one extension at most: "5_x_41.part37" is a user's file.
        const bool copyOfANamedFile = name.find('.') < name.rfind(kPartMarker);
        if (pid && copyOfANamedFile && ProcessIsGone(*pid)) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }
    // After the walk: finishing a copy renames folders the walk would otherwise go through.
    for (const auto& [target, pid] : folderCopies) {
        FinishFolderCopy(target, pid);
    }
}

} // namespace platform
