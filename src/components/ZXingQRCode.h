#pragma once

// TZXingQRCodeLi: an image control that shows the QR Code symbol of its text and, each time it
// paints, puts that symbol on the clipboard as a 120 x 120 bitmap. Document output relies on
// the clipboard: the picture travels from this control into the office document by a paste.
//
// The symbol carries the UTF-8 of the text in byte mode at the encoder's default error
// correction, one pixel per module and no quiet zone, dark modules black and light ones white.
// An empty text has no symbol; a paint then empties the clipboard, so that no earlier symbol
// is ever pasted for it.

#include "platform/Errors.h"
#include "toolkit/Graphics.h"
#include "toolkit/StdCtrls.h"

#include <string>

// How the text becomes the symbol's data. Auto: its UTF-8 bytes, read back by any reader.
enum TQRCodeEncoding { qrAuto };

// The encoder refused a text (too long for a QR Code symbol); the message is the encoder's.
class EQRCodeError : public Exception {
public:
    using Exception::Exception;
};

class TZXingQRCodeLi : public TImage {
public:
    // The side of the square bitmap a paint puts on the clipboard.
    static constexpr int kClipboardSide = 120;

    explicit TZXingQRCodeLi(TComponent* owner);

    const std::u16string& Code() const { return m_code; }
    // Re-encodes the symbol; asks for a repaint when the text changed. A text the encoder
    // refuses leaves no symbol (a paint empties the clipboard) and raises EQRCodeError; setting
    // it again tries again.
    void SetCode(const std::u16string& code);

    TQRCodeEncoding Encoding() const { return m_encoding; }
    void SetEncoding(TQRCodeEncoding encoding) { m_encoding = encoding; }
    // The encoder's message for the current text, or empty when it has a symbol (or is empty).
    const std::string& ErrorText() const { return m_errorText; }

    // The symbol at one pixel per module, empty without one.
    const TBitmap& Symbol() const { return *Picture()->Bitmap(); }

protected:
    // Renders the symbol stretched to the clipboard's square and puts it there.
    void Paint() override;

private:
    std::u16string m_code;
    TQRCodeEncoding m_encoding = qrAuto;
    std::string m_errorText;
};
