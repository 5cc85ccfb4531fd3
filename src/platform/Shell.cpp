#include "platform/Shell.h"

#include "platform/CodePage.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"
#include "platform/WorkerThreads.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {

namespace {

ProgramStarter& InstalledStarter() {
    static ProgramStarter starter;
    return starter;
}

// The threads that wait for the programs started; the end of the process joins those left.
WorkerThreads& ProgramWatchers() {
    static WorkerThreads watchers;
    return watchers;
}

// How often a watcher looks again when the system gives no descriptor to wait on.
constexpr int kWatchPollMs = 100;

// Waits for the child `pid` until it ends (and is reaped) or `stop` is signalled. `outcome`
// hears once: when the child ends within kOpenerPatience, whether it ended well; when it is
// still running then, that it opened. A stop before either tells nothing.
void WatchChild(pid_t pid, const FileDescriptor& stop, const OpenOutcome& outcome) {
    // Readable once the child has ended; without it the watcher looks every kWatchPollMs.
    const FileDescriptor ended(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    const auto deadline = std::chrono::steady_clock::now() + kOpenerPatience;
    bool told = !outcome;
    const auto tell = [&](bool opened) {
        if (!told) {
            told = true;
            outcome(opened);
        }
    };
    for (;;) {
        int status = 0;
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        if (reaped == pid) {
            tell(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            return;
        }
        if (reaped < 0 && errno != EINTR) {
            // Reaped elsewhere (children ignored): how it ended is unknown, so nobody is told
            // it failed.
            tell(true);
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            tell(true);
        }
        int timeout = told ? -1 : static_cast<int>(std::max<std::int64_t>(left.count(), 1));
        if (!ended) {
            timeout = timeout < 0 ? kWatchPollMs : std::min(timeout, kWatchPollMs);
        }
        pollfd waits[2] = {{stop.Get(), POLLIN, 0}, {ended.Get(), POLLIN, 0}};
        if (poll(waits, ended ? 2 : 1, timeout) > 0 && (waits[0].revents & POLLIN) != 0) {
            return;
        }
    }
}

// Starts a thread that reaps the child `pid` and tells `outcome` what became of it.
void Watch(pid_t pid, OpenOutcome outcome) {
    auto stop = std::make_shared<FileDescriptor>(eventfd(0, EFD_CLOEXEC));
    if (!*stop) {
        // No way to stop a waiter: the child is left to be reaped when the process ends.
        if (outcome) {
            outcome(true);
        }
        return;
    }
    ProgramWatchers().Launch(
        [pid, stop, outcome = std::move(outcome)] {
            try {
                WatchChild(pid, *stop, outcome);
            } catch (...) {
                // The outcome could not be told (no memory to post it); nothing else depends
                // on it.
            }
        },
        [stop] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(stop->Get(), &one, sizeof one);
        });
}

// posix_spawn without a shell; the child, or nothing when it could not be started.
std::optional<pid_t> Spawn(const std::string& program, const std::vector<std::string>& args) {
    const bool searchPath = program.find_first_of("/\\") == std::string::npos;
    std::string file;
    if (searchPath) {
        file = ProgramToUtf8(program);
    } else {
        std::optional<std::filesystem::path> native = NativePath(program);
        if (!native)
            return std::nullopt;
        file = native->string();
    }
    std::vector<std::string> utf8Args;
    utf8Args.reserve(args.size() + 1);
    utf8Args.push_back(file);
    for (const std::string& arg : args)
        utf8Args.push_back(ProgramToUtf8(arg));
    std::vector<char*> argv;
    for (std::string& arg : utf8Args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = searchPath
                       ? posix_spawnp(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ)
                       : posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        return std::nullopt;
    return pid;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return home;
    passwd entry{};
    passwd* found = nullptr;
    std::string buffer(16384, '\0');
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

} // namespace

ProgramStarter SetProgramStarter(ProgramStarter starter) {
    return std::exchange(InstalledStarter(), std::move(starter));
}

bool StartProgram(const std::string& program, const std::vector<std::string>& args) {
    const ProgramStarter& starter = InstalledStarter();
    return starter ? starter(program, args) : SpawnProgram(program, args);
}

bool SpawnProgram(const std::string& program, const std::vector<std::string>& args) {
    const std::optional<pid_t> child = Spawn(program, args);
    if (!child)
        return false;
    // Nobody waits for the programs we start; each is reaped so it leaves no zombie behind.
    Watch(*child, {});
    return true;
}

bool OpenWithDesktop(std::string_view address, OpenOutcome outcome) {
    const std::string opener = "xdg-open";
    const std::vector<std::string> args = {std::string(address)};
    if (const ProgramStarter& starter = InstalledStarter()) {
        const bool started = starter(opener, args);
        if (outcome) {
            outcome(started);
        }
        return started;
    }
    const std::optional<pid_t> child = Spawn(opener, args);
    if (!child) {
        if (outcome) {
            outcome(false);
        }
        return false;
    }
    Watch(*child, std::move(outcome));
    return true;
}

bool WaitForProgramWatchers(std::chrono::milliseconds timeout) {
    return ProgramWatchers().WaitForAll(timeout);
}

void StopProgramWatchers() {
    ProgramWatchers().StopAll();
}

} // namespace platform

void OpenUrl(std::string_view address) {
    platform::OpenWithDesktop(address);
}

std::string GetSpecialFolderPath(int folder) {
    if (folder != platform::kApplicationDataFolder)
        return {};
    if (const char* dataHome = std::getenv("XDG_DATA_HOME");
        dataHome != nullptr && dataHome[0] == '/')
        return platform::Utf8ToProgram(dataHome);
    const std::string home = platform::HomeFolder();
    return home.empty() ? std::string() : platform::Utf8ToProgram(home + "/.local/share");
}
