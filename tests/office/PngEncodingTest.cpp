#include "platform/office/PngEncoding.h"

#include "platform/Automation.h"

#include <gtest/gtest.h>
#include <png.h>
#include <vector>

TEST(PngEncoding, PixelsDecodeBackExactlyWithTheirAlpha) {
    const std::vector<std::uint32_t> pixels{0xFF000000, 0xFFFFFFFF, 0xFF112233,
                                            0x80FF0000, 0x00000000, 0xFF00FF00};
    const std::string png = office::EncodePng(3, 2, pixels);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    image.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB
    std::vector<std::uint32_t> decoded(6);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
    EXPECT_EQ(decoded, pixels);

    EXPECT_THROW(office::EncodePng(2, 2, pixels), platform::EOleError);
    EXPECT_THROW(office::EncodePng(0, 0, {}), platform::EOleError);
}
