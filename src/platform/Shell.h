#pragma once

// Starting programs and asking the desktop for things. Every program start goes through one
// replaceable starter, so that tests see what would have been started without starting it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// `program` is a path (program text, Windows or native form) or a bare name looked up in PATH;
// `args` are program text and reach the program as UTF-8. No shell is involved. True when the
// program was started.
using ProgramStarter =
    std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

// Installs a starter; an empty one restores SpawnProgram. Returns the previous one.
ProgramStarter SetProgramStarter(ProgramStarter starter);
bool StartProgram(const std::string& program, const std::vector<std::string>& args);

// The default starter: posix_spawn without waiting; the child is reaped when it ends.
bool SpawnProgram(const std::string& program, const std::vector<std::string>& args);

// The desktop's number for the current user's application-data folder.
constexpr int kApplicationDataFolder = 26;

} // namespace platform

// Opens the address with the desktop's default handler (xdg-open); failures are not shown.
void OpenUrl(std::string_view address);

namespace platform {
// The same; false when no opener could be started (the desktop has none).
bool OpenWithDesktop(std::string_view address);
} // namespace platform

// The path of a special folder as program text: for 26 the application-data folder
// ($XDG_DATA_HOME, else ~/.local/share); the empty text for a folder that cannot be named.
std::string GetSpecialFolderPath(int folder);
