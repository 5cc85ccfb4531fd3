#include "platform/FileOps.h"

#include "kit/Files.h"
#include "kit/Processes.h"
#include "platform/Errors.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

namespace {

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileOpsTest, DeletesByMaskAsTheDesktopSearchMatches) {
    struct Case {
        const char* mask;
        std::vector<std::string> left;
    };
    const std::vector<std::string> all = {"12_x_41",       "12_x_41.JPG",  "12_x_41.a.png",
                                          "12_x_4142.txt", "120_x_41.jpg", "sub"};
    const Case cases[] = {
        {"12_x_41.*", {"12_x_4142.txt", "120_x_41.jpg", "sub"}},
        {"12_x_41.jpg", {"12_x_41", "12_x_41.a.png", "12_x_4142.txt", "120_x_41.jpg", "sub"}},
        {"12_x_4?.*", {"12_x_4142.txt", "120_x_41.jpg", "sub"}},
        {"*.txt", {"12_x_41", "12_x_41.JPG", "12_x_41.a.png", "120_x_41.jpg", "sub"}},
        {"none.*", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        kit::TempFolder temp;
        for (const std::string& name : all) {
            temp.Write(name == "sub" ? "sub/inner" : name, "x");
        }
        const int deleted = platform::DeleteFilesByMask(temp / c.mask);
        std::vector<std::string> left = c.left;
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, FilesIn(temp.Path()));
        EXPECT_EQ(static_cast<int>(all.size() - c.left.size()), deleted);
    }
}

TEST(FileOpsTest, CopiesReplacingAndReportsWhatItCannotCopy) {
    kit::TempFolder temp;
    const std::string from = temp.Write("a.bin", std::string("one\0two", 7));
    const std::string to = temp.Write("store/b.bin", "older and longer contents");
    platform::CopyFileReplacing(from, to);
    EXPECT_EQ(std::string("one\0two", 7), kit::ReadFileBytes(to));
    EXPECT_EQ((std::vector<std::string>{"b.bin"}), FilesIn(temp.Path() / "store"));

    EXPECT_THROW(platform::CopyFileReplacing(temp / "missing.bin", to), EInOutError);
    EXPECT_THROW(platform::CopyFileReplacing(from, temp / "no/such/folder/b.bin"), EInOutError);
    EXPECT_EQ(std::string("one\0two", 7), kit::ReadFileBytes(to)) << "a failed copy leaves it";
}

TEST(FileOpsTest, ACopyKilledMidwayLeavesNoPartOfItBehind) {
    const struct {
        const char* name;
        std::function<void(const std::string&, const std::string&)> copy;
    } cases[] = {
        {"replacing", platform::CopyFileReplacing},
        {"not replacing", platform::CopyFileNoReplace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::TempFolder temp;
        const std::string from = temp.Write("a.bin", std::string(1 << 20, 'x'));
        std::filesystem::create_directories(temp.Path() / "store");
        const kit::Killed killed = kit::RunUntilKilled([&] {
            // The system ends a process that writes past its file size limit.
            const rlimit noCore{0, 0};
            const rlimit small{1 << 16, 1 << 16};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setrlimit(RLIMIT_FSIZE, &small);
            c.copy(from, temp / "store/b.bin");
        });
        ASSERT_TRUE(killed.bySignal) << "the copy ran to its end";
        EXPECT_EQ(std::vector<std::string>{}, FilesIn(temp.Path() / "store"));
    }
}

TEST(FileOpsTest, SizesLargeFilesAndCreatesFoldersWithTheirParents) {
    kit::TempFolder temp;
    const std::string big = temp.Write("big.bin", "");
    std::filesystem::resize_file(big, 5'000'000'000ULL); // sparse: no real disk space
    EXPECT_EQ(5'000'000'000ULL, platform::FileSize(big));
    EXPECT_EQ(std::nullopt, platform::FileSize(temp / "missing"));
    EXPECT_EQ(std::nullopt, platform::FileSize(temp.Path().string())) << "a folder is no file";

    EXPECT_TRUE(platform::ForceFolder(temp / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "a/b/c"));
    EXPECT_TRUE(platform::ForceFolder(temp / "a/b/c")) << "an existing folder is fine";
    EXPECT_FALSE(platform::ForceFolder(big + "/inside")) << "below a file";
}

TEST(FileOpsTest, CopiesWithoutReplacingOnlyToAFreeName) {
    kit::TempFolder temp;
    const std::string from = temp.Write("a.bin", std::string("one\0two", 7));
    const std::string kept = temp.Write("store/kept.bin", "kept");
    platform::CopyFileNoReplace(from, temp / "store/new.bin");
    EXPECT_EQ(std::string("one\0two", 7), kit::ReadFileBytes(temp / "store/new.bin"));

    const struct {
        const char* name;
        std::string from;
        std::string to;
    } refused[] = {
        {"a file of that name", from, kept},
        {"a folder of that name", from, temp / "store"},
        {"no source", temp / "missing.bin", temp / "store/other.bin"},
        {"no target folder", from, temp / "no/such/b.bin"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            platform::CopyFileNoReplace(c.from, c.to);
            ADD_FAILURE() << "copied";
        } catch (const EInOutError& error) {
            EXPECT_EQ("Cannot copy " + c.from + " to " + c.to, error.Message());
        }
    }
    EXPECT_EQ("kept", kit::ReadFileBytes(kept));
    EXPECT_EQ((std::vector<std::string>{"kept.bin", "new.bin"}), FilesIn(temp.Path() / "store"))
        << "no part of a copy is left behind";
}

TEST(FileOpsTest, DeletingByMaskInAFolderThatIsNotThereDeletesNothing) {
    kit::TempFolder temp;
    EXPECT_EQ(0, platform::DeleteFilesByMask(temp / "gone/*.*"));
}

} // namespace
