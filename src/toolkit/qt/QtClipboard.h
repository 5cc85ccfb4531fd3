#pragma once

// The desktop's clipboard behind the toolkit's TClipboard.

#include "toolkit/Clipboard.h"

namespace toolkit::qt {

class QtClipboard final : public ClipboardBackend {
public:
    void SetText(const std::string& text) override;
    std::optional<std::string> Text() const override;
    void SetBitmap(const TBitmap& bitmap) override;
    std::optional<TBitmap> Bitmap() const override;
    void Clear() override;
};

} // namespace toolkit::qt
