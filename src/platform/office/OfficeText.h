#pragma once

// Office documents hold UTF-8; the program's texts are its 8-bit code page.

#include <string>

namespace office {

// Program text to the document's UTF-8 and back; ASCII passes unchanged.
std::string ToDocumentText(const std::string& text);
std::string FromDocumentText(const std::string& text);

} // namespace office
