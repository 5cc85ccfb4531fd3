#include "components/HttpGetUrl.h"

#include "platform/HttpText.h"
#include "platform/IntegerText.h"

#include <cstdint>

void ParseUrl(std::string_view url, std::string& host, std::string& path, std::string& port) {
    constexpr std::string_view kScheme = "http://";
    if (url.size() >= kScheme.size() &&
        platform::http::EqualsNoCase(url.substr(0, kScheme.size()), kScheme))
        url.remove_prefix(kScheme.size());
    const std::size_t pathStart = url.find_first_of("/?");
    host = std::string(url.substr(0, pathStart));
    path = pathStart == std::string_view::npos ? "/" : std::string(url.substr(pathStart));
    if (path.front() == '?')
        path = "/" + path;
    if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
        port = host.substr(colon + 1);
        host.resize(colon);
    }
}

namespace components {
namespace {

// An address that names its scheme: letters, then "://" before any "/".
bool NamesOtherScheme(std::string_view url) {
    const std::size_t mark = url.find("://");
    if (mark == std::string_view::npos || mark == 0 || url.find('/') < mark)
        return false;
    return !platform::http::EqualsNoCase(url.substr(0, mark), "http");
}

std::string PercentEncodeTarget(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

} // namespace

platform::HttpAddress DownloadAddress(std::string_view url) {
    if (NamesOtherScheme(url))
        throw platform::EHttpError("Only http addresses can be downloaded: " + std::string(url));
    std::string host;
    std::string path;
    std::string port = "80";
    ParseUrl(url, host, path, port);
    if (host.empty())
        throw platform::EHttpError("The address names no host: " + std::string(url));
    const int number = StrToIntDef(port, 80);
    if (number < 1 || number > 65535)
        throw platform::EHttpError("Invalid port in address: " + std::string(url));
    return {host, static_cast<std::uint16_t>(number), PercentEncodeTarget(path)};
}

platform::HttpAddress RedirectAddress(const platform::HttpAddress& from,
                                      std::string_view location) {
    location = platform::http::TrimBlanks(location.substr(0, location.find('#')));
    if (location.empty())
        throw platform::EHttpError("A redirect that names no address");
    if (location.substr(0, 2) == "//")
        return DownloadAddress("http:" + std::string(location));
    if (location.find("://") != std::string_view::npos && NamesOtherScheme(location))
        throw platform::EHttpError("Redirected to an address that is not http: " +
                                   std::string(location));
    constexpr std::string_view kScheme = "http://";
    if (location.size() >= kScheme.size() &&
        platform::http::EqualsNoCase(location.substr(0, kScheme.size()), kScheme))
        return DownloadAddress(location);
    platform::HttpAddress to = from;
    if (location.front() == '/') {
        to.target = PercentEncodeTarget(location);
    } else {
        // Beside the request's path: its folder, without its query.
        const std::string_view path =
            std::string_view(from.target).substr(0, from.target.find('?'));
        to.target =
            std::string(path.substr(0, path.rfind('/') + 1)) + PercentEncodeTarget(location);
    }
    return to;
}

} // namespace components
