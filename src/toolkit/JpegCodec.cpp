// JPEG files through libjpeg. libjpeg reports errors through its error manager, which here
// jumps back to the routine that made the calls; those routines keep every C++ object outside
// their own frame, so the jump skips no destructor.

#include "toolkit/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>
#include <vector>

namespace toolkit {

namespace {

struct JumpingErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool endedEarly = false;
};

void JumpBack(j_common_ptr info) {
    auto* errors = reinterpret_cast<JumpingErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are not shown; a file that ends inside the picture is remembered, since libjpeg
// would fill the rest with grey and call it a picture.
void NoteWarning(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JumpingErrors*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        errors->endedEarly = true;
    }
}

void UseJumpingErrors(JumpingErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.emit_message = NoteWarning;
}

class Decompressor {
public:
    Decompressor() {
        UseJumpingErrors(errors);
        info.err = &errors.manager;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct info{};
    JumpingErrors errors;
};

// Adobe's CMYK JPEGs store the inks inverted, as almost every CMYK JPEG in use does.
std::uint32_t CmykToArgb(const JSAMPLE* cmyk) {
    const unsigned k = cmyk[3];
    const auto channel = [k](unsigned inverted) { return inverted * k / 255; };
    return 0xFF000000 | channel(cmyk[0]) << 16 | channel(cmyk[1]) << 8 | channel(cmyk[2]);
}

bool ReadPicture(Decompressor& d, std::string_view file, TBitmap& bitmap,
                 std::vector<JSAMPLE>& cmykRow) {
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    const long long pixels = static_cast<long long>(info.output_width) * info.output_height;
    if (pixels > kMaxPicturePixels) {
        std::snprintf(d.errors.message, sizeof d.errors.message, "the picture is too large");
        return false;
    }
    bitmap = NewPicture(info.output_width, info.output_height, 0xFF000000, "JPEG");
    if (cmyk) {
        cmykRow.resize(static_cast<std::size_t>(info.output_width) * 4);
    }
    while (info.output_scanline < info.output_height) {
        std::uint32_t* out = bitmap.ScanLine(static_cast<int>(info.output_scanline));
        JSAMPROW row = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(out);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {
            for (JDIMENSION x = 0; x < info.output_width; ++x) {
                out[x] = CmykToArgb(cmykRow.data() + 4 * x);
            }
        }
        if (d.errors.endedEarly) {
            std::snprintf(d.errors.message, sizeof d.errors.message, "the file ends early");
            return false;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

class Compressor {
public:
    Compressor() {
        UseJumpingErrors(errors);
        info.err = &errors.manager;
    }
    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct info{};
    JumpingErrors errors;
    // libjpeg's output buffer, grown by libjpeg with malloc.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Pixels that are not fully opaque, laid over white.
void FlattenOnWhite(const std::uint32_t* row, int width, std::vector<std::uint32_t>& flat) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = row[x];
        const std::uint32_t alpha = pixel >> 24;
        std::uint32_t result = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const std::uint32_t c = (pixel >> shift) & 0xFF;
            result |= ((c * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
        }
        flat[static_cast<std::size_t>(x)] = result;
    }
}

bool WritePicture(Compressor& c, const TBitmap& bitmap, int quality,
                  std::vector<std::uint32_t>& flat) {
    jpeg_compress_struct& info = c.info;
    if (setjmp(c.errors.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &c.buffer, &c.size);
    info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const std::uint32_t* pixels = bitmap.ScanLine(static_cast<int>(info.next_scanline));
        bool opaque = true;
        for (int x = 0; x < bitmap.Width() && opaque; ++x) {
            opaque = (pixels[x] >> 24) == 0xFF;
        }
        if (!opaque) {
            FlattenOnWhite(pixels, bitmap.Width(), flat);
            pixels = flat.data();
        }
        // libjpeg only reads the row, though its interface is not const.
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(pixels));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

TBitmap DecodeJpeg(std::string_view file) {
    Decompressor decompressor;
    TBitmap bitmap;
    std::vector<JSAMPLE> cmykRow;
    if (!ReadPicture(decompressor, file, bitmap, cmykRow)) {
        throw EInvalidGraphic(std::string("JPEG image is not valid: ") +
                              decompressor.errors.message);
    }
    return bitmap;
}

std::string EncodeJpeg(const TBitmap& bitmap, int quality) {
    if (bitmap.Empty()) {
        throw EInvalidGraphic("An empty bitmap cannot be saved as JPEG");
    }
    Compressor compressor;
    std::vector<std::uint32_t> flat(static_cast<std::size_t>(bitmap.Width()));
    if (!WritePicture(compressor, bitmap, std::clamp(quality, 1, 100), flat)) {
        throw EInvalidGraphic(std::string("JPEG encoding failed: ") + compressor.errors.message);
    }
    return std::string(reinterpret_cast<const char*>(compressor.buffer), compressor.size);
}

} // namespace toolkit
