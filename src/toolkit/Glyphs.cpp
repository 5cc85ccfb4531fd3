#include "toolkit/Glyphs.h"

#include "toolkit/PixelArt.h"

#include <array>
#include <cstdint>

namespace toolkit::glyphs {

namespace {

// One palette for every glyph, so that they read as one set.
constexpr std::array kPalette{
    PaletteEntry{'k', 0xFF303030}, // outline
    PaletteEntry{'w', 0xFFFFFFFF}, // paper
    PaletteEntry{'l', 0xFFDDDDDD}, // light grey
    PaletteEntry{'g', 0xFFA8A8A8}, // grey
    PaletteEntry{'d', 0xFF6E6E6E}, // dark grey: text lines
    PaletteEntry{'b', 0xFF2F64B0}, // blue
    PaletteEntry{'c', 0xFFA9CDF0}, // light blue: glass, tops
    PaletteEntry{'G', 0xFF2E9A3E}, // green
    PaletteEntry{'r', 0xFFCC3A2E}, // red
    PaletteEntry{'y', 0xFFF0C040}, // yellow
    PaletteEntry{'o', 0xFF9A6A3A}, // wood
    PaletteEntry{'a', 0xFFF2B544}, // amber tile
    PaletteEntry{'n', 0xFF5A4632}, // dark brown: padlock body
};

TBitmap Art(std::initializer_list<std::string_view> rows, int scale) {
    return PixelArt(rows, kPalette, scale);
}

} // namespace

TBitmap DownArrow() {
    return Art(
        {
            "kkkkkkk",
            ".kkkkk.",
            "..kkk..",
            "...k...",
        },
        1);
}

TBitmap Disk(int scale) {
    return Art(
        {
            "................",
            ".kkkkkkkkkkkkk..",
            ".kbblllllllbbbk.",
            ".kbbllllddlbbbbk",
            ".kbbllllddlbbbbk",
            ".kbbllllddlbbbbk",
            ".kbblllllllbbbbk",
            ".kbbbbbbbbbbbbbk",
            ".kbbbbbbbbbbbbbk",
            ".kbbwwwwwwwwwbbk",
            ".kbbwddddddwwbbk",
            ".kbbwwwwwwwwwbbk",
            ".kbbwddddwwwwbbk",
            ".kbbwwwwwwwwwbbk",
            ".kkkkkkkkkkkkkkk",
            "................",
        },
        scale);
}

TBitmap PageOut(int scale) {
    return Art(
        {
            "................",
            "kkkkkkkkk.......",
            "kwwwwwwwkk......",
            "kwwwwwwwklk.....",
            "kwwwwwwwkkkk....",
            "kwddddddddwk....",
            "kwwwwwwwwwwk....",
            "kwddddddddwk....",
            "kwwwwwwwwwwkG...",
            "kwddddddddwkGG..",
            "kwwwwwGGGGGGGGG.",
            "kwddddGGGGGGGGGG",
            "kwwwwwGGGGGGGGG.",
            "kwddddddddwkGG..",
            "kkkkkkkkkkkkG...",
            "................",
        },
        scale);
}

TBitmap Page(int scale) {
    return Art(
        {
            "................",
            "..kkkkkkkkk.....",
            "..kwwwwwwwkk....",
            "..kwwwwwwwklk...",
            "..kwwwwwwwkkkk..",
            "..kwwwwwwwwwwk..",
            "..kwddddddddwk..",
            "..kwwwwwwwwwwk..",
            "..kwddddddddwk..",
            "..kwwwwwwwwwwk..",
            "..kwddddddddwk..",
            "..kwwwwwwwwwwk..",
            "..kwddddddwwwk..",
            "..kwwwwwwwwwwk..",
            "..kkkkkkkkkkkk..",
            "................",
        },
        scale);
}

TBitmap PagePlus(int scale) {
    return Art(
        {
            "................",
            ".kkkkkkkk.......",
            ".kwwwwwwkk......",
            ".kwwwwwwklk.....",
            ".kwwwwwwkkkk....",
            ".kwddddddwwk....",
            ".kwwwwwwwwwk....",
            ".kwddddddwwk....",
            ".kwwwwwwwwwGGG..",
            ".kwddddddwwGGG..",
            ".kwwwwwwGGGGGGGG",
            ".kwdddddGGGGGGGG",
            ".kwwwwwwGGGGGGGG",
            ".kwwwwwwwwwGGG..",
            ".kkkkkkkkkkGGG..",
            "................",
        },
        scale);
}

TBitmap Pencil(int scale) {
    return Art(
        {
            "................",
            "...........kkk..",
            "..........krrrk.",
            ".........kgrrrk.",
            "........kyggrk..",
            ".......kyyygk...",
            "......kyyyyk....",
            ".....kyyyyk.....",
            "....kyyyyk......",
            "...koyyyk.......",
            "...kooyk........",
            "..kdook.........",
            "..kddk..........",
            "..kkk...........",
            "................",
            "................",
        },
        scale);
}

TBitmap Magnifier(int scale) {
    return Art(
        {
            "................",
            "....kkkkk.......",
            "...kccwcck......",
            "..kcwccccck.....",
            ".kcwccccccck....",
            ".kcccccccccck...",
            ".kcccccccccck...",
            ".kcccccccccck...",
            ".kcccccccccck...",
            "..kcccccccck....",
            "...kcccccckkd...",
            "....kkkkkkkddd..",
            "..........dddd..",
            "...........dddd.",
            "............ddd.",
            ".............d..",
        },
        scale);
}

TBitmap Tick(int scale) {
    return Art(
        {
            "................",
            "................",
            "................",
            ".............GG.",
            "............GGG.",
            "...........GGG..",
            "..........GGG...",
            ".GG......GGG....",
            ".GGG....GGG.....",
            "..GGG..GGG......",
            "...GGGGGG.......",
            "....GGGG........",
            ".....GG.........",
            "................",
            "................",
            "................",
        },
        scale);
}

TBitmap BackArrow(int scale) {
    return Art(
        {
            "................",
            "................",
            "................",
            ".....b..........",
            "....bb..........",
            "...bbbbbbbbbb...",
            "..bbbbbbbbbbbb..",
            "...bbbbbbbbbbbb.",
            "....bb......bbb.",
            ".....b.......bb.",
            ".............bb.",
            "............bbb.",
            "......bbbbbbbb..",
            "......bbbbbbb...",
            "................",
            "................",
        },
        scale);
}

TBitmap Database(int scale) {
    return Art(
        {
            "................",
            "....kkkkkkkk....",
            "..kkcccccccckk..",
            ".kcccccccccccck.",
            ".kkkcccccccckkk.",
            ".kbbkkkkkkkkbbk.",
            ".kbbbbbbbbbbbbk.",
            ".kbbbbbbbbbbbbk.",
            ".kkbbbbbbbbbbkk.",
            ".kbkkbbbbbbkkbk.",
            ".kbbbkkkkkkbbbk.",
            ".kbbbbbbbbbbbbk.",
            ".kbbbbbbbbbbbbk.",
            ".kkbbbbbbbbbbkk.",
            "..kkbbbbbbbbkk..",
            "....kkkkkkkk....",
        },
        scale);
}

TBitmap Sheet(int scale) {
    return Art(
        {
            "................",
            ".kkkkkkkkkkkkkk.",
            ".kGGGGGGGGGGGGk.",
            ".kkkkkkkkkkkkkk.",
            ".kwwwkwwwwkwwwk.",
            ".kwwwkwwwwkwwwk.",
            ".kkkkkkkkkkkkkk.",
            ".kwwwkwwwwkwwwk.",
            ".kwwwkwwwwkwwwk.",
            ".kkkkkkkkkkkkkk.",
            ".kwwwkwwwwkwwwk.",
            ".kwwwkwwwwkwwwk.",
            ".kkkkkkkkkkkkkk.",
            ".kwwwkwwwwkwwwk.",
            ".kkkkkkkkkkkkkk.",
            "................",
        },
        scale);
}

TBitmap ArrowIn(int scale) {
    return Art(
        {
            "................",
            "......GGGG......",
            "......GGGG......",
            "......GGGG......",
            "......GGGG......",
            "...GGGGGGGGGG...",
            "....GGGGGGGG....",
            ".....GGGGGG.....",
            "......GGGG......",
            ".......GG.......",
            "................",
            ".kk..........kk.",
            ".kk..........kk.",
            ".kkkkkkkkkkkkkk.",
            ".kkkkkkkkkkkkkk.",
            "................",
        },
        scale);
}

TBitmap ArrowOut(int scale) {
    return Art(
        {
            "................",
            ".......bb.......",
            "......bbbb......",
            ".....bbbbbb.....",
            "....bbbbbbbb....",
            "...bbbbbbbbbb...",
            "......bbbb......",
            "......bbbb......",
            "......bbbb......",
            "......bbbb......",
            "................",
            ".kk..........kk.",
            ".kk..........kk.",
            ".kkkkkkkkkkkkkk.",
            ".kkkkkkkkkkkkkk.",
            "................",
        },
        scale);
}

TBitmap Door(int scale) {
    return Art(
        {
            "................",
            ".kkkkkkkk.......",
            ".kooooook.......",
            ".kooooook.......",
            ".kooooook...r...",
            ".kooooook...rr..",
            ".kooooookrrrrrr.",
            ".kooooyokrrrrrrr",
            ".kooooookrrrrrr.",
            ".kooooook...rr..",
            ".kooooook...r...",
            ".kooooook.......",
            ".kooooook.......",
            ".kooooook.......",
            ".kkkkkkkk.......",
            "................",
        },
        scale);
}

namespace {

TBitmap Person(std::uint32_t colour) {
    const std::array palette{PaletteEntry{'p', colour}};
    return PixelArt(
        {
            "................",
            "................",
            "......pppp......",
            ".....pppppp.....",
            ".....pppppp.....",
            ".....pppppp.....",
            ".....pppppp.....",
            "......pppp......",
            "................",
            "....pppppppp....",
            "...pppppppppp...",
            "..pppppppppppp..",
            "..pppppppppppp..",
            "..pppppppppppp..",
            "..pppppppppppp..",
            "................",
        },
        palette);
}

} // namespace

TBitmap User() {
    return Person(0xFF3C78C8);
}

TBitmap Administrator() {
    return Person(0xFFC83C3C);
}

TBitmap DatabaseTile() {
    return Art(
        {
            "bbbbbbbbbbbbbbb",
            "bbbbbbbbbbbbbbb",
            "bbbcccccccccbbb",
            "bbbcwwwwwwwcbbb",
            "bbbcccccccccbbb",
            "bbbbbbbbbbbbbbb",
            "bbbcccccccccbbb",
            "bbbcwwwwwwwcbbb",
            "bbbcccccccccbbb",
            "bbbbbbbbbbbbbbb",
            "bbbcccccccccbbb",
            "bbbcwwwwwwwcbbb",
            "bbbcccccccccbbb",
            "bbbbbbbbbbbbbbb",
            "bbbbbbbbbbbbbbb",
        },
        3);
}

TBitmap PadlockTile() {
    return Art(
        {
            "aaaaaaaaaaaaaaaa",
            "aaaaaaaaaaaaaaaa",
            "aaaaaggggggaaaaa",
            "aaaaggaaaaggaaaa",
            "aaaaggaaaaggaaaa",
            "aaaaggaaaaggaaaa",
            "aaaaggaaaaggaaaa",
            "aaannnnnnnnnnaaa",
            "aaannnnnnnnnnaaa",
            "aaannnnyynnnnaaa",
            "aaannnnyynnnnaaa",
            "aaannnnnnnnnnaaa",
            "aaannnnnnnnnnaaa",
            "aaannnnnnnnnnaaa",
            "aaaaaaaaaaaaaaaa",
            "aaaaaaaaaaaaaaaa",
        },
        2);
}

} // namespace toolkit::glyphs
