#include "kit/QrReader.h"

#include <memory>
#include <vector>
#include <zbar.h>

namespace kit {
namespace {

struct ScannerDeleter {
    void operator()(zbar::zbar_image_scanner_t* scanner) const {
        zbar::zbar_image_scanner_destroy(scanner);
    }
};
struct ImageDeleter {
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

// Grey levels of the picture inside a white margin of `margin` pixels.
std::vector<unsigned char> GreyWithMargin(const TBitmap& picture, int margin, int& width,
                                          int& height) {
    width = picture.Width() + 2 * margin;
    height = picture.Height() + 2 * margin;
    // The sizes and the margin are never negative.
    const auto columns = static_cast<std::size_t>(width);
    std::vector<unsigned char> grey(columns * static_cast<std::size_t>(height), 255);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t argb = picture.Pixel(x, y);
            const unsigned sum = ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
            grey[static_cast<std::size_t>(y + margin) * columns +
                 static_cast<std::size_t>(x + margin)] = static_cast<unsigned char>(sum / 3);
        }
    }
    return grey;
}

} // namespace

std::optional<std::string> ReadQrCode(const TBitmap& picture) {
    if (picture.Empty()) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    std::vector<unsigned char> grey = GreyWithMargin(picture, 16, width, height);

    std::unique_ptr<zbar::zbar_image_scanner_t, ScannerDeleter> scanner(
        zbar::zbar_image_scanner_create());
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, ImageDeleter> image(zbar::zbar_image_create());
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
    zbar::zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) != 1) {
        return std::nullopt;
    }
    const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get());
    return std::string(zbar::zbar_symbol_get_data(symbol),
                       zbar::zbar_symbol_get_data_length(symbol));
}

} // namespace kit
