#pragma once

// Pictures read from image files into bitmaps, and bitmaps written as JPEG. Each decoder takes
// the whole file in memory and either gives the complete picture or raises EInvalidGraphic:
// a damaged or cut-off file never yields half a picture.

#include "platform/Errors.h"
#include "toolkit/Graphics.h"

#include <cstdint>
#include <string>
#include <string_view>

// An image file that cannot be decoded (or a bitmap that cannot be encoded).
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

namespace toolkit {

// Pictures above this many pixels are refused before anything is allocated: a small damaged
// or hostile file must not claim gigabytes.
inline constexpr long long kMaxPicturePixels = 100'000'000;

// The bitmap of a picture about to be decoded, filled with `fill`; EInvalidGraphic with
// `format`'s name when the size is empty or too large.
inline TBitmap NewPicture(long long width, long long height, std::uint32_t fill,
                          const char* format) {
    if (width <= 0 || height <= 0 || width > kMaxPicturePixels / height) {
        throw EInvalidGraphic(std::string(format) + " image size " + std::to_string(width) + " x " +
                              std::to_string(height) + " is not valid");
    }
    return TBitmap(static_cast<int>(width), static_cast<int>(height), fill);
}

// Windows bitmaps: 1, 4 and 8 bits with a palette, 24 and 32 bits, bottom-up and top-down,
// uncompressed (32 bits also with bit-field masks). Bitmaps are opaque: a fourth byte is
// ignored. Any other depth or compression is refused.
TBitmap DecodeBmp(std::string_view file);
// PNG of any colour type and depth, through libpng; transparency is kept in the alpha byte.
TBitmap DecodePng(std::string_view file);
// The first frame of a GIF, through giflib, on a transparent canvas of the GIF's screen size.
TBitmap DecodeGif(std::string_view file);
// Baseline and progressive JPEG (grey, colour or CMYK), through libjpeg. A file cut off before
// the end of its picture is refused.
TBitmap DecodeJpeg(std::string_view file);

// The JPEG file of a bitmap at a quality of 1 to 100. Transparent pixels are laid over white,
// since JPEG has no transparency.
std::string EncodeJpeg(const TBitmap& bitmap, int quality);

} // namespace toolkit
