#include "platform/HttpForm.h"

namespace platform {
namespace {

bool PassesUnencoded(unsigned char byte) {
    constexpr std::string_view kAlwaysEncoded = "*#%<> []";
    // DEL (0x7F) is a control character and goes escaped; 0x80 passes, as the bridge expects.
    return byte >= 0x21 && byte <= 0x80 && byte != 0x7F &&
           kAlwaysEncoded.find(static_cast<char>(byte)) == std::string_view::npos;
}

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

std::string PercentEncodeFormValue(std::string_view value) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (PassesUnencoded(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string EncodeFormBody(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += "\r\n";
        const std::string& line = lines[i];
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            joined += line;
        } else {
            joined.append(line, 0, equals + 1);
            joined += PercentEncodeFormValue(std::string_view(line).substr(equals + 1));
        }
    }

    std::size_t first = 0;
    std::size_t last = joined.size();
    while (first < last && IsBlankOrControl(joined[first]))
        ++first;
    while (last > first && IsBlankOrControl(joined[last - 1]))
        --last;
    std::string trimmed = joined.substr(first, last - first);
    if (lines.size() < 2)
        return trimmed;

    std::string body;
    body.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (trimmed.compare(i, 2, "\r\n") == 0) {
            body += '&';
            ++i;
        } else {
            body += trimmed[i];
        }
    }
    return body;
}

} // namespace platform
