#pragma once

// Reads QR Code symbols back with a reader of its own (zbar), independent of the encoder the
// program uses, so a test sees what a phone would read.

#include "toolkit/Graphics.h"

#include <optional>
#include <string>

namespace kit {

// The data (UTF-8 as the reader gives it) of the one QR Code symbol the picture shows, or
// nothing when it shows none or more than one. A white margin is added around the picture:
// the program's symbols have no quiet zone of their own.
std::optional<std::string> ReadQrCode(const TBitmap& picture);

} // namespace kit
