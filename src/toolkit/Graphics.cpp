#include "toolkit/Graphics.h"

#include "toolkit/StdCtrls.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Sizes here are never negative: the constructor and SetSize clamp them.
std::size_t PixelCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

} // namespace

TBitmap::TBitmap(int width, int height, std::uint32_t fill)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_pixels(PixelCount(m_width, m_height), fill) {
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_width && height == m_height) {
        return;
    }
    std::vector<std::uint32_t> pixels(PixelCount(width, height), 0xFFFFFFFF);
    const int keepWidth = std::min(width, m_width);
    for (int y = 0; y < std::min(height, m_height); ++y) {
        std::copy_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width, keepWidth,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
}

std::size_t TBitmap::PixelOffset(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") outside a bitmap of " + std::to_string(m_width) + " x " +
                                std::to_string(m_height));
    }
    // The rows above the point, then the pixels before it in its row.
    return PixelCount(m_width, y) + static_cast<std::size_t>(x);
}

std::uint32_t TBitmap::Pixel(int x, int y) const {
    return m_pixels[PixelOffset(x, y)];
}

void TBitmap::SetPixel(int x, int y, std::uint32_t argb) {
    m_pixels[PixelOffset(x, y)] = argb;
}

std::uint32_t* TBitmap::ScanLine(int y) {
    return m_pixels.data() + PixelOffset(0, y);
}

const std::uint32_t* TBitmap::ScanLine(int y) const {
    return m_pixels.data() + PixelOffset(0, y);
}

void TBitmap::Fill(std::uint32_t argb) {
    std::fill(m_pixels.begin(), m_pixels.end(), argb);
}

std::uint32_t ColorToArgb(TColor color) {
    if ((color & kSystemColor) != 0) {
        return 0xFF000000;
    }
    const auto value = static_cast<std::uint32_t>(color);
    const std::uint32_t r = value & 0xFF;
    const std::uint32_t g = (value >> 8) & 0xFF;
    const std::uint32_t b = (value >> 16) & 0xFF;
    return 0xFF000000 | (r << 16) | (g << 8) | b;
}

void TPicture::Assign(const TBitmap& bitmap) {
    m_bitmap = bitmap;
    Changed();
}

void TPicture::Assign(TBitmap&& bitmap) {
    m_bitmap = std::move(bitmap);
    Changed();
}

void TPicture::Changed() {
    if (m_image != nullptr) {
        m_image->PictureChanged();
    }
}

void TImageList::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
}

int TImageList::Add(const TBitmap& bitmap) {
    m_images.push_back(bitmap);
    return Count() - 1;
}
