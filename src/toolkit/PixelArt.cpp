#include "toolkit/PixelArt.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace toolkit {

namespace {

constexpr char kTransparentKey = '.';

std::uint32_t ColourOf(char key, std::span<const PaletteEntry> palette) {
    if (key == kTransparentKey) {
        return 0x00000000;
    }
    const auto entry = std::find_if(palette.begin(), palette.end(),
                                    [key](const PaletteEntry& e) { return e.key == key; });
    if (entry == palette.end()) {
        throw std::invalid_argument(std::string("pixel art: no colour for '") + key + "'");
    }
    return entry->argb;
}

} // namespace

TBitmap PixelArt(std::initializer_list<std::string_view> rows,
                 std::span<const PaletteEntry> palette, int scale) {
    if (scale < 1) {
        throw std::invalid_argument("pixel art: scale " + std::to_string(scale));
    }
    const std::size_t width = rows.size() == 0 ? 0 : rows.begin()->size();
    if (std::any_of(rows.begin(), rows.end(),
                    [width](std::string_view row) { return row.size() != width; })) {
        throw std::invalid_argument("pixel art: rows of unequal length");
    }
    TBitmap picture(static_cast<int>(width) * scale, static_cast<int>(rows.size()) * scale,
                    0x00000000);
    int y = 0;
    for (std::string_view row : rows) {
        for (int x = 0; x < static_cast<int>(width); ++x) {
            const std::uint32_t colour = ColourOf(row[static_cast<std::size_t>(x)], palette);
            for (int dy = 0; dy < scale; ++dy) {
                std::fill_n(picture.ScanLine(y * scale + dy) + x * scale, scale, colour);
            }
        }
        ++y;
    }
    return picture;
}

} // namespace toolkit
