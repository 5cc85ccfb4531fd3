#pragma once

// Office documents hold UTF-8; the program's texts are its 8-bit code page.

#include <string>

namespace office {

// Program text to the document's UTF-8 and back; ASCII passes unchanged. A document's text
// with a character the program's code page lacks raises platform::ETextNotHeld.
std::string ToDocumentText(const std::string& text);
std::string FromDocumentText(const std::string& text);

} // namespace office
