// Writes the program's desktop icon: the login's database tile, centred on a transparent
// 48 x 48 canvas, as a PNG. Usage: quarndex_icon <file.png>

#include "platform/office/PngEncoding.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Graphics.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarndex_icon <file.png>\n");
        return 2;
    }
    constexpr int kSize = 48;
    const TBitmap tile = toolkit::glyphs::DatabaseTile();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSize) * kSize, 0);
    const int left = (kSize - tile.Width()) / 2;
    const int top = (kSize - tile.Height()) / 2;
    for (int y = 0; y < tile.Height(); ++y) {
        for (int x = 0; x < tile.Width(); ++x) {
            pixels[static_cast<std::size_t>(top + y) * kSize + static_cast<std::size_t>(left + x)] =
                tile.Pixel(x, y);
        }
    }
    const std::string png = office::EncodePng(kSize, kSize, pixels);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "quarndex_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
