// Pictures of attachments against the least work each job needs, measured in the same run:
//   - a preview (read the file, find its type, decode, fit into 180 x 180) of a 4000 x 3000
//     JPEG and PNG, against libjpeg and libpng reading the same file through stdio and decoding
//     it alone into RGB rows;
//     with the peak memory the preview adds, against the picture's 32-bit size;
//   - the viewer taking a 6000 x 4000 picture, against one copy of its pixels (the screen draws
//     it stretched; the viewer scales nothing itself);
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
#include <functional>
#include <jpeglib.h>
#include <malloc.h>
#include <memory>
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

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The yardstick for JPEG: libjpeg reading the file through its own buffer and decoding it into
// RGB rows of one buffer.
std::vector<unsigned char> BareJpegDecode(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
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

// The yardstick for PNG: libpng reading the file through stdio and decoding it into RGB rows
// of one buffer.
std::vector<unsigned char> BarePngDecode(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file.get());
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

constexpr int kRounds = 6;

// `ours` against `yardstick` in rounds that run both, each after its untimed
// `prepare`, reported as min / median / max in milliseconds and of the ratios.
void Compare(const char* job, const std::function<void()>& ours,
             const std::function<void()>& oursPrepare, const std::function<void()>& yardstick,
             const std::function<void()>& yardstickPrepare) {
    bench::Rounds oursTimes, yardstickTimes, ratios;
    for (int round = 0; round < kRounds; ++round) {
        // Which goes first changes every round: the second of a round takes memory the
        // first just gave back, which is a little quicker to have.
        double bare = 0;
        double own = 0;
        if (round % 2 == 0) {
            bare = bench::BestSeconds(1, yardstick, yardstickPrepare) * 1e3;
            own = bench::BestSeconds(1, ours, oursPrepare) * 1e3;
        } else {
            own = bench::BestSeconds(1, ours, oursPrepare) * 1e3;
            bare = bench::BestSeconds(1, yardstick, yardstickPrepare) * 1e3;
        }
        yardstickTimes.Add(bare);
        oursTimes.Add(own);
        ratios.Add(own / bare);
    }
    std::printf("%s, %d rounds (min / median / max)\n", job, kRounds);
    std::printf("  ours       %s ms\n", oursTimes.Text("%.1f").c_str());
    std::printf("  yardstick  %s ms   ratio %s\n", yardstickTimes.Text("%.1f").c_str(),
                ratios.Text().c_str());
}

void BenchPreview(const char* name, const std::string& path,
                  std::vector<unsigned char> (*bare)(const std::string&)) {
    toolkit::ApplicationScope scope;
    TImage image(nullptr);
    // The decoded pixels outlive the timing, as the image's picture does.
    std::vector<unsigned char> decoded;
    Compare(
        name, [&] { LoadPreview(image, path); }, [&] { image.Picture()->Clear(); },
        [&] { decoded = bare(path); }, [&] { std::vector<unsigned char>().swap(decoded); });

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

    int status = 0;
    toolkit::ApplicationScope scope;
    Application->Screen()->SetDesktop(1920, 1080, {0, 0, 1920, 1040});
    const TBitmap large = Photo(6000, 4000);
    {
        auto* viewer = new TShowImgForm(nullptr);
        // The viewer keeps its own copy of the picture and sizes its image to fit the screen,
        // which draws it stretched: the least it must do is one copy of the pixels, kept
        // beyond the timing as the viewer keeps its picture.
        std::vector<std::uint32_t> copy;
        Compare(
            "viewer taking a 6000 x 4000 picture", [&] { viewer->ShowPicture(large); },
            [&] { viewer->Image1->Picture()->Clear(); }, [&] { copy = large.Pixels(); },
            [&] { std::vector<std::uint32_t>().swap(copy); });
        if (viewer->Image1->Picture()->Bitmap()->Pixels() != copy ||
            viewer->Image1->Width() > 1920 || viewer->Image1->Height() > 1040) {
            std::printf("the viewer does not hold the picture, fitted to the screen\n");
            status = 1;
        }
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
    Compare(
        "Save as JPEG of a 6000 x 4000 picture",
        [&] { toolkit::EncodeJpeg(large, kViewerJpegQuality); }, [] {},
        [&] { BareJpegEncode(rgb, large.Width(), large.Height()); }, [] {});

    std::printf("files: JPEG %.1f MB, PNG %.1f MB\n",
                bench::Megabytes(std::filesystem::file_size(jpegPath)),
                bench::Megabytes(std::filesystem::file_size(pngPath)));
    std::filesystem::remove_all(folder);
    return status;
}
