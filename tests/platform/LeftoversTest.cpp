// What a killed program leaves in the data folder is tidied at the next start: partial copies
// and folder copies of ended processes go (a folder copy whose swap had begun takes its
// target's place), those of running processes stay.

#include "platform/Leftovers.h"

#include "kit/Files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kit::ReadFileBytes;

// The id of a process that has ended.
long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(LeftoverOwner, ReadsTheProcessIdAfterTheMarkerOnly) {
    EXPECT_EQ(123, platform::LeftoverOwner("5_x_41.jpg.part123", ".part"));
    EXPECT_EQ(77, platform::LeftoverOwner("FileStorage.staging-77", ".staging-"));
    EXPECT_FALSE(platform::LeftoverOwner("5_x_41.jpg", ".part"));
    EXPECT_FALSE(platform::LeftoverOwner("5_x_41.part", ".part"));
    EXPECT_FALSE(platform::LeftoverOwner("5_x_41.part12a", ".part"));
    EXPECT_FALSE(platform::LeftoverOwner(".part12", ".part")) << "nothing before the marker";
}

TEST(Leftovers, TheCopiesOfEndedProcessesGoAndThoseOfRunningOnesStay) {
    kit::TempFolder data;
    const long ended = EndedProcess();
    const long endedMidSwap = EndedProcess();
    const std::string own = std::to_string(::getpid());
    const std::string gone = std::to_string(ended);

    data.Write("FileStorage/T_database/5_x_41.jpg", "stored");
    data.Write("FileStorage/T_database/5_x_41.jpg.part" + gone, "half a save");
    data.Write("FileStorage/T_database/6_x_41.jpg.part" + own, "a save going on");
    // An attached file whose own extension looks like a partial copy's.
    data.Write("FileStorage/T_database/7_x_41.part" + gone, "the user's file");
    data.Write("database.db.part" + gone, "half a copy");
    // A restore killed while staging, and one killed between the two renames of its swap.
    data.Write("FileStorage.staging-" + gone + "/x.txt", "half a restore");
    data.Write("Other.staging-" + std::to_string(endedMidSwap) + "/new.txt", "restored");
    data.Write("Other.old-" + std::to_string(endedMidSwap) + "/old.txt", "before");
    data.Write("Cache/db/T_database/7_x_41.png.utt", "a side file is kept");

    platform::RemoveLeftoversOfEndedProcesses(data.Path().string());

    EXPECT_EQ("stored", ReadFileBytes(data.Path() / "FileStorage/T_database/5_x_41.jpg"));
    EXPECT_FALSE(fs::exists(data.Path() / ("FileStorage/T_database/5_x_41.jpg.part" + gone)));
    EXPECT_TRUE(fs::exists(data.Path() / ("FileStorage/T_database/6_x_41.jpg.part" + own)));
    EXPECT_EQ("the user's file",
              ReadFileBytes(data.Path() / ("FileStorage/T_database/7_x_41.part" + gone)));
    EXPECT_FALSE(fs::exists(data.Path() / ("database.db.part" + gone)));
    EXPECT_FALSE(fs::exists(data.Path() / ("FileStorage.staging-" + gone)));
    EXPECT_EQ("restored", ReadFileBytes(data.Path() / "Other/new.txt"));
    EXPECT_FALSE(fs::exists(data.Path() / "Other/old.txt"));
    EXPECT_FALSE(fs::exists(data.Path() / ("Other.old-" + std::to_string(endedMidSwap))));
    EXPECT_TRUE(fs::exists(data.Path() / "Cache/db/T_database/7_x_41.png.utt"));
}

} // namespace
