#include "toolkit/Clipboard.h"

#include "platform/Errors.h"
#include "toolkit/Application.h"

namespace toolkit {

void MemoryClipboard::SetText(const std::string& text) {
    m_bitmap.reset();
    m_text = text;
}

void MemoryClipboard::SetBitmap(const TBitmap& bitmap) {
    m_text.reset();
    m_bitmap = bitmap;
}

void MemoryClipboard::Clear() {
    m_text.reset();
    m_bitmap.reset();
}

} // namespace toolkit

std::string TClipboard::AsText() const {
    return Application->ClipboardStore().Text().value_or(std::string());
}

void TClipboard::SetAsText(const std::string& text) {
    Application->ClipboardStore().SetText(text);
}

bool TClipboard::HasText() const {
    return Application->ClipboardStore().Text().has_value();
}

bool TClipboard::HasBitmap() const {
    return Application->ClipboardStore().Bitmap().has_value();
}

TBitmap TClipboard::GetBitmap() const {
    auto bitmap = Application->ClipboardStore().Bitmap();
    if (!bitmap) {
        throw Exception("Clipboard does not contain a bitmap");
    }
    return *std::move(bitmap);
}

void TClipboard::SetBitmap(const TBitmap& bitmap) {
    Application->ClipboardStore().SetBitmap(bitmap);
}

void TClipboard::Clear() {
    Application->ClipboardStore().Clear();
}

TClipboard* Clipboard() {
    return Application->Clipboard();
}
