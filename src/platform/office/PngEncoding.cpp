#include "platform/office/PngEncoding.h"

#include "platform/Automation.h"

#include <png.h>
#include <vector>

namespace office {
namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {
}

[[noreturn]] void Fail() {
    throw platform::EOleError("The picture cannot be encoded");
}

// The writer and its info, released together on every path.
class PngWriter {
public:
    PngWriter() {
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!m_png)
            Fail();
        m_info = png_create_info_struct(m_png);
        if (!m_info) {
            png_destroy_write_struct(&m_png, nullptr);
            Fail();
        }
    }
    ~PngWriter() { png_destroy_write_struct(&m_png, &m_info); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// libpng leaves a failed write by longjmp back to here, so this frame holds nothing that
// needs destroying; false then.
bool WriteRows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
               const std::uint32_t* argb, png_byte* row) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x) {
            const std::uint32_t pixel = argb[std::size_t{y} * width + x];
            png_byte* rgba = row + std::size_t{x} * 4;
            rgba[0] = static_cast<png_byte>(pixel >> 16);
            rgba[1] = static_cast<png_byte>(pixel >> 8);
            rgba[2] = static_cast<png_byte>(pixel);
            rgba[3] = static_cast<png_byte>(pixel >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

std::string EncodePng(int width, int height, std::span<const std::uint32_t> argb) {
    if (width <= 0 || height <= 0 ||
        argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        Fail();
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
    std::string out;
    PngWriter writer;
    png_set_write_fn(writer.png(), &out, AppendToString, NoFlush);
    // Both sizes are positive here.
    if (!WriteRows(writer.png(), writer.info(), static_cast<png_uint_32>(width),
                   static_cast<png_uint_32>(height), argb.data(), row.data()))
        Fail();
    return out;
}

} // namespace office
