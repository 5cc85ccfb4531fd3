#include "toolkit/PixelArt.h"

#include <array>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using toolkit::PaletteEntry;
using toolkit::PixelArt;

constexpr std::uint32_t kRed = 0xFFCC0000;
constexpr std::uint32_t kBlue = 0xFF0000CC;
constexpr std::array kPalette{PaletteEntry{'r', kRed}, PaletteEntry{'b', kBlue}};

TEST(PixelArtTest, EachCharacterBecomesASquareOfItsColourAndDotsStayTransparent) {
    const TBitmap picture = PixelArt({"r.b", "..r"}, kPalette, 2);
    ASSERT_EQ(6, picture.Width());
    ASSERT_EQ(4, picture.Height());
    for (int y : {0, 1}) {
        EXPECT_EQ(kRed, picture.Pixel(0, y));
        EXPECT_EQ(kRed, picture.Pixel(1, y));
        EXPECT_EQ(0x00000000u, picture.Pixel(2, y));
        EXPECT_EQ(kBlue, picture.Pixel(5, y));
    }
    EXPECT_EQ(0x00000000u, picture.Pixel(1, 3));
    EXPECT_EQ(kRed, picture.Pixel(4, 2));
    EXPECT_EQ(kRed, picture.Pixel(5, 3));
}

TEST(PixelArtTest, AFaultyPictureIsRefusedRatherThanDrawnWrong) {
    EXPECT_THROW(PixelArt({"rr", "r"}, kPalette), std::invalid_argument);
    EXPECT_THROW(PixelArt({"rx"}, kPalette), std::invalid_argument);
    EXPECT_THROW(PixelArt({"rr"}, kPalette, 0), std::invalid_argument);
}

} // namespace
