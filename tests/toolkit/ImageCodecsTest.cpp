#include "toolkit/ImageCodecs.h"

#include "kit/ImageFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using toolkit::DecodeBmp;
using toolkit::DecodeGif;
using toolkit::DecodeJpeg;
using toolkit::DecodePng;

// Names each case of a table after its `name`.
struct CaseName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& c) const {
        return c.param.name;
    }
};

// Odd widths put padding at the end of every row and leave bits over in the last byte.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

// ---------------------------------------------------------------------------------------------
// BMP

struct BmpCase {
    const char* name;
    int bits;
    int colours;
    bool topDown;
    int headerSize;
};

class BmpDepthTest : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpDepthTest, GivesBackEveryPixel) {
    const BmpCase& c = GetParam();
    const TBitmap picture = kit::PatternBitmap(kWidth, kHeight, c.colours);
    EXPECT_EQ(picture, DecodeBmp(kit::MakeBmp(picture, c.bits, c.topDown, c.headerSize)));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BmpDepthTest,
    testing::Values(BmpCase{"Bits1", 1, 2, false, 40}, BmpCase{"Bits1TopDown", 1, 2, true, 40},
                    BmpCase{"Bits4", 4, 16, false, 40}, BmpCase{"Bits4TopDown", 4, 9, true, 40},
                    BmpCase{"Bits8", 8, 200, false, 40}, BmpCase{"Bits8TopDown", 8, 7, true, 40},
                    BmpCase{"Bits24", 24, 256, false, 40},
                    BmpCase{"Bits24TopDown", 24, 256, true, 40},
                    BmpCase{"Bits32", 32, 256, false, 40},
                    BmpCase{"Bits32TopDown", 32, 256, true, 40},
                    BmpCase{"Bits8CoreHeader", 8, 30, false, 12},
                    BmpCase{"Bits24CoreHeader", 24, 256, false, 12},
                    BmpCase{"Bits24HeaderV5", 24, 256, true, 124}),
    CaseName());

void PutU32At(std::string& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

TEST(BmpTest, ThirtyTwoBitsWithMasksReadTheirChannels) {
    // One pixel 0x12345678 under 10-10-10 masks.
    std::string file = kit::MakeBmp(TBitmap(1, 1), 32, false);
    PutU32At(file, 30, 3); // bit fields
    const std::string masks = [] {
        std::string m(12, '\0');
        PutU32At(m, 0, 0x3FF00000);
        PutU32At(m, 4, 0x000FFC00);
        PutU32At(m, 8, 0x000003FF);
        return m;
    }();
    file.insert(54, masks);
    PutU32At(file, 10, 54 + 12);
    PutU32At(file, 54 + 12, 0x3FF003FF); // red and blue full, green none
    EXPECT_EQ(0xFFFF00FFu, DecodeBmp(file).Pixel(0, 0));
}

TEST(BmpTest, IgnoresTheFourthByteOfThirtyTwoBitPixels) {
    std::string file = kit::MakeBmp(TBitmap(1, 1, 0xFF102030), 32, false);
    file[54 + 3] = 0x00; // what many writers leave there
    EXPECT_EQ(0xFF102030u, DecodeBmp(file).Pixel(0, 0));
    file[54 + 3] = 0x7F;
    EXPECT_EQ(0xFF102030u, DecodeBmp(file).Pixel(0, 0));
}

TEST(BmpTest, IndexPastThePaletteShowsBlack) {
    // A two-colour palette declared for an 8-bit picture; the pixel names colour 5.
    std::string file = kit::MakeBmp(kit::PatternBitmap(2, 1, 2), 8, false);
    file[54 + 8] = 5;
    EXPECT_EQ(0xFF000000u, DecodeBmp(file).Pixel(0, 0));
}

TEST(BmpTest, LastRowMayLackItsPadding) {
    const TBitmap picture = kit::PatternBitmap(kWidth, kHeight, 256);
    std::string file = kit::MakeBmp(picture, 24, false);
    file.resize(file.size() - 1); // 13 * 3 = 39 bytes padded to 40
    EXPECT_EQ(picture, DecodeBmp(file));
}

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
};

class BmpRefusedTest : public testing::TestWithParam<Damage> {};

TEST_P(BmpRefusedTest, RaisesInvalidGraphic) {
    std::string file = kit::MakeBmp(kit::PatternBitmap(kWidth, kHeight, 16), 8, false);
    GetParam().apply(file);
    EXPECT_THROW(DecodeBmp(file), EInvalidGraphic);
}

void SetU16(std::string& file, std::size_t at, int value) {
    file[at] = static_cast<char>(value & 0xFF);
    file[at + 1] = static_cast<char>(value >> 8);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, BmpRefusedTest,
    testing::Values(Damage{"Empty", [](std::string& f) { f.clear(); }},
                    Damage{"NoSignature", [](std::string& f) { f[0] = 'X'; }},
                    Damage{"CutInHeader", [](std::string& f) { f.resize(30); }},
                    Damage{"CutInPalette", [](std::string& f) { f.resize(60); }},
                    Damage{"CutInPixels", [](std::string& f) { f.resize(f.size() - 5); }},
                    Damage{"SixteenBits", [](std::string& f) { SetU16(f, 28, 16); }},
                    Damage{"TwoBits", [](std::string& f) { SetU16(f, 28, 2); }},
                    Damage{"RunLengthCompressed", [](std::string& f) { PutU32At(f, 30, 1); }},
                    Damage{"ZeroWidth", [](std::string& f) { PutU32At(f, 18, 0); }},
                    Damage{"NegativeWidth", [](std::string& f) { PutU32At(f, 18, 0xFFFFFFFF); }},
                    Damage{"ZeroHeight", [](std::string& f) { PutU32At(f, 22, 0); }},
                    Damage{"UnknownHeaderSize", [](std::string& f) { PutU32At(f, 14, 20); }},
                    Damage{"PixelsOffsetPastEnd", [](std::string& f) { PutU32At(f, 10, 100000); }},
                    // 30000 x 30000 claimed by a file of a few hundred bytes.
                    Damage{"HugeSizeShortFile",
                           [](std::string& f) {
                               PutU32At(f, 18, 30000);
                               PutU32At(f, 22, 30000);
                           }}),
    CaseName());

// ---------------------------------------------------------------------------------------------
// PNG

struct PngCase {
    const char* name;
    kit::PngKind kind;
    int colours;
};

class PngKindTest : public testing::TestWithParam<PngCase> {};

TEST_P(PngKindTest, GivesBackEveryPixel) {
    const PngCase& c = GetParam();
    const TBitmap picture = kit::PatternBitmap(kWidth, kHeight, c.colours);
    EXPECT_EQ(picture, DecodePng(kit::MakePng(picture, c.kind)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngKindTest,
                         testing::Values(PngCase{"Rgb", kit::PngKind::Rgb, 256},
                                         PngCase{"Grey1", kit::PngKind::Grey1, 2},
                                         PngCase{"Palette", kit::PngKind::Palette, 40},
                                         PngCase{"Rgb16", kit::PngKind::Rgb16, 256},
                                         PngCase{"Interlaced", kit::PngKind::Interlaced, 256}),
                         CaseName());

TEST(PngTest, KeepsTransparency) {
    TBitmap picture = kit::PatternBitmap(kWidth, kHeight, 256);
    picture.SetPixel(1, 1, 0x80112233);
    picture.SetPixel(2, 1, 0x00445566);
    EXPECT_EQ(picture, DecodePng(kit::MakePng(picture, kit::PngKind::Rgba)));

    // A transparent palette entry gives alpha 0 and keeps its colour.
    const TBitmap indexed = kit::PatternBitmap(kWidth, kHeight, 5);
    const TBitmap decoded = DecodePng(kit::MakePng(indexed, kit::PngKind::PaletteWithTransparency));
    EXPECT_EQ(indexed.Pixel(0, 0) & 0x00FFFFFF, decoded.Pixel(0, 0));
    EXPECT_EQ(indexed.Pixel(1, 0), decoded.Pixel(1, 0));
}

// Writes a new size into the header chunk and mends its checksum.
void SetPngSize(std::string& file, std::uint32_t width, std::uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        file[16 + static_cast<std::size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
        file[20 + static_cast<std::size_t>(i)] = static_cast<char>(height >> (24 - 8 * i));
    }
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.data() + 12), 17));
    for (int i = 0; i < 4; ++i) {
        file[29 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    }
}

class PngRefusedTest : public testing::TestWithParam<Damage> {};

TEST_P(PngRefusedTest, RaisesInvalidGraphic) {
    std::string file = kit::MakePng(kit::PatternBitmap(64, 64, 256), kit::PngKind::Rgb);
    GetParam().apply(file);
    EXPECT_THROW(DecodePng(file), EInvalidGraphic);
}

// Offsets: signature 0-7, IHDR length 8, type 12, width 16, height 20, CRC 29-32, IDAT after.
INSTANTIATE_TEST_SUITE_P(
    Damaged, PngRefusedTest,
    testing::Values(Damage{"Empty", [](std::string& f) { f.clear(); }},
                    Damage{"NoSignature", [](std::string& f) { f[1] = 'Q'; }},
                    Damage{"CutInHeader", [](std::string& f) { f.resize(20); }},
                    Damage{"CutInPixels", [](std::string& f) { f.resize(f.size() / 2); }},
                    Damage{"HeaderChecksum", [](std::string& f) { f[30] ^= 0x55; }},
                    Damage{"PixelDataChecksum", [](std::string& f) { f[f.size() / 2] ^= 0x55; }},
                    // 20000 x 20000 with a matching checksum: refused for its size.
                    Damage{"HugeSize", [](std::string& f) { SetPngSize(f, 20000, 20000); }}),
    CaseName());

// ---------------------------------------------------------------------------------------------
// GIF

TEST(GifTest, GivesBackTheFirstFrameOnly) {
    const TBitmap picture = kit::PatternBitmap(kWidth, kHeight, 100);
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "sequential");
        kit::GifOptions options;
        options.interlaced = interlaced;
        options.secondFrame = true;
        EXPECT_EQ(picture, DecodeGif(kit::MakeGif(picture, options)));
    }
}

TEST(GifTest, TransparentIndexAndTheScreenAroundTheFrameAreTransparent) {
    const TBitmap picture = kit::PatternBitmap(4, 3, 5);
    kit::GifOptions options;
    options.withTransparency = true;
    options.transparentColour = picture.Pixel(1, 0);
    options.frameLeft = 2;
    options.frameTop = 1;
    options.screenWidth = 8;
    options.screenHeight = 6;
    const TBitmap decoded = DecodeGif(kit::MakeGif(picture, options));
    ASSERT_EQ(8, decoded.Width());
    ASSERT_EQ(6, decoded.Height());
    EXPECT_EQ(0u, decoded.Pixel(0, 0) >> 24);
    EXPECT_EQ(0u, decoded.Pixel(7, 5) >> 24);
    EXPECT_EQ(picture.Pixel(0, 0), decoded.Pixel(2, 1));
    EXPECT_EQ(0u, decoded.Pixel(3, 1) >> 24); // the transparent colour
    EXPECT_EQ(picture.Pixel(3, 2), decoded.Pixel(5, 3));
}

class GifRefusedTest : public testing::TestWithParam<Damage> {};

TEST_P(GifRefusedTest, RaisesInvalidGraphic) {
    std::string file = kit::MakeGif(kit::PatternBitmap(64, 64, 200));
    GetParam().apply(file);
    EXPECT_THROW(DecodeGif(file), EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, GifRefusedTest,
    testing::Values(Damage{"Empty", [](std::string& f) { f.clear(); }},
                    Damage{"NoSignature", [](std::string& f) { f[0] = 'J'; }},
                    Damage{"CutInColourTable", [](std::string& f) { f.resize(40); }},
                    Damage{"CutInPixels", [](std::string& f) { f.resize(f.size() / 2); }},
                    // The trailer right after the header: no frame at all.
                    Damage{"NoFrame",
                           [](std::string& f) {
                               f.resize(13 + 3 * 256);
                               f.push_back(';');
                           }}),
    CaseName());

// ---------------------------------------------------------------------------------------------
// JPEG

struct JpegCase {
    const char* name;
    kit::JpegKind kind;
};

class JpegKindTest : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegKindTest, DecodesCloseToThePicture) {
    TBitmap picture = kit::GradientBitmap(40, 24);
    if (GetParam().kind == kit::JpegKind::Grey) {
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const std::uint32_t v = (picture.Pixel(x, y) >> 16) & 0xFF;
                picture.SetPixel(x, y, 0xFF000000 | v << 16 | v << 8 | v);
            }
        }
    }
    const TBitmap decoded = DecodeJpeg(kit::MakeJpeg(picture, GetParam().kind));
    EXPECT_LE(kit::ChannelDistance(picture, decoded), 12);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegKindTest,
                         testing::Values(JpegCase{"Colour", kit::JpegKind::Colour},
                                         JpegCase{"Grey", kit::JpegKind::Grey},
                                         JpegCase{"Progressive", kit::JpegKind::Progressive},
                                         JpegCase{"InvertedCmyk", kit::JpegKind::InvertedCmyk}),
                         CaseName());

class JpegRefusedTest : public testing::TestWithParam<Damage> {};

TEST_P(JpegRefusedTest, RaisesInvalidGraphic) {
    std::string file = kit::MakeJpeg(kit::GradientBitmap(64, 64), kit::JpegKind::Colour);
    GetParam().apply(file);
    EXPECT_THROW(DecodeJpeg(file), EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, JpegRefusedTest,
    testing::Values(Damage{"Empty", [](std::string& f) { f.clear(); }},
                    Damage{"OnlyTheStartMarker", [](std::string& f) { f.resize(2); }},
                    Damage{"NoStartMarker", [](std::string& f) { f[1] = 0; }},
                    Damage{"CutInHeader", [](std::string& f) { f.resize(100); }},
                    Damage{"CutInPixels", [](std::string& f) { f.resize(f.size() * 3 / 4); }},
                    Damage{"CutInProgressiveScans",
                           [](std::string& f) {
                               f = kit::MakeJpeg(kit::GradientBitmap(64, 64),
                                                 kit::JpegKind::Progressive);
                               f.resize(f.size() * 3 / 4);
                           }}),
    CaseName());

TEST(JpegEncodeTest, RoundTripsAndLaysTransparencyOverWhite) {
    TBitmap picture = kit::GradientBitmap(48, 32);
    const TBitmap opaque = picture;
    EXPECT_LE(kit::ChannelDistance(opaque, DecodeJpeg(toolkit::EncodeJpeg(picture, 90))), 12);

    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            picture.SetPixel(x, y, 0x00000000);      // fully transparent black: white
            picture.SetPixel(x + 16, y, 0x80000000); // half transparent black: grey
        }
    }
    const TBitmap decoded = DecodeJpeg(toolkit::EncodeJpeg(picture, 90));
    EXPECT_NEAR(255, static_cast<int>(decoded.Pixel(3, 3) & 0xFF), 4);
    EXPECT_NEAR(127, static_cast<int>(decoded.Pixel(19, 3) & 0xFF), 6);
    EXPECT_EQ(0xFFu, decoded.Pixel(19, 3) >> 24);
}

TEST(JpegEncodeTest, HigherQualityKeepsMoreDetail) {
    const TBitmap picture = kit::PatternBitmap(32, 32, 256);
    const std::string low = toolkit::EncodeJpeg(picture, 10);
    const std::string high = toolkit::EncodeJpeg(picture, 95);
    EXPECT_LT(low.size(), high.size());
    EXPECT_LT(kit::ChannelDistance(picture, DecodeJpeg(high)),
              kit::ChannelDistance(picture, DecodeJpeg(low)));
}

TEST(JpegEncodeTest, EmptyBitmapIsRefused) {
    EXPECT_THROW(toolkit::EncodeJpeg(TBitmap(), 90), EInvalidGraphic);
}

} // namespace
