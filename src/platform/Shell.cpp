#include "platform/Shell.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {

namespace {

ProgramStarter& InstalledStarter() {
    static ProgramStarter starter;
    return starter;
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
    const bool searchPath = program.find_first_of("/\\") == std::string::npos;
    std::string file;
    if (searchPath) {
        file = ProgramToUtf8(program);
    } else {
        std::optional<std::filesystem::path> native = NativePath(program);
        if (!native)
            return false;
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
        return false;
    // Nobody waits for the programs we start; reap each so it leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace platform

bool platform::OpenWithDesktop(std::string_view address) {
    return StartProgram("xdg-open", {std::string(address)});
}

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
