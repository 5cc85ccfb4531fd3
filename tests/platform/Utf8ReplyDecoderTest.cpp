#include "platform/HttpClient.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The body decoded piece by piece, split at `cuts`; nothing when it was not UTF-8.
std::string DecodeInPieces(std::string_view body, std::initializer_list<std::size_t> cuts,
                           bool* wellFormed) {
    platform::Utf8ReplyDecoder decoder;
    std::string text;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        text.append(decoder.Decode(body.substr(from, cut - from)));
        from = cut;
    }
    text.append(decoder.Decode(body.substr(from)));
    *wellFormed = decoder.Finish();
    return *wellFormed ? text : std::string();
}

// A reply read as it arrives gives the program text of the whole body, wherever the pieces
// cut its characters, and fails where the whole body is not UTF-8.
TEST(Utf8ReplyDecoderTest, EverySplitGivesTheWholeBodysText) {
    const std::string bodies[] = {
        "<rows><row><c>41</c></row></rows>",
        "<rows><row><c>\xE6\x94\xB6\xE6\x96\x87</c><c>\xC3\xA9</c></row></rows>", // 收文, é
        "x\xF0\x9F\x98\x80y",                                                     // four bytes
        "<c>\xE6\x94</c>",         // a character cut off inside the body
        "<c>\xE6\x94\xB6\xE6\x94", // ... and at its end
        "\xC0\xAF",                // an overlong form
        "ok\xFF",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        const std::string whole = platform::DecodeUtf8Reply(body);
        for (std::size_t first = 0; first <= body.size(); ++first) {
            for (std::size_t second = first; second <= body.size(); ++second) {
                bool wellFormed = false;
                EXPECT_EQ(whole, DecodeInPieces(body, {first, second}, &wellFormed))
                    << "cut at " << first << " and " << second;
                EXPECT_EQ(!whole.empty(), wellFormed);
            }
        }
        // One byte at a time.
        platform::Utf8ReplyDecoder decoder;
        std::string text;
        for (char byte : body) {
            text.append(decoder.Decode(std::string_view(&byte, 1)));
        }
        EXPECT_EQ(whole, decoder.Finish() ? text : std::string());
    }
}

} // namespace
