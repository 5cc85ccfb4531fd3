// GIF files through giflib: only the first frame is shown, on a canvas of the GIF's logical
// screen that starts transparent, so a frame smaller than the screen keeps its place in it.

#include "toolkit/ImageCodecs.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace toolkit {

namespace {

struct GifSource {
    std::string_view file;
    std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* target, int count) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t available = source->file.size() - source->position;
    const std::size_t taken = std::min(available, static_cast<std::size_t>(std::max(count, 0)));
    std::memcpy(target, source->file.data() + source->position, taken);
    source->position += taken;
    return static_cast<int>(taken);
}

[[noreturn]] void Invalid(const std::string& why) {
    throw EInvalidGraphic("GIF image is not valid: " + why);
}

[[noreturn]] void Failed(const GifFileType* gif) {
    const char* text = GifErrorString(gif->Error);
    Invalid(text != nullptr ? text : "unknown error");
}

class GifReader {
public:
    explicit GifReader(GifSource& source) {
        int error = 0;
        m_gif = DGifOpen(&source, ReadFromMemory, &error);
        if (m_gif == nullptr) {
            const char* text = GifErrorString(error);
            Invalid(text != nullptr ? text : "unknown error");
        }
    }
    ~GifReader() {
        int error = 0;
        DGifCloseFile(m_gif, &error);
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    GifFileType* operator->() const { return m_gif; }
    GifFileType* Get() const { return m_gif; }

private:
    GifFileType* m_gif = nullptr;
};

// Reads the extension blocks before a frame; the graphic control block names the frame's
// transparent colour index (-1 when none).
void ReadExtension(GifFileType* gif, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
        Failed(gif);
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            transparentIndex = control.TransparentColor;
        }
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
            Failed(gif);
        }
    }
}

// The order in which an interlaced frame stores its rows: four passes over the frame.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

std::vector<std::uint32_t> Palette(const ColorMapObject* map) {
    std::vector<std::uint32_t> palette(256, 0xFF000000); // missing entries show black
    const int count = std::min(map->ColorCount, 256);
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = map->Colors[i];
        palette[static_cast<std::size_t>(i)] =
            0xFF000000 | std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
    }
    return palette;
}

void ReadFirstFrame(GifFileType* gif, int transparentIndex, TBitmap& canvas) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        Failed(gif);
    }
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr) {
        Invalid("the frame has no colour table");
    }
    const std::vector<std::uint32_t> palette = Palette(map);
    // A screen of no size takes the frame's.
    const long long width = gif->SWidth > 0 ? gif->SWidth : frame.Left + frame.Width;
    const long long height = gif->SHeight > 0 ? gif->SHeight : frame.Top + frame.Height;
    canvas = NewPicture(width, height, 0x00000000, "GIF");

    std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(frame.Width, 0)));
    for (const int row : RowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
            Failed(gif);
        }
        const int y = frame.Top + row;
        if (y < 0 || y >= canvas.Height()) {
            continue;
        }
        std::uint32_t* out = canvas.ScanLine(y);
        for (int x = 0; x < frame.Width; ++x) {
            const int canvasX = frame.Left + x;
            if (canvasX >= 0 && canvasX < canvas.Width() &&
                line[static_cast<std::size_t>(x)] != transparentIndex) {
                out[canvasX] = palette[line[static_cast<std::size_t>(x)]];
            }
        }
    }
}

} // namespace

TBitmap DecodeGif(std::string_view file) {
    GifSource source{file};
    const GifReader gif(source);
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.Get(), &record) == GIF_ERROR) {
            Failed(gif.Get());
        }
        switch (record) {
        case EXTENSION_RECORD_TYPE:
            ReadExtension(gif.Get(), transparentIndex);
            break;
        case IMAGE_DESC_RECORD_TYPE: {
            TBitmap canvas;
            ReadFirstFrame(gif.Get(), transparentIndex, canvas);
            return canvas;
        }
        case TERMINATE_RECORD_TYPE:
            Invalid("the file holds no picture");
        default:
            Invalid("unknown record");
        }
    }
}

} // namespace toolkit
