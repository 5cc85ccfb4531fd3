// Pictures of attachments against the least work each job needs, measured in the same run:
//   - a preview (read the file, find its type, decode, fit into 180 x 180) of a 4000 x 3000
//     JPEG and PNG, against libjpeg and libpng decoding the same file alone into RGB rows;
//     with the peak memory the preview adds, against the picture's 32-bit size;
//   - the viewer taking a 6000 x 4000 picture, against one copy and one scale of the bitmap;
//   - "Save as" JPEG of that picture, against bare libjpeg at the same quality.
// Prints the times and their ratios.
//
//   bench_pictures [folder for the generated files]

#include "BenchKit.h"
#include "editor/ImagePreview.h"
#include "editor/ShowImg.h"
#include "kit/ImageFiles.h"
#include "toolkit/Application.h"
#include "toolkit/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <malloc.h>
#include <png.h>
#include <random>
#include <string>
#include <vector>

namespace {

// A photograph-like picture: smooth shading with grain, so that both formats compress it as
// they would a scan.
TBitmap Photo(int width, int height) {
    TBitmap bitmap(width, height);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const auto clampByte = [](int v) {
                return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            const int r = x * 255 / width + grain(random);
            const int g = y * 255 / height + grain(random);
            const int b = (x + y) * 255 / (width + height) + grain(random);
            row[x] = 0xFF000000 | clampByte(r) << 16 | clampByte(g) << 8 | clampByte(b);
        }
    }
    return bitmap;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The yardstick for JPEG: libjpeg decoding the file into RGB rows of one buffer.
std::vector<unsigned char> BareJpegDecode(const std::string& path) {
    const std::string file = ReadFile(path);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    std::vector<unsigned char> pixels(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

struct PngSource {
    const std::string* file;
    std::size_t at;
};

void ReadPngBytes(png_structp png, png_bytep target, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    std::memcpy(target, source->file->data() + source->at, count);
    source->at += count;
}

// The yardstick for PNG: libpng decoding the file into RGB rows of one buffer.
std::vector<unsigned char> BarePngDecode(const std::string& path) {
    const std::string file = ReadFile(path);
    PngSource source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &source, ReadPngBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * 3 * height);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, pixels.data() + static_cast<std::size_t>(width) * 3 * y, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

// The yardstick for "Save as": libjpeg encoding RGB rows at the same quality.
std::size_t BareJpegEncode(const std::vector<unsigned char>& rgb, int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kViewerJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(rgb.data() +
                                        static_cast<std::size_t>(width) * 3 * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return size;
}

// One scale of a bitmap to a size, nearest pixel: the least a viewer must do with a picture
// larger than the screen.
TBitmap Scaled(const TBitmap& source, int width, int height) {
    TBitmap target(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from =
            source.ScanLine(static_cast<int>(static_cast<long long>(y) * source.Height() / height));
        std::uint32_t* to = target.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            to[x] = from[static_cast<long long>(x) * source.Width() / width];
        }
    }
    return target;
}

void Report(const char* job, double seconds, double yardstick) {
    std::printf("%-44s %8.1f ms   yardstick %8.1f ms   ratio %.2f\n", job, seconds * 1e3,
                yardstick * 1e3, seconds / yardstick);
}

void BenchPreview(const char* name, const std::string& path,
                  std::vector<unsigned char> (*bare)(const std::string&)) {
    toolkit::ApplicationScope scope;
    TImage image(nullptr);
    const double yardstick = bench::BestSeconds(5, [&] { bare(path); });
    const double preview = bench::BestSeconds(
        5, [&] { LoadPreview(image, path); }, [&] { image.Picture()->Clear(); });
    Report(name, preview, yardstick);

    image.Picture()->Clear();
    // Freed memory the allocator still holds would hide what the preview takes.
    malloc_trim(0);
    const auto before = static_cast<long long>(bench::ResidentBytes());
    bench::ResetPeakResident();
    LoadPreview(image, path);
    const long long peakExtra = static_cast<long long>(bench::PeakResidentBytes()) - before;
    const long long picture = 4LL * image.Picture()->Width() * image.Picture()->Height();
    std::printf("%-44s %8.1f MB   picture   %8.1f MB   ratio %.2f\n", "  peak memory added",
                bench::Megabytes(peakExtra), bench::Megabytes(picture),
                bench::Ratio(peakExtra, picture));
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "qv-bench-pictures";
    std::filesystem::create_directories(folder);
    const std::string jpegPath = (folder / "photo.jpg").string();
    const std::string pngPath = (folder / "photo.png").string();
    {
        const TBitmap photo = Photo(4000, 3000);
        WriteFile(jpegPath, toolkit::EncodeJpeg(photo, 90));
        WriteFile(pngPath, kit::MakePng(photo, kit::PngKind::Rgb));
    }

    BenchPreview("preview of a 4000 x 3000 JPEG", jpegPath, BareJpegDecode);
    BenchPreview("preview of a 4000 x 3000 PNG", pngPath, BarePngDecode);

    toolkit::ApplicationScope scope;
    Application->Screen()->SetDesktop(1920, 1080, {0, 0, 1920, 1040});
    const TBitmap large = Photo(6000, 4000);
    {
        auto* viewer = new TShowImgForm(nullptr);
        const double yardstick = bench::BestSeconds(3, [&] {
            const TBitmap copy = large;
            Scaled(copy, 1560, 1040);
        });
        const double open = bench::BestSeconds(
            3, [&] { viewer->ShowPicture(large); }, [&] { viewer->Image1->Picture()->Clear(); });
        Report("viewer taking a 6000 x 4000 picture", open, yardstick);
        delete viewer;
    }

    std::vector<unsigned char> rgb(static_cast<std::size_t>(large.Width()) *
                                   static_cast<std::size_t>(large.Height()) * 3);
    for (std::size_t i = 0; i < large.Pixels().size(); ++i) {
        const std::uint32_t pixel = large.Pixels()[i];
        rgb[3 * i] = static_cast<unsigned char>(pixel >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixel >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixel);
    }
    const double bareSave =
        bench::BestSeconds(3, [&] { BareJpegEncode(rgb, large.Width(), large.Height()); });
    const double save =
        bench::BestSeconds(3, [&] { toolkit::EncodeJpeg(large, kViewerJpegQuality); });
    Report("Save as JPEG of a 6000 x 4000 picture", save, bareSave);

    std::printf("files: JPEG %.1f MB, PNG %.1f MB\n",
                bench::Megabytes(std::filesystem::file_size(jpegPath)),
                bench::Megabytes(std::filesystem::file_size(pngPath)));
    std::filesystem::remove_all(folder);
    return 0;
}
