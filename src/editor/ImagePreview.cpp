#include "editor/ImagePreview.h"

#include "platform/Errors.h"
#include "platform/FileContents.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"
#include "platform/TextBytes.h"
#include "platform/TextPieces.h"
#include "toolkit/ImageCodecs.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kPreviewSide = 180;

} // namespace

std::string GetImageType(const std::string& FileName) {
    const std::optional<std::filesystem::path> path = platform::NativePath(FileName);
    const platform::FileDescriptor file =
        path ? platform::OpenFile(*path, O_RDONLY) : platform::FileDescriptor();
    if (!file) {
        throw EInOutError("Cannot open file \"" + FileName + "\"");
    }
    unsigned char bytes[2] = {};
    ssize_t got = 0;
    while (got < 2) {
        const ssize_t count = ::read(file.Get(), bytes + got, static_cast<std::size_t>(2 - got));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw EInOutError("Cannot read file \"" + FileName + "\"");
        }
        if (count == 0) {
            break;
        }
        got += count;
    }
    if (got == 0) {
        return "IT_Error";
    }
    if (got == 1) {
        throw EInOutError("Stream read error");
    }
    const unsigned word = unsigned{bytes[0]} | unsigned{bytes[1]} << 8u;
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
    return decode(platform::ReadWholeFile(fileName));
}

bool HasPreviewExtension(std::string_view fileName) {
    const std::string_view extension = platform::FileExtension(fileName);
    for (const std::string_view shown : {".JPG", ".BMP", ".PNG", ".GIF"}) {
        if (platform::EqualsNoCase(extension, shown)) {
            return true;
        }
    }
    return false;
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
