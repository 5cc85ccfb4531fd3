#include "platform/FolderTree.h"

#include "kit/Files.h"
#include "platform/ErrorCheck.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

void ExpectInOutError(const std::string& source, const std::string& target,
                      const std::string& message) {
    ExpectErrorMessage<EInOutError>([&] { CopyFolderTree(source, target); }, message);
}

} // namespace

class FolderTreeTest : public ::testing::Test {
protected:
    FolderTreeTest() {
        m_root.Write("src/a.txt", "a");
        m_root.Write("src/sub/b.txt", "b");
        m_root.Write("src/sub/deeper/c.txt", "c");
        m_root.Write("src/.hidden/d.txt", "d");
    }

    std::string Source() const { return m_root / "src"; }

    kit::TempFolder m_root;
};

TEST_F(FolderTreeTest, CopiesEveryFileAndSubfolder) {
    const std::string target = m_root / "new/nested/target"; // parents made as needed
    EXPECT_TRUE(CopyFolderTree(Source(), target));
    EXPECT_EQ(kit::ReadFileBytes(target + "/a.txt"), "a");
    EXPECT_EQ(kit::ReadFileBytes(target + "/sub/b.txt"), "b");
    EXPECT_EQ(kit::ReadFileBytes(target + "/sub/deeper/c.txt"), "c");
    EXPECT_EQ(kit::ReadFileBytes(target + "/.hidden/d.txt"), "d");
}

TEST_F(FolderTreeTest, NeverOverwritesAndSkipsWhatItCannotCopy) {
    const std::string target = m_root / "target";
    m_root.Write("target/a.txt", "mine");
    m_root.Write("target/sub/b.txt", "mine too");
    // A folder in the target where the source has a file: that file cannot be copied.
    m_root.Write("src/blocked.txt", "x");
    fs::create_directories(m_root.Path() / "target/blocked.txt");
    m_root.Write("src/sub/later.txt", "later");
    EXPECT_TRUE(CopyFolderTree(Source() + "\\", target)); // a trailing separator is fine
    EXPECT_EQ(kit::ReadFileBytes(target + "/a.txt"), "mine");
    EXPECT_EQ(kit::ReadFileBytes(target + "/sub/b.txt"), "mine too");
    EXPECT_EQ(kit::ReadFileBytes(target + "/sub/deeper/c.txt"), "c");
    EXPECT_TRUE(fs::is_directory(target + "/blocked.txt"));
    EXPECT_EQ(kit::ReadFileBytes(target + "/sub/later.txt"), "later"); // the walk went on
}

TEST_F(FolderTreeTest, CopyIntoItsOwnSubfolderEnds) {
    EXPECT_TRUE(CopyFolderTree(Source(), Source() + "/sub/copy"));
    EXPECT_EQ(kit::ReadFileBytes(Source() + "/sub/copy/a.txt"), "a");
    EXPECT_EQ(kit::ReadFileBytes(Source() + "/sub/copy/sub/deeper/c.txt"), "c");
    EXPECT_FALSE(fs::exists(Source() + "/sub/copy/sub/copy"));
}

TEST_F(FolderTreeTest, SourceThatCannotBeEnteredRaisesTheIoError) {
    ExpectInOutError(m_root / "missing", m_root / "t", "File not found");
    ExpectInOutError(m_root / "missing/deeper", m_root / "t", "Invalid filename");
    ExpectInOutError(m_root / "src/a.txt", m_root / "t", "I/O error 267");
    kit::ScopedEnv drives("QUARNDEX_DRIVES", std::nullopt);
    ExpectInOutError("Q:\\Quarndex", m_root / "t", "Invalid filename");
    EXPECT_FALSE(fs::exists(m_root / "t"));
}

TEST_F(FolderTreeTest, DeleteFolderTree) {
    EXPECT_TRUE(DeleteFolderTree(Source()));
    EXPECT_FALSE(fs::exists(Source()));
    EXPECT_FALSE(DeleteFolderTree(Source())); // nothing there any more
    EXPECT_FALSE(DeleteFolderTree(""));
    EXPECT_FALSE(DeleteFolderTree("Q:\\Cache"));
}

TEST_F(FolderTreeTest, DeleteFolderTreeOfAFileAndOfWildcards) {
    EXPECT_TRUE(DeleteFolderTree(Source() + "\\a.txt"));
    EXPECT_FALSE(fs::exists(Source() + "/a.txt"));
    m_root.Write("src/x1.png", "");
    m_root.Write("src/x2.png", "");
    EXPECT_TRUE(DeleteFolderTree(Source() + "\\x*.png"));
    EXPECT_FALSE(fs::exists(Source() + "/x1.png"));
    EXPECT_FALSE(fs::exists(Source() + "/x2.png"));
    EXPECT_TRUE(fs::exists(Source() + "/sub/b.txt"));
    EXPECT_FALSE(DeleteFolderTree(Source() + "\\*.none"));
    EXPECT_TRUE(DeleteFolderTree(Source() + "\\sub\\")); // a trailing separator names the folder
    EXPECT_FALSE(fs::exists(Source() + "/sub"));
}
