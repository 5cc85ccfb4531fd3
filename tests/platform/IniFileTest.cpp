#include "platform/IniFile.h"

#include "kit/Files.h"
#include "platform/CodePage.h"
#include "platform/ErrorCheck.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    std::string FileBytes() const { return kit::ReadFileBytes(m_folder / "option.ini"); }

    kit::TempFolder m_folder;
    TIniFile m_ini{m_folder / "option.ini"};
};

TEST_F(IniFileTest, MissingFileOrKeyGivesTheDefault) {
    EXPECT_EQ(m_ini.ReadString("Option", "PHPSQL", "http://x/"), "http://x/");
    EXPECT_EQ(m_ini.ReadInteger("Option", "SQL", 7), 7);
    EXPECT_TRUE(m_ini.ReadBool("Option", "Flag", true));
    EXPECT_FALSE(fs::exists(m_folder / "option.ini")); // reading writes nothing
    m_ini.WriteInteger("Option", "SQL", 1);
    EXPECT_EQ(m_ini.ReadString("Option", "Other", "d"), "d");
    EXPECT_EQ(m_ini.ReadString("Elsewhere", "SQL", "d"), "d");
}

TEST_F(IniFileTest, WritesLikeTheDesktopProfileRoutines) {
    m_ini.WriteInteger("Option", "SQL", 1);
    EXPECT_EQ(FileBytes(), "[Option]\r\nSQL=1\r\n");
    m_ini.WriteString("Option", "LastUser", "Administrator");
    m_ini.WriteBool("Option", "Flag", true);
    m_ini.WriteString("option", "sql", "0"); // names match in either case
    m_ini.WriteString("Other", "Key", "");
    EXPECT_EQ(FileBytes(), "[Option]\r\nsql=0\r\nLastUser=Administrator\r\nFlag=1\r\n"
                           "[Other]\r\nKey=\r\n");
    EXPECT_EQ(m_ini.ReadInteger("OPTION", "SQL", 5), 0);
    EXPECT_TRUE(m_ini.ReadBool("Option", "flag", false));
}

TEST_F(IniFileTest, FileOfTheWindowsProgramReadsUnchanged) {
    const std::string windowsFile = "; written by hand\r\n"
                                    "[Option]\r\n"
                                    "LastUser = " +
                                    platform::ProgramText("张三") +
                                    " \r\n"
                                    "SQL=1\r\n"
                                    "MySQLPassword=\"  p=w \"\r\n"
                                    "PHPSQL=http://host/dosql.php\r\n"
                                    "\r\n"
                                    "[Window]\r\n"
                                    "SQL=9\r\n";
    m_folder.Write("option.ini", windowsFile);
    EXPECT_EQ(m_ini.ReadString("Option", "LastUser", ""), platform::ProgramText("张三"));
    EXPECT_EQ(m_ini.ReadInteger("Option", "SQL", 0), 1);
    EXPECT_EQ(m_ini.ReadString("Option", "MySQLPassword", ""), "  p=w ");
    EXPECT_EQ(m_ini.ReadString("Option", "PHPSQL", ""), "http://host/dosql.php");

    // Changing one key leaves every other byte as it was; a new key goes after the section's
    // last line, before the blank line.
    m_ini.WriteInteger("Option", "SQL", 0);
    m_ini.WriteString("Option", "MySQLHost", "db");
    std::string expected = windowsFile;
    expected.replace(expected.find("SQL=1"), 5, "SQL=0");
    expected.insert(expected.find("\r\n\r\n[Window]") + 2, "MySQLHost=db\r\n");
    EXPECT_EQ(FileBytes(), expected);
}

TEST_F(IniFileTest, IntegersThatAreNotNumbersReadAsTheDefault) {
    const std::pair<std::string, int> cases[] = {
        {"12", 12}, {" 12 ", 12}, {"-3", -3},  {"0x1F", 31},  {"0X1f", 31}, {"$10", 16},
        {"", 99},   {"abc", 99},  {"1.5", 99}, {"12abc", 99}, {"0x", 99},   {"99999999999", 99},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        m_ini.WriteString("Option", "SQL", text);
        EXPECT_EQ(m_ini.ReadInteger("Option", "SQL", 99), value);
    }
    m_ini.WriteString("Option", "Flag", "yes");
    EXPECT_TRUE(m_ini.ReadBool("Option", "Flag", true));
    EXPECT_FALSE(m_ini.ReadBool("Option", "Flag", false));
    m_ini.WriteString("Option", "Flag", "2");
    EXPECT_TRUE(m_ini.ReadBool("Option", "Flag", false));
}

TEST_F(IniFileTest, ValuesKeepTheirBytesAndCannotAddLines) {
    const std::string gbk = platform::ProgramText("服务器") + "\xB0\x6D"; // trail byte 'm'
    m_ini.WriteString("Option", "MySQLHost", gbk);
    EXPECT_EQ(m_ini.ReadString("Option", "MySQLHost", ""), gbk);
    // Key names compare the second byte of a character exactly: 0xB0 0x6D is not 0xB0 0x4D.
    m_ini.WriteString("Option", "\xB0\x6D", "lower");
    EXPECT_EQ(m_ini.ReadString("Option", "\xB0\x4D", "none"), "none");

    m_ini.WriteString("Option", "PHPSQL", "http://a/\r\n[Evil]\r\nSQL=1");
    EXPECT_EQ(m_ini.ReadString("Option", "PHPSQL", ""), "http://a/");
    EXPECT_EQ(m_ini.ReadString("Evil", "SQL", "none"), "none");
}

TEST_F(IniFileTest, FileWithLfLinesAndNoLastLineEnd) {
    m_folder.Write("option.ini", "[Option]\nSQL=1\nX=2");
    EXPECT_EQ(m_ini.ReadInteger("Option", "SQL", 0), 1);
    m_ini.WriteString("Option", "SQL", "0"); // a changed line keeps its own line end
    EXPECT_EQ(FileBytes(), "[Option]\nSQL=0\nX=2");
    m_ini.WriteString("Option", "LastUser", "u");
    EXPECT_EQ(FileBytes(), "[Option]\nSQL=0\nX=2\r\nLastUser=u\r\n");
}

TEST_F(IniFileTest, FailedWriteLeavesTheFileWholeAndRaises) {
    m_ini.WriteString("Option", "SQL", "1");
    TIniFile nowhere(m_folder / "missing/option.ini");
    ExpectErrorMessage<EIniFileException>([&] { nowhere.WriteString("Option", "SQL", "1"); },
                                          "Unable to write to " +
                                              (m_folder / "missing/option.ini"));
    kit::ScopedEnv drives("QUARNDEX_DRIVES", std::nullopt);
    TIniFile noDrive("Q:\\Quarndex\\option.ini");
    EXPECT_EQ(noDrive.ReadInteger("Option", "SQL", 4), 4);
    EXPECT_THROW(noDrive.WriteInteger("Option", "SQL", 1), EIniFileException);

    // A file that cannot be replaced (a folder stands in its way) is left alone.
    fs::create_directory(m_folder.Path() / "taken.ini");
    TIniFile taken(m_folder / "taken.ini");
    EXPECT_EQ(taken.ReadInteger("Option", "SQL", 3), 3);
    EXPECT_THROW(taken.WriteInteger("Option", "SQL", 1), EIniFileException);
    EXPECT_TRUE(fs::is_directory(m_folder.Path() / "taken.ini"));
    EXPECT_EQ(FileBytes(), "[Option]\r\nSQL=1\r\n");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()), 2);
}
