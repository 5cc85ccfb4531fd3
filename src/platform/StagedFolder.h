#pragma once

// A fresh copy of a folder tree that replaces another folder only once it is complete: the copy
// is made beside the target under a temporary name, and Commit swaps it in by renaming. A
// failure before Commit leaves the target as it was, and the unfinished copy is deleted.

#include <filesystem>
#include <string_view>

namespace platform {

class StagedFolder {
public:
    // What a source folder that does not exist gives.
    enum class MissingSource { Raise, Empty };

    // Copies every file and subfolder of `source` (program paths). Raises EInOutError when the
    // source cannot be entered or listed (unless it is missing and counts as empty), the target
    // names a drive that does not exist, or the copy cannot be made; nothing has changed then.
    StagedFolder(std::string_view source, std::string_view target,
                 MissingSource missing = MissingSource::Raise);
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // Puts the copy in place of the target (made when missing). Raises EInOutError when the
    // swap fails; the old target is then put back.
    void Commit();

    // The names process `pid` uses beside a target: its copy in the making, and the old target
    // while the copy takes its place.
    static std::filesystem::path StagingPath(const std::filesystem::path& target, long pid);
    static std::filesystem::path SetAsidePath(const std::filesystem::path& target, long pid);

    // For a copy that a process left when it ended: puts its (complete) copy in place of the
    // target as Commit would have, wherever Commit stopped. Raises EInOutError on failure.
    static void CompleteSwap(const std::filesystem::path& target, long pid);
    // ... or drops it, putting the old target back if Commit had moved it aside.
    static void DropCopy(const std::filesystem::path& target, long pid);

private:
    std::filesystem::path m_target;
    std::filesystem::path m_staging;
    bool m_committed = false;
};

} // namespace platform
