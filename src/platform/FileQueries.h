#pragma once

// Questions about the file system, asked with program paths (see platform/Paths.h).

#include <string_view>

namespace platform {

// Whether a file (not a folder) of that path exists.
bool FileExists(std::string_view path);
// Whether a folder of that path exists.
bool FolderExists(std::string_view path);
// Whether the two paths name the same existing file or folder.
bool SameFileOrFolder(std::string_view a, std::string_view b);

} // namespace platform
