// PNG files through libpng. libpng reports errors by a long jump back to the reading routine;
// that routine keeps every C++ object outside its own frame, so the jump skips no destructor.

#include "toolkit/ImageCodecs.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace toolkit {

namespace {

struct PngSource {
    std::string_view file;
    std::size_t position = 0;
    char message[200] = {};
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->file.size() - source->position) {
        png_error(png, "the file ends early");
    }
    std::memcpy(target, source->file.data() + source->position, count);
    source->position += count;
}

void KeepMessage(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::strncpy(source->message, message, sizeof source->message - 1);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {
}

// Owns libpng's read and info structures.
class PngReader {
public:
    explicit PngReader(PngSource& source)
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, KeepMessage, IgnoreWarning)),
          m_info(m_png != nullptr ? png_create_info_struct(m_png) : nullptr) {
        if (m_png == nullptr || m_info == nullptr) {
            throw EInvalidGraphic("PNG reader could not start");
        }
        png_set_read_fn(m_png, &source, ReadFromMemory);
    }
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

private:
    png_structp m_png;
    png_infop m_info;
};

// Sets libpng to deliver any PNG as rows of 8-bit blue, green, red, alpha: the byte order of a
// 0xAARRGGBB pixel in memory.
void AskForBgra(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    }
    png_set_strip_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

// The libpng calls; false when libpng reported an error (its message is in the source).
bool ReadPicture(const PngReader& reader, PngSource& source, TBitmap& bitmap) {
    png_structp png = reader.Png();
    png_infop info = reader.Info();
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    AskForBgra(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (static_cast<long long>(width) * height > kMaxPicturePixels) {
        std::strcpy(source.message, "the picture is too large");
        return false;
    }
    bitmap = NewPicture(width, height, 0, "PNG");
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(bitmap.ScanLine(static_cast<int>(y))),
                         nullptr);
        }
    }
    // What follows the picture (text chunks, the end marker) is not needed.
    return true;
}

} // namespace

TBitmap DecodePng(std::string_view file) {
    if (file.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(file.data()), 0, 8)) {
        throw EInvalidGraphic("PNG image is not valid: no PNG signature");
    }
    PngSource source{file};
    const PngReader reader(source);
    TBitmap bitmap;
    if (!ReadPicture(reader, source, bitmap)) {
        throw EInvalidGraphic(std::string("PNG image is not valid: ") + source.message);
    }
    return bitmap;
}

} // namespace toolkit
