#include "platform/TextPieces.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

using platform::ProgramText;

TEST(TextPieces, GetDelimitedField) {
    struct Case {
        std::string text;
        int n;
        std::string separator;
        std::string expected;
    };
    const Case cases[] = {
        {"a^b^c", 1, "^", "a"},
        {"a^b^c", 2, "^", "b"},
        {"a^b^c", 5, "^", "c"}, // beyond the last gives the last
        {"a^b^c", 0, "^", ""},
        {"a^b^c", -1, "^", ""},
        {"a,b", 3, ",", "b"},
        {"a,b,", 2, ",", "b"},
        {"a,b,", 3, ",", ""},
        {"abc", 0, ",", "abc"}, // no separator: the whole text whatever n is
        {"abc", 2, "", "abc"},
        {"", 1, ",", ""},
        {"k1::k2::k3", 2, "::", "k2"},
        {ProgramText("年月日"), 2, ProgramText("月"), ProgramText("日")},
        // 0xB0 0x4D is one character; its second byte is not the separator "M".
        {"a\xB0\x4D"
         "b",
         2, "M",
         "a\xB0\x4D"
         "b"},
        {"\xB0\x4DMx", 2, "M", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " | " + std::to_string(c.n) + " | " + c.separator);
        EXPECT_EQ(GetDelimitedField(c.text, c.n, c.separator), c.expected);
    }
}

TEST(TextPieces, FindTextMatchesOnlyWhereACharacterStarts) {
    // "标题" is B1 EA CC E2: EA CC is "晏"'s code across the border of the two characters.
    const std::string title = "\xB1\xEA\xCC\xE2";
    struct Case {
        const char* name;
        std::string text;
        std::string what;
        size_t expected;
    };
    const Case cases[] = {
        {"ascii", "abcabc", "ca", 2},
        {"the first of two", "xyxy", "xy", 0},
        {"at the very end", "abc", "c", 2},
        {"the whole text", "abc", "abc", 0},
        {"longer than the text", "ab", "abc", std::string::npos},
        {"nothing to look for", "abc", "", std::string::npos},
        {"in nothing", "", "a", std::string::npos},
        {"a double-byte character", "a" + title, "\xCC\xE2", 3},
        {"across two characters only", title, "\xEA\xCC", std::string::npos},
        {"across two characters, then at a boundary", title + "\xEA\xCC", "\xEA\xCC", 4},
        // The second byte of a character is not the ASCII letter it equals.
        {"a trail byte that looks ASCII",
         "\x81\x41"
         "A",
         "A", 2},
        {"a lead byte alone at the end", "a\xB1", "\xB1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, platform::FindText(c.text, c.what));
    }
}

TEST(TextPieces, FileNameWithoutExt) {
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\bak\\name.bak", "name"},
        {"D:\\bak\\name", "name"},
        {"D:\\bak\\a.b.bak", "a.b"},
        {"D:\\bak.d\\name", "name"},
        {"D:\\bak\\", ""},
        {"D:name.db", "name"},
        {"/home/u/bak/name.bak", "name"},
        {".bak", ""},
        {"", ""},
        // 0xB0 0x5C is one character although its second byte is a backslash.
        {"D:\\\xB0\x5C.bak", "\xB0\x5C"},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileNameWithoutExt(path), name);
    }
}

TEST(TextPieces, AsciiTextAndItsUtf8Form) {
    EXPECT_TRUE(IsAsciiText(""));
    EXPECT_TRUE(IsAsciiText(std::string("a\0\x7F", 3)));
    EXPECT_FALSE(IsAsciiText("abc\x80"));
    EXPECT_EQ(AnsiToUtf8IfNonAscii("D:\\bak\\a.db"), "D:\\bak\\a.db");
    EXPECT_EQ(AnsiToUtf8IfNonAscii(ProgramText("D:\\备份.db")), "D:\\备份.db");
}

TEST(TextPieces, HexTextToBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"blanks anywhere, also inside a pair", "41 4 2", {0x41, 0x42}},
        {"a single digit gives nothing", "4", {}},
        {"odd last digit dropped", "414", {0x41}},
        {"either case", "aBff", {0xAB, 0xFF}},
        {"not hexadecimal gives 0", "4G zz41", {0x00, 0x00, 0x41}},
        {"tab is not a blank", "\t4", {0x00}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexTextToBytes(c.text), c.bytes);
    }
}

TEST(TextPieces, HexTextToBytesKeepsTheFirst1024) {
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += i < 1024 ? "5A" : "01";
    const std::vector<uint8_t> bytes = HexTextToBytes(text);
    ASSERT_EQ(bytes.size(), kHexBytesLimit);
    EXPECT_EQ(bytes.back(), 0x5A);
}

TEST(TextPieces, BytesToDbcsString) {
    const std::string twoChars = ProgramText("条码");
    const std::vector<uint8_t> bytes(twoChars.begin(), twoChars.end());
    std::string result = "old";
    BytesToDbcsString(bytes, result);
    EXPECT_EQ(result, twoChars);
    EXPECT_EQ(platform::ProgramToUtf8(result), "条码");

    // A lead byte with no follower in the buffer stays alone; nothing past the end is read.
    const std::vector<uint8_t> cut(twoChars.begin(), twoChars.begin() + 3);
    BytesToDbcsString(cut, result);
    EXPECT_EQ(result, twoChars.substr(0, 3));

    result = "kept";
    BytesToDbcsString({}, result);
    EXPECT_EQ(result, "kept");
    EXPECT_TRUE(IsLeadByteChar(0x81));
    EXPECT_TRUE(IsLeadByteChar(0xFE));
    EXPECT_FALSE(IsLeadByteChar(0x80));
    EXPECT_FALSE(IsLeadByteChar(0xFF));
    EXPECT_FALSE(IsLeadByteChar('A'));
}
