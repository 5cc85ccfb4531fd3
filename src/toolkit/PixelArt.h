#pragma once

// Small pictures written as rows of characters, one character a pixel, so that a glyph reads
// in the source as it looks on the screen.

#include "toolkit/Graphics.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace toolkit {

struct PaletteEntry {
    char key;
    std::uint32_t argb;
};

// Each character becomes a `scale` x `scale` square of its palette colour; '.' is transparent.
// Rows of unequal length, a character the palette lacks or a scale below 1 throw
// std::invalid_argument: the pictures are the program's own, so that is a fault in them.
TBitmap PixelArt(std::initializer_list<std::string_view> rows,
                 std::span<const PaletteEntry> palette, int scale = 1);

} // namespace toolkit
