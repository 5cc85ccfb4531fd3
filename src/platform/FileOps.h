#pragma once

// Changing the file system, with program paths (see platform/Paths.h). Nothing here changes the
// process's current folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The size in bytes of a file (64-bit: attachments may be large); nothing when there is none.
std::optional<std::uintmax_t> FileSize(std::string_view path);

// Copies the file `from` to `to`, replacing a file of that name. The copy is written beside
// the target under another name and renamed, so a failed copy never leaves a part of the file
// under the target's name. Raises EInOutError "Cannot copy <from> to <to>".
void CopyFileReplacing(std::string_view from, std::string_view to);

// Copies the file `from` to `to`, failing when a file or folder of that name exists. The copy is
// written beside the target under another name and linked in under the target's name only when
// complete (and only when that name is still free, checked by the link itself). Raises
// EInOutError "Cannot copy <from> to <to>".
void CopyFileNoReplace(std::string_view from, std::string_view to);
// The same on native paths, answering false instead of raising.
bool CopyNativeFileNoReplace(const std::filesystem::path& source,
                             const std::filesystem::path& target);

// Deletes the file; false when there was none or it stays.
bool RemoveFile(std::string_view path);
// Renames the file `from` to `to`, replacing a file of that name in one step; false when it
// fails (both names then stay as they were).
bool RenameFileReplacing(std::string_view from, std::string_view to);

// Creates the folder with its missing parents; false when it does not exist afterwards.
bool ForceFolder(std::string_view path);

// Deletes every file of the mask's folder whose name matches the mask's name part, as the
// desktop's file search matches: "*" any run, "?" any one character, ASCII letters in either
// case, and a final ".*" also matching a name without an extension. Files that cannot be
// deleted stay; the number deleted is returned.
int DeleteFilesByMask(std::string_view mask);

} // namespace platform
