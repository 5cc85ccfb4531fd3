#pragma once

// Bitmaps, pictures, canvases and image lists. Pixels are 32-bit 0xAARRGGBB values, row by row
// from the top, which the Qt layer shows without conversion (QImage::Format_ARGB32).

#include "toolkit/Control.h"
#include "toolkit/ListIndex.h"
#include "toolkit/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, std::uint32_t fill = 0xFFFFFFFF);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    // New size; the pixels that stay inside keep their value, new ones are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, m_height); }
    void SetHeight(int height) { SetSize(m_width, height); }

    // Throws std::out_of_range outside the bitmap.
    std::uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t argb);
    std::uint32_t* ScanLine(int y);
    const std::uint32_t* ScanLine(int y) const;
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }
    void Fill(std::uint32_t argb);
    void Assign(const TBitmap& other) { *this = other; }

    friend bool operator==(const TBitmap&, const TBitmap&) = default;

private:
    // The offset of a point in m_pixels; a point outside the bitmap throws.
    std::size_t PixelOffset(int x, int y) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

class TImage;

// 0xAARRGGBB of a plain colour (system colours give opaque black).
std::uint32_t ColorToArgb(TColor color);

// The picture of an image control: held as a bitmap.
class TPicture {
public:
    TBitmap* Bitmap() { return &m_bitmap; }
    const TBitmap* Bitmap() const { return &m_bitmap; }
    // Replaces the picture and tells the image that shows it.
    void Assign(const TBitmap& bitmap);
    void Assign(TBitmap&& bitmap);
    void Clear() { Assign(TBitmap()); }
    int Width() const { return m_bitmap.Width(); }
    int Height() const { return m_bitmap.Height(); }
    // Edits made through Bitmap() are announced with Changed().
    void Changed();

    void SetOwnerImage(TImage* image) { m_image = image; }

private:
    TBitmap m_bitmap;
    TImage* m_image = nullptr;
};

class TBrush {
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }

private:
    TColor m_color = clWindow;
};

// The drawing surface handed to custom-draw handlers: they set colours, the peer draws.
class TCanvas {
public:
    TBrush* Brush() { return &m_brush; }
    const TBrush* Brush() const { return &m_brush; }
    TFont* Font() { return &m_font; }
    const TFont* Font() const { return &m_font; }

private:
    TBrush m_brush;
    TFont m_font;
};

class TImageList : public TComponent {
public:
    using TComponent::TComponent;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(m_images.size()); }
    int Add(const TBitmap& bitmap);
    const TBitmap& Images(int index) const { return m_images.at(toolkit::Position(index)); }
    void Clear() { m_images.clear(); }

private:
    int m_width = 16;
    int m_height = 16;
    std::vector<TBitmap> m_images;
};
