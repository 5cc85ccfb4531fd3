#include "store/HexText.h"

#include "platform/CodePage.h"
#include "platform/ErrorCheck.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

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

// Long values are decoded many digits at a time: any byte at any place of a value three blocks
// long gives what the pair-by-pair rules give (decoded, or raised at its pair with the bytes
// before it appended).
TEST(HexText, EveryByteAtEveryPlaceOfALongValue) {
    const std::string digits = "0123456789abcdefABCDEF9876543210fedcbaFEDCBA0a1B2c";
    ASSERT_EQ(digits.size() % 2, 0u);
    auto nibble = [](char c) {
        const std::string all = "0123456789abcdef";
        const auto at = all.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return at == std::string::npos ? -1 : static_cast<int>(at);
    };
    for (std::size_t place = 0; place < digits.size(); ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string hex = digits;
            hex[place] = static_cast<char>(byte);
            std::string expected;
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
                expected += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
            }
            SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(place));
            std::string out = "kept|";
            if (nibble(hex[place]) >= 0) {
                store::AppendHexStrToStr(out, hex);
                ASSERT_EQ(out, "kept|" + expected);
                continue;
            }
            const std::size_t pair = place / 2 * 2;
            // The error's message is read as a C string, so it ends at a zero byte.
            const std::string message =
                "'$" + hex.substr(pair, 2) + "' is not a valid integer value";
            ExpectConvertError([&] { store::AppendHexStrToStr(out, hex); },
                               message.substr(0, message.find('\0')));
            ASSERT_EQ(out, "kept|" + expected.substr(0, pair / 2));
        }
    }
}

// The end of a value of at least eight pairs is decoded as one block that may overlap the block
// before it: at every length about the block size, a bad pair in the last pairs still raises at
// that pair with what came before it, and blanks there still end the text.
TEST(HexText, TheLastPairsOfValuesOfEveryLengthAboutTheBlockSize) {
    for (std::size_t pairs = 7; pairs <= 25; ++pairs) {
        std::string hex;
        std::string text;
        for (std::size_t i = 0; i < pairs; ++i) {
            const auto byte = static_cast<unsigned char>(0x41 + i);
            hex += StrToHexStr(std::string(1, static_cast<char>(byte)));
            text += static_cast<char>(byte);
        }
        SCOPED_TRACE("pairs " + std::to_string(pairs));
        std::string out = "kept|";
        store::AppendHexStrToStr(out, hex + "7");
        EXPECT_EQ(out, "kept|" + text);
        for (std::size_t back = 1; back <= 3 && back <= pairs; ++back) {
            const std::size_t pair = pairs - back;
            std::string bad = hex;
            bad[2 * pair + 1] = 'G';
            out = "kept|";
            ExpectConvertError([&] { store::AppendHexStrToStr(out, bad); },
                               "'$" + bad.substr(2 * pair, 2) + "' is not a valid integer value");
            EXPECT_EQ(out, "kept|" + text.substr(0, pair));
            std::string blank = hex;
            blank.replace(2 * pair, 2, "  ");
            EXPECT_EQ(HexStrToStr(blank), text.substr(0, pair));
        }
    }
}
