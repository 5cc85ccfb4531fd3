#include "kit/ImageFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <jpeglib.h>
#include <map>
#include <png.h>
#include <stdexcept>
#include <vector>

namespace kit {

namespace {

std::uint32_t Red(std::uint32_t pixel) {
    return (pixel >> 16) & 0xFF;
}
std::uint32_t Green(std::uint32_t pixel) {
    return (pixel >> 8) & 0xFF;
}
std::uint32_t Blue(std::uint32_t pixel) {
    return pixel & 0xFF;
}

void PutU16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The picture's colours in order of first appearance, and the index of each.
struct Palette {
    explicit Palette(const TBitmap& picture) {
        for (const std::uint32_t pixel : picture.Pixels()) {
            if (index.emplace(pixel, static_cast<int>(colours.size())).second) {
                colours.push_back(pixel);
            }
        }
    }
    std::vector<std::uint32_t> colours;
    std::map<std::uint32_t, int> index;
};

} // namespace

TBitmap PatternBitmap(int width, int height, int colours) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::uint32_t>((x + 3 * y) % colours);
            const std::uint32_t colour = colours == 2 ? (i == 0 ? 0xFF000000 : 0xFFFFFFFF)
                                                      : 0xFF000000 | ((i * 53) & 0xFF) << 16 |
                                                            ((i * 97 + 31) & 0xFF) << 8 |
                                                            ((i * 29 + 200) & 0xFF);
            bitmap.SetPixel(x, y, colour);
        }
    }
    return bitmap;
}

TBitmap GradientBitmap(int width, int height) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto r = static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1));
            const auto g = static_cast<std::uint32_t>(y * 255 / std::max(1, height - 1));
            bitmap.SetPixel(x, y, 0xFF000000 | r << 16 | g << 8 | (255 - r / 2));
        }
    }
    return bitmap;
}

// ---------------------------------------------------------------------------------------------
// BMP, by hand

std::string MakeBmp(const TBitmap& picture, int bits, bool topDown, int headerSize) {
    const Palette palette(picture);
    const bool indexed = bits <= 8;
    if (indexed && palette.colours.size() > (1u << bits)) {
        throw std::invalid_argument("too many colours for the depth");
    }
    const int width = picture.Width();
    const int height = picture.Height();
    // Sizes in bytes; a bitmap's sizes are never negative, nor are the depths and headers.
    const auto pixelBits = static_cast<std::size_t>(bits);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * pixelBits + 7) / 8;
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
    const std::size_t entry = headerSize == 12 ? 3 : 4;
    const std::size_t paletteBytes = indexed ? palette.colours.size() * entry : 0;
    const std::size_t pixelsAt = 14 + static_cast<std::size_t>(headerSize) + paletteBytes;

    std::string out = "BM";
    PutU32(out, static_cast<std::uint32_t>(pixelsAt + pixelBytes));
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(pixelsAt));
    PutU32(out, static_cast<std::uint32_t>(headerSize));
    if (headerSize == 12) {
        PutU16(out, static_cast<std::uint32_t>(width));
        PutU16(out, static_cast<std::uint32_t>(height));
        PutU16(out, 1);
        PutU16(out, static_cast<std::uint32_t>(bits));
    } else {
        PutU32(out, static_cast<std::uint32_t>(width));
        PutU32(out, static_cast<std::uint32_t>(topDown ? -height : height));
        PutU16(out, 1);
        PutU16(out, static_cast<std::uint32_t>(bits));
        PutU32(out, 0); // no compression
        PutU32(out, static_cast<std::uint32_t>(pixelBytes));
        PutU32(out, 2835);
        PutU32(out, 2835);
        PutU32(out, indexed ? static_cast<std::uint32_t>(palette.colours.size()) : 0);
        PutU32(out, 0);
        out.append(static_cast<std::size_t>(headerSize) - 40, '\0');
    }
    for (const std::uint32_t colour : indexed ? palette.colours : std::vector<std::uint32_t>{}) {
        out.push_back(static_cast<char>(Blue(colour)));
        out.push_back(static_cast<char>(Green(colour)));
        out.push_back(static_cast<char>(Red(colour)));
        if (entry == 4) {
            out.push_back('\0');
        }
    }
    for (int r = 0; r < height; ++r) {
        const int y = topDown ? r : height - 1 - r;
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = picture.Pixel(x, y);
            if (indexed) {
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                row[static_cast<std::size_t>(x / perByte)] |=
                    static_cast<char>(palette.index.at(pixel) << shift);
            } else {
                const std::size_t at = static_cast<std::size_t>(x) * (pixelBits / 8);
                row[at] = static_cast<char>(Blue(pixel));
                row[at + 1] = static_cast<char>(Green(pixel));
                row[at + 2] = static_cast<char>(Red(pixel));
            }
        }
        out += row;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// PNG, through libpng's writer

namespace {

void AppendPng(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

void NoFlush(png_structp) {
}

std::vector<unsigned char> PngRow(const TBitmap& picture, int y, PngKind kind,
                                  const Palette& palette) {
    std::vector<unsigned char> row;
    for (int x = 0; x < picture.Width(); ++x) {
        const std::uint32_t pixel = picture.Pixel(x, y);
        switch (kind) {
        case PngKind::Grey1:
            if (x % 8 == 0) {
                row.push_back(0);
            }
            row.back() |= static_cast<unsigned char>((Red(pixel) >= 128 ? 1 : 0) << (7 - x % 8));
            break;
        case PngKind::Palette:
        case PngKind::PaletteWithTransparency:
            row.push_back(static_cast<unsigned char>(palette.index.at(pixel)));
            break;
        case PngKind::Rgb16:
            for (const std::uint32_t c : {Red(pixel), Green(pixel), Blue(pixel)}) {
                row.push_back(static_cast<unsigned char>(c));
                row.push_back(static_cast<unsigned char>(c)); // c * 257
            }
            break;
        default:
            row.push_back(static_cast<unsigned char>(Red(pixel)));
            row.push_back(static_cast<unsigned char>(Green(pixel)));
            row.push_back(static_cast<unsigned char>(Blue(pixel)));
            if (kind == PngKind::Rgba) {
                row.push_back(static_cast<unsigned char>(pixel >> 24));
            }
        }
    }
    return row;
}

} // namespace

std::string MakePng(const TBitmap& picture, PngKind kind) {
    std::string out;
    const Palette palette(picture);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the fixture");
    }
    png_set_write_fn(png, &out, AppendPng, NoFlush);
    int colourType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    switch (kind) {
    case PngKind::Rgba:
        colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        break;
    case PngKind::Grey1:
        colourType = PNG_COLOR_TYPE_GRAY;
        depth = 1;
        break;
    case PngKind::Palette:
    case PngKind::PaletteWithTransparency:
        colourType = PNG_COLOR_TYPE_PALETTE;
        break;
    case PngKind::Rgb16:
        depth = 16;
        break;
    default:
        break;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), depth, colourType,
                 kind == PngKind::Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (const std::uint32_t colour : palette.colours) {
        colours.push_back({static_cast<png_byte>(Red(colour)), static_cast<png_byte>(Green(colour)),
                           static_cast<png_byte>(Blue(colour))});
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    png_byte transparent = 0;
    if (kind == PngKind::PaletteWithTransparency) {
        png_set_tRNS(png, info, &transparent, 1, nullptr);
    }
    std::vector<std::vector<unsigned char>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < picture.Height(); ++y) {
        rows.push_back(PngRow(picture, y, kind, palette));
    }
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---------------------------------------------------------------------------------------------
// GIF, through giflib's writer

namespace {

int AppendGif(GifFileType* gif, const GifByteType* data, int size) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    return size;
}

void Check(int result, const char* step) {
    if (result == GIF_ERROR) {
        throw std::runtime_error(std::string("giflib could not write the fixture: ") + step);
    }
}

std::vector<int> GifRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = start; y < height; y += step) {
            order.push_back(y);
        }
    }
    return order;
}

} // namespace

std::string MakeGif(const TBitmap& picture, const GifOptions& options) {
    const Palette palette(picture);
    int mapSize = 2;
    while (mapSize < static_cast<int>(palette.colours.size())) {
        mapSize *= 2;
    }
    std::vector<GifColorType> colours(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.colours.size(); ++i) {
        const std::uint32_t c = palette.colours[i];
        colours[i] = {static_cast<GifByteType>(Red(c)), static_cast<GifByteType>(Green(c)),
                      static_cast<GifByteType>(Blue(c))};
    }
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    EGifSetGifVersion(gif, true);
    const int width = picture.Width();
    const int height = picture.Height();
    Check(EGifPutScreenDesc(gif, options.screenWidth > 0 ? options.screenWidth : width,
                            options.screenHeight > 0 ? options.screenHeight : height, 8, 0, map),
          "screen");
    if (options.withTransparency) {
        GraphicsControlBlock control{};
        control.TransparentColor = palette.index.at(options.transparentColour);
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension),
              "control block");
    }
    Check(EGifPutImageDesc(gif, options.frameLeft, options.frameTop, width, height,
                           options.interlaced, nullptr),
          "frame");
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (const int y : GifRowOrder(height, options.interlaced)) {
        for (int x = 0; x < width; ++x) {
            line[static_cast<std::size_t>(x)] =
                static_cast<GifPixelType>(palette.index.at(picture.Pixel(x, y)));
        }
        Check(EGifPutLine(gif, line.data(), width), "row");
    }
    if (options.secondFrame) {
        Check(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), "second frame");
        std::fill(line.begin(), line.end(), static_cast<GifPixelType>(mapSize - 1));
        for (int y = 0; y < height; ++y) {
            Check(EGifPutLine(gif, line.data(), width), "second frame row");
        }
    }
    Check(EGifCloseFile(gif, &error), "close");
    GifFreeMapObject(map);
    return out;
}

// ---------------------------------------------------------------------------------------------
// JPEG, through libjpeg's writer

std::string MakeJpeg(const TBitmap& picture, JpegKind kind) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.Width());
    info.image_height = static_cast<JDIMENSION>(picture.Height());
    switch (kind) {
    case JpegKind::Grey:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegKind::InvertedCmyk:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    default:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
    }
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == JpegKind::Progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row;
    for (int y = 0; y < picture.Height(); ++y) {
        row.clear();
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t pixel = picture.Pixel(x, y);
            if (kind == JpegKind::Grey) {
                row.push_back(static_cast<JSAMPLE>(Red(pixel)));
                continue;
            }
            // Inverted inks with no black: the stored samples are the red, green and blue.
            row.push_back(static_cast<JSAMPLE>(Red(pixel)));
            row.push_back(static_cast<JSAMPLE>(Green(pixel)));
            row.push_back(static_cast<JSAMPLE>(Blue(pixel)));
            if (kind == JpegKind::InvertedCmyk) {
                row.push_back(255);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

int ChannelDistance(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        return 256;
    }
    int distance = 0;
    for (std::size_t i = 0; i < a.Pixels().size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int ca = static_cast<int>((a.Pixels()[i] >> shift) & 0xFF);
            const int cb = static_cast<int>((b.Pixels()[i] >> shift) & 0xFF);
            distance = std::max(distance, std::abs(ca - cb));
        }
    }
    return distance;
}

} // namespace kit
