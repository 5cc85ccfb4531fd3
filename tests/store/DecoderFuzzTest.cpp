// Random inputs for the decoders and readers: each call either gives a result that holds up or
// raises the conversion error, never anything else. The sanitizers catch any read out of bounds.

#include "platform/DateTime.h"
#include "platform/DateTimeFixture.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "platform/TextPieces.h"
#include "store/HexText.h"
#include "store/StoredDateTime.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr int kRounds = 20000;

// Texts made mostly of what the routines look for, so the random walks reach deep paths:
// digits, hex letters, separators, blanks, pattern letters and GBK lead bytes (alone or not).
class TextSource {
public:
    std::string Next(size_t maxLength) {
        static constexpr std::string_view kPieces[] = {
            "0", "1", "2",  "9",     "A",        "f",    "G",    " ",  "\t",
            "-", ":", "/",  ".",     "y",        "M",    "d",    "H",  "m",
            "s", "'", "\"", "am/pm", "\xC4\xEA", "\xB0", "\xFF", "\0", "yyyy"};
        std::uniform_int_distribution<size_t> length(0, maxLength);
        std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
        std::string text;
        for (size_t n = length(m_random); text.size() < n;) {
            const std::string_view p = kPieces[piece(m_random)];
            text.append(p.empty() ? std::string_view("\0", 1) : p);
        }
        return text;
    }

    // Two or three numbers with separators and blanks, now and then a stray piece: mostly
    // near-dates, some of them valid.
    std::string DateLike() {
        static constexpr std::string_view kSeparators[] = {"-", ".", "/", "", " - ", "--"};
        std::string text;
        const int numbers = Between(2, 3);
        for (int n = 0; n < numbers; ++n) {
            if (n > 0)
                text += kSeparators[static_cast<size_t>(Between(0, 5))];
            text += std::to_string(Between(0, n == 0 ? 2100 : 40));
        }
        if (Between(0, 9) == 0)
            text += Next(3);
        return text;
    }

    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }

private:
    std::mt19937 m_random{20240305};
};

std::string UpperHex(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    return upper;
}

} // namespace

class DecoderFuzz : public DateTimeFixture {
protected:
    TextSource m_source;
};

TEST_F(DecoderFuzz, HexStrToStrDecodesAPrefixOrRaises) {
    for (int i = 0; i < kRounds; ++i) {
        const std::string hex = m_source.Next(40);
        try {
            const std::string text = HexStrToStr(hex);
            ASSERT_LE(text.size(), hex.size() / 2);
            ASSERT_EQ(StrToHexStr(text), UpperHex(hex.substr(0, text.size() * 2))) << hex;
        } catch (const EConvertError&) {
        }
    }
}

TEST_F(DecoderFuzz, HexTextToBytesStaysInsideItsLimit) {
    for (int i = 0; i < kRounds / 10; ++i) {
        const std::string text = m_source.Next(i % 2 ? 40 : 5000);
        const auto blanks = static_cast<size_t>(std::count(text.begin(), text.end(), ' '));
        const std::vector<uint8_t> bytes = HexTextToBytes(text);
        ASSERT_LE(bytes.size(), std::min(kHexBytesLimit, (text.size() - blanks) / 2));
        std::string result;
        BytesToDbcsString(bytes, result);
        ASSERT_EQ(result.size(), bytes.size());
    }
}

TEST_F(DecoderFuzz, ParseDateTextRoundTripsThroughTheDisplay) {
    // Formats whose texts go through the date reader (the by-position path joins any pieces).
    const std::string formats[] = {"yyyy-MM-dd", "dd.MM.yyyy", "yyyyMMdd", "M/d/yyyy"};
    int readDates = 0;
    for (int i = 0; i < kRounds; ++i) {
        const std::string& format = formats[static_cast<size_t>(i) % std::size(formats)];
        const std::string text = m_source.DateLike();
        std::string stored;
        try {
            stored = ParseDateText(format, text);
        } catch (const EConvertError&) {
            continue;
        }
        // A valid date that shows and reads back the same.
        const std::optional<std::string> shown =
            store::TryDisplayStoredDateTime(fmDate, format, stored);
        ASSERT_TRUE(shown.has_value()) << format << " | " << text << " | " << stored;
        ASSERT_EQ(ParseDateText(format, *shown), stored);
        ++readDates;
    }
    EXPECT_GT(readDates, 0) << "the random texts never made a date";
}

TEST_F(DecoderFuzz, ReadersAndFormatterNeverFailOtherwise) {
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = m_source.Next(24);
        TDateTime value = 0;
        if (TryStrToDate(text, value) || TryStrToTime(text, value)) {
            ASSERT_FALSE(FormatDateTime("yyyymmddhhnnsszzz", value).empty());
        }
        int number = 0;
        TryStrToInt(text, number);
        const TDateTime moment =
            m_source.Between(-693593, 2958465) + m_source.Between(0, 86399999) / 86400000.0;
        FormatDateTime(text, moment);
        try {
            ParseTimeText(m_source.Next(10), text);
        } catch (const EConvertError&) {
        }
        try {
            DisplayStoredValue(m_source.Between(0, 7), m_source.Next(12), text);
        } catch (const EConvertError&) {
        }
    }
}
