// Windows bitmap files: a 14-byte file header, an information header (the 12-byte core form or
// the 40-byte form and its longer successors), an optional palette and rows padded to four
// bytes, the bottom row first unless the height is negative.

#include "toolkit/ImageCodecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace toolkit {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kRgb = 0;       // no compression
constexpr std::uint32_t kBitFields = 3; // 32-bit pixels with a mask per colour

[[noreturn]] void Invalid(const std::string& why) {
    throw EInvalidGraphic("Bitmap image is not valid: " + why);
}

// Little-endian fields at any offset, checked against the end of the file.
class Bytes {
public:
    explicit Bytes(std::string_view file) : m_file(file) {}

    std::size_t Size() const { return m_file.size(); }
    std::uint32_t U8(std::size_t at) const { return static_cast<std::uint8_t>(m_file[at]); }
    std::uint32_t U16(std::size_t at) const {
        Need(at, 2);
        return U8(at) | U8(at + 1) << 8;
    }
    std::uint32_t U32(std::size_t at) const {
        Need(at, 4);
        return U8(at) | U8(at + 1) << 8 | U8(at + 2) << 16 | U8(at + 3) << 24;
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    const unsigned char* At(std::size_t at) const {
        return reinterpret_cast<const unsigned char*>(m_file.data()) + at;
    }
    void Need(std::size_t at, std::size_t count) const {
        if (at > m_file.size() || count > m_file.size() - at) {
            Invalid("the file ends early");
        }
    }

private:
    std::string_view m_file;
};

// One colour of a bit-field pixel: where its bits lie and how to widen them to eight.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : m_mask(mask), m_shift(mask == 0 ? 0 : std::countr_zero(mask)),
          m_max(mask == 0 ? 0 : mask >> m_shift) {
        if (mask != 0 && (m_max & (m_max + 1)) != 0) {
            Invalid("a colour mask is not one run of bits");
        }
    }
    std::uint32_t Of(std::uint32_t pixel) const {
        if (m_max == 0) {
            return 0;
        }
        const std::uint32_t value = (pixel & m_mask) >> m_shift;
        return m_max == 0xFF ? value : static_cast<std::uint32_t>(value * 255ull / m_max);
    }

private:
    std::uint32_t m_mask;
    int m_shift;
    std::uint32_t m_max;
};

struct Layout {
    long long width = 0;
    long long height = 0; // positive
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::array<std::uint32_t, 3> masks{0xFF0000, 0xFF00, 0xFF}; // red, green, blue
    std::size_t paletteAt = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t paletteCount = 0;
    std::size_t pixelsAt = 0;
};

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;

Layout ReadLayout(const Bytes& bytes) {
    Layout layout;
    if (bytes.U16(0) != 0x4D42) {
        Invalid("no BM signature");
    }
    const std::uint32_t pixelsAt = bytes.U32(10);
    const std::uint32_t headerSize = bytes.U32(kFileHeaderSize);
    const std::size_t header = kFileHeaderSize;
    std::size_t afterHeader = header + headerSize;
    std::uint32_t colorsUsed = 0;
    if (headerSize == kCoreHeaderSize) {
        layout.width = bytes.U16(header + 4);
        layout.height = bytes.U16(header + 6);
        layout.bits = static_cast<int>(bytes.U16(header + 10));
        layout.paletteEntrySize = 3;
    } else if (headerSize >= kInfoHeaderSize) {
        bytes.Need(header, headerSize);
        layout.width = bytes.I32(header + 4);
        const long long height = bytes.I32(header + 8);
        layout.topDown = height < 0;
        layout.height = std::llabs(height);
        layout.bits = static_cast<int>(bytes.U16(header + 14));
        layout.compression = bytes.U32(header + 16);
        colorsUsed = bytes.U32(header + 32);
        if (layout.compression == kBitFields) {
            // The masks follow a 40-byte header; longer headers hold them in their own fields.
            for (std::size_t i = 0; i < 3; ++i) {
                layout.masks[i] = bytes.U32(header + kInfoHeaderSize + 4 * i);
            }
            if (headerSize == kInfoHeaderSize) {
                afterHeader += 12;
            }
        }
    } else {
        Invalid("unknown header size " + std::to_string(headerSize));
    }

    switch (layout.bits) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        break;
    default:
        Invalid(std::to_string(layout.bits) + " bits per pixel are not supported");
    }
    const bool plain = layout.compression == kRgb;
    const bool masked = layout.compression == kBitFields && layout.bits == 32;
    if (!plain && !masked) {
        Invalid("compression " + std::to_string(layout.compression) + " is not supported");
    }
    if (layout.bits <= 8) {
        const std::size_t full = std::size_t{1} << layout.bits;
        layout.paletteCount = colorsUsed == 0 ? full : std::min<std::size_t>(colorsUsed, full);
        // A palette shorter than declared ends where the pixels start (core headers declare
        // no count at all).
        if (pixelsAt > afterHeader) {
            layout.paletteCount = std::min<std::size_t>(
                layout.paletteCount, (pixelsAt - afterHeader) / layout.paletteEntrySize);
        }
        layout.paletteAt = afterHeader;
        bytes.Need(layout.paletteAt, layout.paletteCount * layout.paletteEntrySize);
        afterHeader += layout.paletteCount * layout.paletteEntrySize;
    }
    layout.pixelsAt = pixelsAt != 0 ? pixelsAt : afterHeader;
    return layout;
}

std::vector<std::uint32_t> ReadPalette(const Bytes& bytes, const Layout& layout) {
    // Indexes past the stored colours show black.
    std::vector<std::uint32_t> palette(std::size_t{1} << layout.bits, kOpaque);
    for (std::size_t i = 0; i < layout.paletteCount; ++i) {
        const std::size_t at = layout.paletteAt + i * layout.paletteEntrySize;
        palette[i] = kOpaque | bytes.U8(at + 2) << 16 | bytes.U8(at + 1) << 8 | bytes.U8(at);
    }
    return palette;
}

void DecodeIndexedRow(const unsigned char* row, const Layout& layout,
                      const std::vector<std::uint32_t>& palette, std::uint32_t* out) {
    const int bits = layout.bits;
    const unsigned mask = (1u << bits) - 1;
    const int perByte = 8 / bits;
    for (long long x = 0; x < layout.width; ++x) {
        const unsigned byte = row[x / perByte];
        const int shift = 8 - bits * static_cast<int>(x % perByte + 1);
        out[x] = palette[(byte >> shift) & mask];
    }
}

void DecodeMaskedRow(const unsigned char* row, const Layout& layout,
                     const std::array<Channel, 3>& channels, std::uint32_t* out) {
    for (long long x = 0; x < layout.width; ++x) {
        const unsigned char* p = row + 4 * x;
        const std::uint32_t pixel = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                    std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
        out[x] = kOpaque | channels[0].Of(pixel) << 16 | channels[1].Of(pixel) << 8 |
                 channels[2].Of(pixel);
    }
}

void DecodeDirectRow(const unsigned char* row, const Layout& layout, std::uint32_t* out) {
    const int step = layout.bits / 8;
    for (long long x = 0; x < layout.width; ++x) {
        const unsigned char* p = row + step * x;
        out[x] = kOpaque | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
}

} // namespace

TBitmap DecodeBmp(std::string_view file) {
    const Bytes bytes(file);
    const Layout layout = ReadLayout(bytes);
    if (layout.width <= 0 || layout.height <= 0) {
        Invalid("the size is empty");
    }
    // The pixels must be in the file before their bitmap is made. The last row's padding may
    // be missing; its pixels may not.
    const auto rowBytes = static_cast<std::size_t>((layout.width * layout.bits + 7) / 8);
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    const auto rows = static_cast<std::size_t>(layout.height);
    if (rows - 1 > bytes.Size() / stride) {
        Invalid("the file ends early");
    }
    bytes.Need(layout.pixelsAt, stride * (rows - 1) + rowBytes);
    TBitmap bitmap = NewPicture(layout.width, layout.height, kOpaque, "Bitmap");

    const std::vector<std::uint32_t> palette =
        layout.bits <= 8 ? ReadPalette(bytes, layout) : std::vector<std::uint32_t>{};
    const std::array<Channel, 3> channels{Channel(layout.masks[0]), Channel(layout.masks[1]),
                                          Channel(layout.masks[2])};
    for (std::size_t r = 0; r < rows; ++r) {
        const unsigned char* row = bytes.At(layout.pixelsAt + r * stride);
        const auto y = static_cast<int>(layout.topDown ? r : rows - 1 - r);
        std::uint32_t* out = bitmap.ScanLine(y);
        if (layout.bits <= 8) {
            DecodeIndexedRow(row, layout, palette, out);
        } else if (layout.compression == kBitFields) {
            DecodeMaskedRow(row, layout, channels, out);
        } else {
            DecodeDirectRow(row, layout, out);
        }
    }
    return bitmap;
}

} // namespace toolkit
