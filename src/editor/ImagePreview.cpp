#include "editor/ImagePreview.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "toolkit/ImageCodecs.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace {

constexpr int kPreviewSide = 180;

std::ifstream OpenForReading(const std::string& fileName) {
    const std::optional<std::filesystem::path> path = platform::NativePath(fileName);
    std::ifstream in;
    if (path) {
        in.open(*path, std::ios::binary);
    }
    if (!in) {
        throw EInOutError("Cannot open file \"" + fileName + "\"");
    }
    return in;
}

// Read in one piece of the file's size: a picture file may be tens of megabytes, and growing a
// buffer step by step would hold up to twice that while the picture is decoded.
std::string ReadWholeFile(const std::string& fileName) {
    std::ifstream in = OpenForReading(fileName);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw EInOutError("Read error on \"" + fileName + "\"");
    }
    return bytes;
}

} // namespace

std::string GetImageType(const std::string& FileName) {
    std::ifstream in = OpenForReading(FileName);
    char bytes[2] = {};
    in.read(bytes, 2);
    if (in.gcount() == 0) {
        return "IT_Error";
    }
    if (in.gcount() == 1) {
        throw EInOutError("Stream read error");
    }
    const unsigned word =
        static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
    switch (word) {
    case 0x4D42:
        return "IT_Bmp";
    case 0xD8FF:
        return "IT_JPEG";
    case 0x4947:
        return "IT_GIF";
    case 0x5089:
        return "IT_PNG";
    case 0x050A:
        return "IT_PCX";
    case 0x4238:
        return "IT_PSD";
    case 0xA659:
        return "IT_RAS";
    case 0xDA01:
        return "IT_SGI";
    case 0x4949:
        return "IT_TIFF";
    default:
        return "IT_None";
    }
}

std::optional<TBitmap> LoadPictureFile(const std::string& fileName) {
    const std::string type = GetImageType(fileName);
    TBitmap (*decode)(std::string_view) = nullptr;
    if (type == "IT_JPEG") {
        decode = toolkit::DecodeJpeg;
    } else if (type == "IT_PNG") {
        decode = toolkit::DecodePng;
    } else if (type == "IT_GIF") {
        decode = toolkit::DecodeGif;
    } else if (type == "IT_Bmp") {
        decode = toolkit::DecodeBmp;
    } else {
        return std::nullopt;
    }
    return decode(ReadWholeFile(fileName));
}

TSize PreviewSize(int width, int height) {
    if (width <= kPreviewSide && height <= kPreviewSide) {
        return {width, height};
    }
    const double w = width;
    const double h = height;
    if (h >= w) {
        return {static_cast<int>(w / h * kPreviewSide), kPreviewSide};
    }
    return {kPreviewSide, static_cast<int>(h / w * kPreviewSide)};
}

void LoadPreview(TImage& image, const std::string& fileName) {
    try {
        if (std::optional<TBitmap> picture = LoadPictureFile(fileName)) {
            image.Picture()->Assign(std::move(*picture));
        }
    } catch (const std::exception&) {
        return; // the image keeps what it showed
    }
    const TSize size = PreviewSize(image.Picture()->Width(), image.Picture()->Height());
    image.SetStretch(true);
    image.SetBounds(image.Left(), image.Top(), size.cx, size.cy);
}
