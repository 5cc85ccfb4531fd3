#pragma once

// The names under which this program keeps work in progress beside a file or folder, and the
// one reader of them. Each is the name it stands for, a tag and the id of the process at work
// ("monthly.bak.ready123"), so a name tells whose work it is and whether that process ended.
// What an ended process left is recognised by more than this name before anything goes: see
// StagedFolder (a mark inside its folders) and BackupFiles (its own files beside a backup).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether no process of this id runs any more.
bool ProcessIsGone(long pid);

// One kind of name for work in progress: "<base><tag><pid><ending>".
class WorkName {
public:
    constexpr explicit WorkName(std::string_view tag, std::string_view ending = {})
        : m_tag(tag), m_ending(ending) {}

    std::string For(std::string_view base, long pid) const;
    // The same beside a native path.
    std::filesystem::path Beside(const std::filesystem::path& base, long pid) const;
    // The process whose name `name` is for exactly `base`; nothing for any other name.
    std::optional<long> Owner(std::string_view name, std::string_view base) const;
    // The same, only when that process has ended.
    std::optional<long> EndedOwner(std::string_view name, std::string_view base) const;

private:
    std::string_view m_tag;
    std::string_view m_ending;
};

// A file copy being written, where the file system cannot keep it unnamed (FileOps), and a
// backup's database copy being written (BackupFiles).
inline constexpr WorkName kPartialCopy{".part"};
// The journal the database keeps beside that backup copy while it writes.
inline constexpr WorkName kPartialCopyJournal{".part", "-journal"};
// A backup's database copy that is whole while its attachment copy takes its place.
inline constexpr WorkName kReadyCopy{".ready"};
// A folder copy being made, and the folder it replaces while it takes its place (StagedFolder).
inline constexpr WorkName kStagingFolder{".staging-"};
inline constexpr WorkName kSetAsideFolder{".old-"};

// At start: puts in order the attachment folder of the data folder (a program path) when a
// restore ended in the middle of replacing it. Nothing else of the data folder is looked at.
void RemoveLeftoversOfEndedProcesses(std::string_view dataFolder);

} // namespace platform
