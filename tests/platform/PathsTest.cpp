#include "platform/Paths.h"

#include "kit/Files.h"
#include "platform/CodePage.h"
#include "platform/DataFolder.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using platform::NativePath;

class PathsTest : public ::testing::Test {
protected:
    PathsTest() : m_drives("QUARNDEX_DRIVES", m_root / "drives") {
        fs::create_directories(m_root.Path() / "drives" / "d");
    }

    kit::TempFolder m_root;
    kit::ScopedEnv m_drives;
};

TEST_F(PathsTest, JoinPathPutsOneSeparator) {
    using platform::JoinPath;
    EXPECT_EQ(JoinPath("D:\\Quarndex", "database.db"), "D:\\Quarndex/database.db");
    EXPECT_EQ(JoinPath("D:\\Quarndex\\", "database.db"), "D:\\Quarndex\\database.db");
    EXPECT_EQ(JoinPath("/data/", "option.ini"), "/data/option.ini");
    EXPECT_EQ(JoinPath("/data", "\\option.ini"), "/data\\option.ini");
    EXPECT_EQ(JoinPath("", "option.ini"), "option.ini");
    // The last byte of this folder name is the second half of a character, not a backslash.
    EXPECT_EQ(JoinPath("/d/\xB0\x5C", "x"), "/d/\xB0\x5C/x");
}

TEST_F(PathsTest, DataFolderFilesAreComposedInOnePlace) {
    const std::string dataDir = "/home/u/.local/share/Quarndex";
    EXPECT_EQ(dataDir + "/database.db", platform::DatabasePath(dataDir));
    EXPECT_EQ(dataDir + "/option.ini", platform::OptionIniPath(dataDir));
    EXPECT_EQ(dataDir + "/Output", platform::OutputFolder(dataDir));
    EXPECT_EQ(dataDir + "/Cache", platform::CacheFolder(dataDir));
    EXPECT_EQ(dataDir + "/Cache/qvdb/Docs_database",
              platform::CacheFolder(dataDir, "qvdb", "Docs_database"));
    EXPECT_EQ("D:\\Quarndex/FileStorage/Docs_database",
              platform::FileStorageFolder("D:\\Quarndex\\database.db", "Docs_database"));
    EXPECT_EQ(dataDir + "/FileStorage", platform::FileStorageFolder(dataDir + "/database.db"));
}

TEST_F(PathsTest, FolderOfStopsAtTheLastSeparatorOfEitherForm) {
    using platform::FolderOf;
    EXPECT_EQ("D:\\a/b", FolderOf("D:\\a/b\\database.db"));
    EXPECT_EQ("/d", FolderOf("/d/x"));
    EXPECT_EQ("", FolderOf("/x"));
    EXPECT_EQ("", FolderOf("database.db"));
    // The second byte of this character is no separator.
    EXPECT_EQ("/d", FolderOf("/d/\xB0\x5C.db"));
}

TEST_F(PathsTest, WindowsPathsBecomeNative) {
    const fs::path d = m_root.Path() / "drives" / "d";
    EXPECT_EQ(NativePath("D:\\Quarndex\\option.ini"), d / "Quarndex/option.ini");
    EXPECT_EQ(NativePath("d:/Quarndex"), d / "Quarndex");
    EXPECT_EQ(NativePath("D:\\"), d);
    EXPECT_EQ(NativePath("/home/u/.local/share\\Quarndex\\option.ini"),
              fs::path("/home/u/.local/share/Quarndex/option.ini"));
    EXPECT_EQ(NativePath("Cache\\a.png"), fs::path("Cache/a.png"));
    EXPECT_EQ(NativePath(platform::ProgramText("D:\\模板\\合同.docx")), d / "模板/合同.docx");
    // A GBK character whose second byte is 0x5C keeps it.
    EXPECT_EQ(NativePath("D:\\\xB0\x5C"), d / "癨");
    EXPECT_EQ(NativePath("C:\\Quarndex"), std::nullopt); // no folder for drive C
}

TEST_F(PathsTest, NoDrivesWithoutTheVariable) {
    kit::ScopedEnv none("QUARNDEX_DRIVES", std::nullopt);
    EXPECT_EQ(NativePath("D:\\Quarndex"), std::nullopt);
}

TEST_F(PathsTest, DataFolderIsTheFirstCandidateThatCanBeMade) {
    kit::ScopedEnv dataHome("XDG_DATA_HOME", m_root / "xdg");
    const fs::path drives = m_root.Path() / "drives";
    EXPECT_EQ(platform::ChooseDataFolder(), (drives / "d" / "Quarndex").string());
    EXPECT_TRUE(fs::is_directory(drives / "d" / "Quarndex"));

    fs::remove_all(drives / "d");
    fs::create_directories(drives / "e");
    fs::create_directories(drives / "c" / "Quarndex");
    EXPECT_EQ(platform::ChooseDataFolder(), (drives / "c" / "Quarndex").string());

    fs::remove_all(drives / "c");
    EXPECT_EQ(platform::ChooseDataFolder(), (drives / "e" / "Quarndex").string());

    fs::remove_all(drives / "e");
    EXPECT_EQ(platform::ChooseDataFolder(), m_root / "xdg/Quarndex");
    EXPECT_TRUE(fs::is_directory(m_root.Path() / "xdg" / "Quarndex"));
}

TEST_F(PathsTest, LastCandidateStandsWhenNoneCanBeMade) {
    fs::remove_all(m_root.Path() / "drives" / "d");
    m_root.Write("file", "x");
    kit::ScopedEnv dataHome("XDG_DATA_HOME", m_root / "file");
    EXPECT_EQ(platform::ChooseDataFolder(), m_root / "file/Quarndex");
}

TEST_F(PathsTest, SiblingProgramsLiveBesideTheExecutable) {
    const std::string folder = platform::ExecutableFolder();
    EXPECT_TRUE(fs::exists(fs::path(folder) / "test_platform"));
    EXPECT_EQ(platform::SiblingProgram("Mirtel.exe"), folder + "/Mirtel");
    EXPECT_EQ(platform::SiblingProgram("quarndex.EXE"), folder + "/quarndex");
}
