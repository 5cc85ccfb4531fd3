#pragma once

// Paths as the program composes them: program text (GBK), either in Windows form
// ("D:\Quarndex\option.ini", a template path stored by the designer) or native. Every routine
// that touches the file system takes such a text and translates it with NativePath.
//
// A drive letter X: maps to the folder $QUARNDEX_DRIVES/x when that folder exists; otherwise
// the drive does not exist.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// `folder` and `name` joined by one separator ("/"), never two: a folder that already ends in
// a separator, or a name that starts with one, gets no second one.
std::string JoinPath(std::string_view folder, std::string_view name);

// The file-system path of a program path: backslashes become slashes, a drive letter becomes
// its folder, the text becomes UTF-8. Nothing when the path names a drive that does not exist.
std::optional<std::filesystem::path> NativePath(std::string_view path);

// A file-system path as program text (a character GBK lacks becomes "?").
std::string ProgramPath(const std::filesystem::path& path);

// Where the program keeps its data: the first of D:\Quarndex, C:\Quarndex, E:\Quarndex and
// the application-data folder + Quarndex that exists or can be created with its parents; the
// last when none can. Returned in native form as program text.
std::vector<std::string> DataFolderCandidates();
std::string ChooseDataFolder();

// The folder of the running program, and a program named in Windows form ("Mirtel.exe")
// beside it, without the ".exe".
std::string ExecutableFolder();
// The running program's own file name, without its folder.
std::string ExecutableFileName();
std::string SiblingProgram(std::string_view exeName);

} // namespace platform
