#include "store/HexText.h"

#include "platform/CodePage.h"
#include "platform/ErrorCheck.h"

#include <gtest/gtest.h>

TEST(HexText, EncodesEveryByteAsTwoUpperCaseDigits) {
    EXPECT_EQ(StrToHexStr(""), "");
    EXPECT_EQ(StrToHexStr("abc"), "616263");
    EXPECT_EQ(StrToHexStr(std::string("\n\0\xFF", 3)), "0A00FF");
    const std::string gbk = platform::ProgramText("保");
    EXPECT_EQ(StrToHexStr(gbk), "B1A3");
    EXPECT_EQ(HexStrToStr("B1A3"), gbk);
}

TEST(HexText, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(HexStrToStr(StrToHexStr(all)), all);
}

TEST(HexText, DecodingCases) {
    struct Case {
        const char* name;
        std::string hex;
        std::string text;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"upper case", "4A", "J"},
        {"lower case", "4a", "J"},
        {"odd last digit is ignored", "616", "a"},
        {"stops at a pair of blanks", "61  62", "a"},
        {"stops at control characters", std::string("61\t\0", 4) + "62", "a"},
        {"zero byte", "610062", std::string("a\0b", 3)},
        {"blank pair first", "  61", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexStrToStr(c.hex), c.text);
        std::string out = "kept|";
        store::AppendHexStrToStr(out, c.hex);
        EXPECT_EQ(out, "kept|" + c.text);
    }
}

TEST(HexText, PairThatIsNotHexRaisesConversionError) {
    struct Case {
        std::string hex;
        std::string pair;
    };
    const Case cases[] = {
        {"6G", "6G"}, {"61 6", " 6"}, {"616 ", "6 "},           {"+1", "+1"},
        {"-1", "-1"}, {"0x", "0x"},   {"\xB1\xA3", "\xB1\xA3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        ExpectConvertError([&] { HexStrToStr(c.hex); },
                           "'$" + c.pair + "' is not a valid integer value");
    }
}

TEST(HexText, AppendingStopsAtTheBadPairWithWhatCameBefore) {
    std::string out = "x";
    ExpectConvertError([&] { store::AppendHexStrToStr(out, "61626G63"); },
                       "'$6G' is not a valid integer value");
    EXPECT_EQ(out, "xab");
}
