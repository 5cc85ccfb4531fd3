#pragma once

// Pictures pasted into office documents travel as PNG: the clipboard's 32-bit pixels encoded
// losslessly.

#include <cstdint>
#include <span>
#include <string>

namespace office {

// Encodes width x height pixels, rows top to bottom, each pixel 0xAARRGGBB, as an RGBA PNG.
// Raises EOleError when the size does not match the pixels or the encoder fails.
std::string EncodePng(int width, int height, std::span<const std::uint32_t> argb);

} // namespace office
