#pragma once

// The clipboard: text (program text) and bitmaps. The store behind it is the Application's
// clipboard backend: in memory headless, the desktop's clipboard through the Qt layer.

#include "toolkit/Graphics.h"

#include <optional>
#include <string>

namespace toolkit {

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::optional<std::string> Text() const = 0;
    virtual void SetBitmap(const TBitmap& bitmap) = 0;
    virtual std::optional<TBitmap> Bitmap() const = 0;
    virtual void Clear() = 0;
};

class MemoryClipboard : public ClipboardBackend {
public:
    void SetText(const std::string& text) override;
    std::optional<std::string> Text() const override { return m_text; }
    void SetBitmap(const TBitmap& bitmap) override;
    std::optional<TBitmap> Bitmap() const override { return m_bitmap; }
    void Clear() override;

private:
    std::optional<std::string> m_text;
    std::optional<TBitmap> m_bitmap;
};

} // namespace toolkit

class TClipboard {
public:
    // Empty when the clipboard holds no text.
    std::string AsText() const;
    void SetAsText(const std::string& text);
    bool HasText() const;
    bool HasBitmap() const;
    // Throws Exception "Clipboard does not contain a bitmap" when there is none.
    TBitmap GetBitmap() const;
    void SetBitmap(const TBitmap& bitmap);
    void Clear();
};

// The current application's clipboard.
TClipboard* Clipboard();
