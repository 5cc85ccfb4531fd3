#pragma once

// Starting programs and asking the desktop for things. Every program start goes through one
// replaceable starter, so that tests see what would have been started without starting it.

#include <chrono>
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

// The default starter: posix_spawn without waiting; the child is reaped when it ends, by a
// watcher thread that the program's end stops (StopProgramWatchers).
bool SpawnProgram(const std::string& program, const std::vector<std::string>& args);

// The desktop's number for the current user's application-data folder.
constexpr int kApplicationDataFolder = 26;

} // namespace platform

// Opens the address with the desktop's default handler (xdg-open); failures are not shown.
void OpenUrl(std::string_view address);

namespace platform {

// How long the desktop's opener has to fail. On some desktops it lives as long as the
// application it started, so one still running after this counts as having opened.
constexpr std::chrono::seconds kOpenerPatience{3};

// What became of an opening, told once, on any thread and possibly before OpenWithDesktop
// returns: false when the opener could not start or ended with a failure status (no
// application takes the address), true when it ended well or outlasted kOpenerPatience.
// It must not raise.
using OpenOutcome = std::function<void(bool opened)>;

// The same as OpenUrl, through the program starter; false when no opener could be started.
// Where the default starter runs it, a watcher thread waits for the opener's end.
bool OpenWithDesktop(std::string_view address, OpenOutcome outcome = {});

// Waits until every started program has ended and been reaped; false when time ran out first.
bool WaitForProgramWatchers(std::chrono::milliseconds timeout);
// The program's end: the watchers stop waiting at once and are joined. Programs still running
// go on; they are reaped by the system once this process is gone.
void StopProgramWatchers();

} // namespace platform

// The path of a special folder as program text: for 26 the application-data folder
// ($XDG_DATA_HOME, else ~/.local/share); the empty text for a folder that cannot be named.
std::string GetSpecialFolderPath(int folder);
