#pragma once

// A fresh copy of a folder tree that replaces another folder only once it is complete: the copy
// is made beside the target under a temporary name, and Commit swaps it in by renaming. A
// failure before Commit leaves the target as it was, and the unfinished copy is deleted.
//
// The copy carries a mark naming its process and its target from its creation until the swap
// is over (it moves into the target with the copy), so what a process that ended on the way
// left is known as this program's by its mark, not by its name alone.

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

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

    // Puts the copy in place of the target (made when missing): Swap, then Unmark.
    void Commit();
    // The swap alone: the copy in place, the old target deleted, the mark still inside. Raises
    // EInOutError when the swap fails; the old target is then put back. `afterSetAside` runs
    // between the two renames (tests end the process there).
    void Swap(const std::function<void()>& afterSetAside = {});
    // Takes the mark out of the target once the owner's work is over.
    void Unmark();

    // For the work of processes that ended while replacing `target`:
    // their ids, read from the names beside the target and from the target's mark.
    static std::vector<long> EndedWork(const std::filesystem::path& target);
    // Whether the copy of `pid` is there, in the making or already in place.
    static bool HasCopy(const std::filesystem::path& target, long pid);
    // Whether its swap had begun: the old target set aside, or the copy in place.
    static bool SwapBegun(const std::filesystem::path& target, long pid);
    // Puts its copy in place of the target as Swap would have, wherever Swap stopped; the mark
    // stays. Raises EInOutError on failure.
    static void CompleteSwap(const std::filesystem::path& target, long pid);
    // Ends its work: a copy not yet in place is deleted and the old target put back; a copy in
    // place loses the old target and its mark. Raises EInOutError when the old target cannot
    // be put back. Anything without the mark of `pid` is left alone.
    static void Tidy(const std::filesystem::path& target, long pid);

private:
    std::filesystem::path m_target;
    std::filesystem::path m_staging;
    bool m_swapped = false;
};

} // namespace platform
