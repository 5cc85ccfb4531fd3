#include "components/ZXingQRCode.h"

#include "platform/CodePage.h"
#include "toolkit/Clipboard.h"

#include <cstddef>
#include <memory>
#include <variant>
#include <zint.h>

namespace {

constexpr std::uint32_t kDark = 0xFF000000;
constexpr std::uint32_t kLight = 0xFFFFFFFF;

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolHandle = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The symbol of the bytes at one pixel per module, or the encoder's message.
std::variant<TBitmap, std::string> EncodeQr(const std::string& bytes) {
    SymbolHandle symbol(ZBarcode_Create());
    if (!symbol) {
        throw std::bad_alloc();
    }
    symbol->symbology = BARCODE_QRCODE;
    // The bytes as they are: no conversion to another character set and no ECI, which
    // readers take as UTF-8.
    symbol->input_mode = DATA_MODE;
    // Half of the raster's default two pixels a module.
    symbol->scale = 0.5f;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (ZBarcode_Encode(symbol.get(), data, static_cast<int>(bytes.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR) {
        return std::string(symbol->errtxt);
    }
    const int width = symbol->bitmap_width;
    const int height = symbol->bitmap_height;
    TBitmap bitmap(width, height);
    // Three bytes a pixel; a bitmap's width is never negative.
    const std::size_t stride = static_cast<std::size_t>(bitmap.Width()) * 3;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* line = bitmap.ScanLine(y);
        const unsigned char* rgb = symbol->bitmap + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // The raster is pure black and white.
            line[x] = rgb[3 * x] < 128 ? kDark : kLight;
        }
    }
    return bitmap;
}

// Nearest neighbour: every module stays sharp black or white, as a reader needs.
TBitmap StretchSharp(const TBitmap& source, int side) {
    TBitmap target(side, side);
    for (int y = 0; y < side; ++y) {
        const std::uint32_t* from = source.ScanLine(y * source.Height() / side);
        std::uint32_t* to = target.ScanLine(y);
        for (int x = 0; x < side; ++x) {
            to[x] = from[x * source.Width() / side];
        }
    }
    return target;
}

} // namespace

TZXingQRCodeLi::TZXingQRCodeLi(TComponent* owner) : TImage(owner) {
    SetColor(clWhite);
    SetAutoSize(true);
    SetCenter(true);
    SetStretch(true);
    SetCode(u"123456");
}

void TZXingQRCodeLi::SetCode(const std::u16string& code) {
    // A text that failed is encoded again, so that its error is raised again.
    if (code == m_code && m_errorText.empty()) {
        return;
    }
    m_code = code;
    m_errorText.clear();
    if (code.empty()) {
        Picture()->Clear();
    } else {
        auto encoded = EncodeQr(platform::Utf16ToUtf8(code));
        if (auto* bitmap = std::get_if<TBitmap>(&encoded)) {
            Picture()->Assign(std::move(*bitmap));
        } else {
            m_errorText = std::get<std::string>(encoded);
            Picture()->Clear();
        }
    }
    Invalidate();
    if (!m_errorText.empty()) {
        throw EQRCodeError(m_errorText);
    }
}

void TZXingQRCodeLi::Paint() {
    if (Symbol().Empty()) {
        Clipboard()->Clear();
        return;
    }
    Clipboard()->SetBitmap(StretchSharp(Symbol(), kClipboardSide));
}
