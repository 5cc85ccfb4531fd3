#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <optional>

using namespace platform;

TEST(CodePage, ChineseRoundTripsThroughGbkBytes) {
    const std::string gbk = ProgramText("保存");
    EXPECT_EQ(gbk, "\xB1\xA3\xB4\xE6");
    EXPECT_EQ(ProgramToUtf8(gbk), "保存");
    EXPECT_EQ(ProgramToUtf16(gbk), u"保存");
    EXPECT_EQ(Utf16ToProgram(u"保存"), gbk);
}

TEST(CodePage, WhatGbkCannotHoldBecomesQuestionMark) {
    struct Case {
        const char* name;
        std::string in;
        std::string expected;
    };
    const Case cases[] = {
        {"emoji",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"not utf8",
         "a\xFF"
         "b",
         "a?b"},
        {"truncated sequence at the end", "a\xE4\xBF", "a?"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToProgram(c.in), c.expected);
    }
}

TEST(CodePage, CharacterOutsideTheBasicPlaneBecomesOneQuestionMarkFromUtf16) {
    EXPECT_EQ(Utf16ToProgram(u"a\U0001F600b"), "a?b");
    EXPECT_EQ(Utf16ToProgram(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b"); // lone half
}

// Where the user's text enters, the character a "?" stands for is told, never passed as typed.
TEST(CodePage, TheFirstCharacterGbkLacksIsTold) {
    struct Case {
        const char* name;
        std::u16string in;
        std::string expected;
        std::optional<char32_t> unheld;
    };
    const Case cases[] = {
        {"all held, a typed ? included", u"保存 a?€", ProgramText("保存 a?€"), std::nullopt},
        {"hangul after held text", u"ab한글", "ab??", U'\uD55C'},
        {"copyright sign", u"\u00A9 2024", "? 2024", U'\u00A9'},
        {"outside the basic plane", u"x\U0001F600", "x?", U'\U0001F600'},
        {"a lone half", std::u16string(u"a") + char16_t(0xD800), "a?", char32_t{0xD800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<char32_t> fromUtf16 = U'x';
        EXPECT_EQ(Utf16ToProgram(c.in, fromUtf16), c.expected);
        EXPECT_EQ(fromUtf16, c.unheld);
        std::optional<char32_t> fromUtf8 = U'x';
        EXPECT_EQ(Utf8ToProgram(Utf16ToUtf8(c.in), fromUtf8), c.expected);
        // UTF-8 has no lone half: it arrives as a "?" of its own.
        EXPECT_EQ(fromUtf8, c.unheld == char32_t{0xD800} ? std::nullopt : c.unheld);
    }
    std::optional<char32_t> notUtf8;
    EXPECT_EQ(Utf8ToProgram("a\xFF", notUtf8), "a?");
    EXPECT_EQ(notUtf8, U'\uFFFD');
    EXPECT_EQ(CharacterName(U'\u00A9'), "U+00A9");
    EXPECT_EQ(CharacterName(U'\U0001F600'), "U+1F600");
}

TEST(CodePage, Utf16ToUtf8KeepsWhatGbkLacksAndReplacesALoneHalf) {
    EXPECT_EQ(Utf16ToUtf8(u"保存 a\U0001F600b"), "保存 a\U0001F600b");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a") + char16_t(0xDC00) + u"b"), "a?b");
}

TEST(CodePage, LoneLeadByteBecomesQuestionMark) {
    EXPECT_EQ(ProgramToUtf8("a\xB1"), "a?");
    EXPECT_EQ(ProgramToUtf8("\x80"), "\xE2\x82\xAC"); // code page 936 has the euro sign at 0x80
}

TEST(CodePage, LongTextConvertsWhole) {
    std::string big;
    for (int i = 0; i < 100000; ++i)
        big += "保";
    EXPECT_EQ(ProgramToUtf8(Utf8ToProgram(big)), big);
}

TEST(CodePage, WellFormedUtf8) {
    EXPECT_TRUE(IsWellFormedUtf8("abc 保存"));
    EXPECT_TRUE(IsWellFormedUtf8(""));
    EXPECT_FALSE(IsWellFormedUtf8("\xB1\xA3"));        // GBK bytes
    EXPECT_FALSE(IsWellFormedUtf8("\xE4\xBF"));        // truncated
    EXPECT_FALSE(IsWellFormedUtf8("\xC0\xAF"));        // overlong
    EXPECT_FALSE(IsWellFormedUtf8("\xED\xA0\x80"));    // surrogate
    EXPECT_TRUE(IsWellFormedUtf8("\xF0\x9F\x98\x80")); // four bytes
}
