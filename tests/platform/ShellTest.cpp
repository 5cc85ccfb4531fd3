#include "platform/Shell.h"

#include "kit/Files.h"
#include "kit/ProgramStarts.h"
#include "platform/CodePage.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// An opener that writes its process number next to the address it was given and stays.
constexpr const char* kLingeringOpener = "echo $$ > \"$1.pid\"; exec sleep 30";

// The process number the lingering opener wrote for `address`; 0 when it never did.
pid_t LingeringOpenerPid(const std::string& address) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = kit::ReadFileBytes(address + ".pid");
        if (!text.empty() && text.back() == '\n')
            return static_cast<pid_t>(std::stoi(text));
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

// What an opening told: how often, the last answer, and when.
struct ToldOutcome {
    std::atomic<int> times{0};
    std::atomic<bool> opened{false};
    std::atomic<std::chrono::steady_clock::rep> at{0};
    platform::OpenOutcome Hear() {
        return [this](bool wasOpened) {
            opened = wasOpened;
            at = std::chrono::steady_clock::now().time_since_epoch().count();
            ++times;
        };
    }
};

} // namespace

TEST(Shell, OpenUrlStartsTheDesktopHandler) {
    kit::ProgramStarts starter(false); // a failure shows nothing and raises nothing
    OpenUrl("http://example.org/a b");
    ASSERT_EQ(starter.Started().size(), 1u);
    EXPECT_EQ(starter.Started()[0].program, "xdg-open");
    EXPECT_EQ(starter.Started()[0].args, std::vector<std::string>{"http://example.org/a b"});
}

TEST(Shell, StartProgramGoesThroughTheInstalledStarter) {
    kit::ProgramStarts starter(true);
    EXPECT_TRUE(platform::StartProgram("/opt/q/quarndex", {"Administrator", "abc"}));
    ASSERT_EQ(starter.Started().size(), 1u);
    EXPECT_EQ(starter.Started()[0].args[1], "abc");
}

TEST(Shell, SpawnRunsTheProgramWithUtf8ArgumentsAndNoShell) {
    kit::TempFolder folder;
    const std::string script =
        folder.Write("record.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.out\"\n");
    fs::permissions(script, fs::perms::owner_all);
    // The child writes into a pipe: reading it waits exactly until the child has written.
    const std::string out = script + ".out";
    ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
    const std::vector<std::string> args = {platform::ProgramText("用户"), "a b", "$HOME;"};
    ASSERT_TRUE(platform::SpawnProgram(script, args));
    EXPECT_EQ(kit::ReadFileBytes(out), "用户|a b|$HOME;|");
}

TEST(Shell, SpawnReportsAProgramThatCannotStart) {
    EXPECT_FALSE(platform::SpawnProgram("/nonexistent/program", {}));
    EXPECT_FALSE(platform::SpawnProgram("no-such-program-in-path-qv", {}));
    kit::ScopedEnv drives("QUARNDEX_DRIVES", std::nullopt);
    EXPECT_FALSE(platform::SpawnProgram("Q:\\tools\\Oskaro", {}));
}

// On some desktops the opener lives as long as the application it started: after its patience
// it counts as having opened, and its watcher still reaps it when it ends.
TEST(Shell, AnOpenerStillRunningAfterItsPatienceHasOpened) {
    kit::DesktopOpener opener(kLingeringOpener);
    const std::string address = (opener.Folder() / "document.xlsx").string();
    ToldOutcome told;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform::OpenWithDesktop(address, told.Hear()));
    const pid_t pid = LingeringOpenerPid(address);
    ASSERT_GT(pid, 0);

    EXPECT_FALSE(platform::WaitForProgramWatchers(platform::kOpenerPatience + 500ms));
    EXPECT_EQ(told.times, 1);
    EXPECT_TRUE(told.opened);
    EXPECT_GE(std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(told.at)) -
                  start,
              platform::kOpenerPatience);

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_TRUE(platform::WaitForProgramWatchers(2s));
    errno = 0;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "the watcher left a zombie";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(told.times, 1);
}

// The program's end stops the watchers at once and leaves a running opener to itself.
TEST(Shell, TheProgramsEndDoesNotWaitForARunningOpener) {
    kit::DesktopOpener opener(kLingeringOpener);
    const std::string address = (opener.Folder() / "document.docx").string();
    ToldOutcome told;
    ASSERT_TRUE(platform::OpenWithDesktop(address, told.Hear()));
    const pid_t pid = LingeringOpenerPid(address);
    ASSERT_GT(pid, 0);

    const auto stopping = std::chrono::steady_clock::now();
    platform::StopProgramWatchers();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 500ms);
    EXPECT_EQ(told.times, 0);

    // Still running and still this process's child: the test ends it and reaps it itself.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(Shell, ApplicationDataFolder) {
    {
        kit::ScopedEnv dataHome("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ(GetSpecialFolderPath(platform::kApplicationDataFolder), "/x/data");
    }
    {
        kit::ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
        kit::ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(GetSpecialFolderPath(26), "/home/someone/.local/share");
    }
    {
        kit::ScopedEnv dataHome("XDG_DATA_HOME", "relative/is/ignored");
        kit::ScopedEnv home("HOME", "/h");
        EXPECT_EQ(GetSpecialFolderPath(26), "/h/.local/share");
    }
    EXPECT_EQ(GetSpecialFolderPath(5), "");
}
