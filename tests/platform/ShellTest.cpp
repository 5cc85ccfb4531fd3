#include "platform/Shell.h"

#include "kit/Files.h"
#include "kit/ProgramStarts.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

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
