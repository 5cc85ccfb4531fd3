#pragma once

// Small image files of every kind the program shows, made in memory from a bitmap so that a
// test knows each pixel it should get back. The writers are independent of the program's
// decoders: BMP is laid out by hand, PNG, GIF and JPEG come from the libraries' own encoders.

#include "toolkit/Graphics.h"

#include <string>

namespace kit {

// A picture of sharp steps in exactly `colours` opaque colours (2 to 256; 2 is black and white),
// the colour of each pixel differing from its left neighbour's.
TBitmap PatternBitmap(int width, int height, int colours);
// A smooth opaque picture, as JPEG keeps it well.
TBitmap GradientBitmap(int width, int height);

// A Windows bitmap file of 1, 4, 8 (with a palette of the picture's colours; at most
// 2^bits of them), 24 or 32 bits. `headerSize` 40 writes the common header, 12 the core one.
std::string MakeBmp(const TBitmap& picture, int bits, bool topDown, int headerSize = 40);

enum class PngKind { Rgb, Rgba, Grey1, Palette, PaletteWithTransparency, Rgb16, Interlaced };
// A PNG of the picture in that form. Grey1 keeps only black and white; Palette needs at most 256
// colours; PaletteWithTransparency makes the picture's first colour fully transparent.
std::string MakePng(const TBitmap& picture, PngKind kind);

// A GIF of up to 256 colours. With `transparentColour` the pixels of that colour are written
// as the transparent index. `secondFrame` adds a frame of another picture after the first.
// `frameLeft/Top` place the picture inside a logical screen of `screenWidth` x `screenHeight`
// (0: the picture's size).
struct GifOptions {
    bool interlaced = false;
    std::uint32_t transparentColour = 0;
    bool withTransparency = false;
    bool secondFrame = false;
    int frameLeft = 0;
    int frameTop = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};
std::string MakeGif(const TBitmap& picture, const GifOptions& options = {});

enum class JpegKind { Colour, Grey, Progressive, InvertedCmyk };
// A JPEG at quality 95 through libjpeg; InvertedCmyk writes inks inverted as Adobe does.
std::string MakeJpeg(const TBitmap& picture, JpegKind kind);

// Largest difference of any colour channel between two bitmaps of the same size (256 when
// the sizes differ), for lossy JPEG comparisons.
int ChannelDistance(const TBitmap& a, const TBitmap& b);

} // namespace kit
