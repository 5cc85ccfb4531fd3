// What a killed program leaves is tidied at the next start, and only that: a restore that ended
// while replacing the attachment folder is finished or undone, and folders of the user's that
// merely look like work in progress stay as they are.

#include "platform/Leftovers.h"

#include "kit/Files.h"
#include "kit/Processes.h"
#include "platform/StagedFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kit::ReadFileBytes;

// Every file below `folder`, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(WorkName, ReadsBackExactlyTheNamesItGives) {
    const struct {
        const char* name;
        platform::WorkName kind;
        const char* base;
        std::optional<long> owner;
    } cases[] = {
        {"a.bak.part123", platform::kPartialCopy, "a.bak", 123},
        {"a.bak.part123-journal", platform::kPartialCopyJournal, "a.bak", 123},
        {"a.bak.part123-journal", platform::kPartialCopy, "a.bak", std::nullopt},
        {"a.bak.ready7", platform::kReadyCopy, "a.bak", 7},
        {"b.bak.ready7", platform::kReadyCopy, "a.bak", std::nullopt},
        {"FileStorage.staging-77", platform::kStagingFolder, "FileStorage", 77},
        {"FileStorage.old-077", platform::kSetAsideFolder, "FileStorage", std::nullopt},
        {"FileStorage.old-", platform::kSetAsideFolder, "FileStorage", std::nullopt},
        {"FileStorage.old-12a", platform::kSetAsideFolder, "FileStorage", std::nullopt},
        {"FileStorage.old-1234567890", platform::kSetAsideFolder, "FileStorage", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.owner, c.kind.Owner(c.name, c.base));
        if (c.owner) {
            EXPECT_EQ(c.name, c.kind.For(c.base, *c.owner));
        }
    }
}

TEST(Leftovers, FoldersOfTheUserNamedLikeWorkInProgressStay) {
    kit::TempFolder data;
    const std::string ended = std::to_string(kit::EndedProcess());
    const std::vector<std::string> files = {
        "Output/Contract.old-2019/signed.pdf",    "Archive.old-20240115/january.txt",
        "Photos.staging-" + ended + "/p.jpg",     "FileStorage.staging-" + ended + "/copied.txt",
        "FileStorage.old-" + ended + "/kept.txt", "FileStorage/T_database/7_x_41.part" + ended,
        "FileStorage/T_database/5_x_41.jpg",
    };
    for (const std::string& file : files) {
        data.Write(file, file);
    }

    platform::RemoveLeftoversOfEndedProcesses(data.Path().string());

    std::vector<std::string> sorted = files;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, FilesBelow(data.Path()));
    for (const std::string& file : files) {
        EXPECT_EQ(file, ReadFileBytes(data.Path() / file));
    }
}

TEST(Leftovers, ARestoreKilledOnTheWayIsUndoneOrFinishedAtTheNextStart) {
    const struct {
        const char* name;
        std::function<void(platform::StagedFolder&)> untilKilled;
        std::vector<std::string> expected;
    } cases[] = {
        {"copied, not swapped", [](platform::StagedFolder&) { kit::KillHere(); }, {"old.txt"}},
        {"between the renames",
         [](platform::StagedFolder& copy) { copy.Swap([] { kit::KillHere(); }); },
         {"new.txt"}},
        {"swapped, mark still in",
         [](platform::StagedFolder& copy) {
             copy.Swap();
             kit::KillHere();
         },
         {"new.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::TempFolder root;
        root.Write("saved/FileStorage/new.txt", "new");
        root.Write("data/FileStorage/old.txt", "old");
        root.Write("data/database.db", "");
        const std::string live = root / "data/FileStorage";

        const kit::Killed killed = kit::RunUntilKilled([&] {
            platform::StagedFolder copy(root / "saved/FileStorage", live);
            c.untilKilled(copy);
        });
        ASSERT_TRUE(killed.bySignal);
        std::vector<std::string> expected;
        for (const std::string& file : c.expected) {
            expected.push_back("FileStorage/" + file);
        }
        expected.push_back("database.db");
        ASSERT_NE(expected, FilesBelow(root.Path() / "data")) << "the kill left nothing to tidy";

        platform::RemoveLeftoversOfEndedProcesses(root / "data");

        EXPECT_EQ(expected, FilesBelow(root.Path() / "data"));
    }
}

} // namespace
