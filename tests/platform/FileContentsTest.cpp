#include "platform/FileContents.h"

#include "kit/Files.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/file.h>

namespace {

TEST(FileContentsTest, ReadsEveryByteOfAFile) {
    kit::TempFolder temp;
    std::string bytes(200 * 1024 + 7, '\0'); // more than one piece
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    EXPECT_EQ(bytes, platform::ReadWholeFile(temp.Write("big.bin", bytes)));
    EXPECT_EQ("", platform::ReadWholeFile(temp.Write("empty.bin", "")));
}

TEST(FileContentsTest, FilesThatCannotBeReadGiveTheFrameworkError) {
    kit::TempFolder temp;
    const std::string locked = temp.Write("locked.bin", "x");
    const platform::FileDescriptor writer = platform::OpenFile(locked, O_RDWR);
    ASSERT_TRUE(writer);
    ASSERT_EQ(0, ::flock(writer.Get(), LOCK_EX));
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", temp / "none.bin",
         "Cannot open file \"" + temp / "none.bin" + "\". No such file or directory"},
        {"a folder", temp.Path().string(),
         "Cannot open file \"" + temp.Path().string() + "\". Is a directory"},
        {"locked by a writer", locked,
         "Cannot open file \"" + locked + "\". The file is being written by another process."},
        {"a drive that does not exist", "Q:\\none.bin",
         "Cannot open file \"Q:\\none.bin\". No such file or directory"},
    };
    const kit::ScopedEnv noDrives("QUARNDEX_DRIVES", temp / "drives");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            platform::ReadWholeFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const EInOutError& error) {
            EXPECT_EQ(c.message, error.Message());
        }
    }
}

TEST(FileContentsTest, WritingReplacesTheWholeFileAndKeepsItsPermissions) {
    kit::TempFolder temp;
    const std::string file = temp.Write("a.jpg", "old bytes, longer than the new ones");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    platform::WriteWholeFile(file, "new");
    EXPECT_EQ("new", platform::ReadWholeFile(file));
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read,
              std::filesystem::status(file).permissions());

    platform::WriteWholeFile(temp / "fresh.jpg", "");
    EXPECT_EQ("", platform::ReadWholeFile(temp / "fresh.jpg"));
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(temp.Path()), {}))
        << "no temporary file left behind";
}

TEST(FileContentsTest, FailedWriteRaisesAndLeavesNothing) {
    kit::TempFolder temp;
    const std::string target = temp / "missing-folder/a.jpg";
    try {
        platform::WriteWholeFile(target, "bytes");
        ADD_FAILURE() << "written";
    } catch (const EInOutError& error) {
        EXPECT_EQ("Cannot create file \"" + target + "\". No such file or directory",
                  error.Message());
    }
    // A folder in the way: the bytes are written beside it, but cannot take its place.
    std::filesystem::create_directory(temp / "taken");
    EXPECT_THROW(platform::WriteWholeFile(temp / "taken", "bytes"), EInOutError);
    EXPECT_TRUE(std::filesystem::is_directory(temp / "taken"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(temp.Path()), {}));
}

TEST(FileDescriptorTest, ClosesOnceWhoeverOwnsItLast) {
    kit::TempFolder temp;
    platform::FileDescriptor first = platform::OpenFile(temp.Write("f", "x"), O_RDONLY);
    const int fd = first.Get();
    ASSERT_GE(fd, 0);
    EXPECT_NE(-1, ::fcntl(fd, F_GETFD));
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "programs started later do not inherit it";
    {
        platform::FileDescriptor second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(fd, second.Get());
        EXPECT_NE(-1, ::fcntl(fd, F_GETFD));
    }
    EXPECT_EQ(-1, ::fcntl(fd, F_GETFD)) << "closed with its last owner";
    EXPECT_FALSE(platform::OpenFile(temp / "none", O_RDONLY));
}

} // namespace
