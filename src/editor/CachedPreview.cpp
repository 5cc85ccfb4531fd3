#include "editor/CachedPreview.h"

#include "components/HttpGetFiles.h"
#include "platform/FileOps.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace editor {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The asking holds the window: a server that has not answered in this time, in all, is taken
// as offline.
constexpr std::chrono::milliseconds kMostAsking = 3s;

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") as seconds since 1970; nothing for any other
// form.
std::optional<std::time_t> ParseHttpDate(const std::string& text) {
    static constexpr std::array<std::string_view, 12> kMonths{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char month[4] = {};
    std::tm parts{};
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%*3s, %2d %3s %4d %2d:%2d:%2d GMT%n", &parts.tm_mday, month,
                    &parts.tm_year, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
        static_cast<std::size_t>(consumed) != text.size()) {
        return std::nullopt;
    }
    const auto found = std::find(kMonths.begin(), kMonths.end(), std::string_view(month));
    if (found == kMonths.end()) {
        return std::nullopt;
    }
    parts.tm_mon = static_cast<int>(found - kMonths.begin());
    parts.tm_year -= 1900;
    return ::timegm(&parts);
}

fs::file_time_type FileTimeOf(std::time_t seconds) {
    return fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(seconds));
}

} // namespace

CachedCopy CompareWithServer(const std::string& url, const std::string& cachedFile) {
    const std::optional<fs::path> cached = platform::NativePath(cachedFile);
    std::error_code error;
    const std::uintmax_t size = cached ? fs::file_size(*cached, error) : 0;
    const fs::file_time_type written =
        cached && !error ? fs::last_write_time(*cached, error) : fs::file_time_type{};
    if (!cached || error) {
        return CachedCopy::Changed;
    }
    std::optional<platform::HttpReply> reply;
    try {
        const platform::HttpAddress address = platform::ParseHttpAddress(url);
        platform::HttpRequest request;
        request.method = "HEAD";
        request.headers = {{"Host", address.HostHeader()}, {"Accept", "*/*"}};
        request.timeouts.whole = kMostAsking;
        reply.emplace(platform::HttpSend(address, request));
    } catch (const std::exception&) {
        return CachedCopy::Unknown;
    }
    const int status = reply->Status();
    if (status == 404 || status == 410) {
        return CachedCopy::Changed;
    }
    if (status != 200) {
        return CachedCopy::Unknown;
    }
    const std::optional<std::string> lastModified = reply->Header("Last-Modified");
    if (!reply->ContentLength() && !lastModified) {
        return CachedCopy::Changed; // nothing to compare: the file itself must come again
    }
    if (reply->ContentLength() && *reply->ContentLength() != size) {
        return CachedCopy::Changed;
    }
    if (lastModified) {
        const std::optional<std::time_t> date = ParseHttpDate(*lastModified);
        if (!date || FileTimeOf(*date) != written) {
            return CachedCopy::Changed;
        }
    }
    return CachedCopy::Same;
}

void KeepServerDate(const std::string& cachedFile) {
    std::optional<std::time_t> date;
    try {
        date = ParseHttpDate(components::ReadResumePoint(cachedFile).lastModified);
    } catch (const std::exception&) {
        // No date: the next showing fetches the file again.
    }
    const std::optional<fs::path> cached = platform::NativePath(cachedFile);
    if (date && cached) {
        std::error_code error;
        fs::last_write_time(*cached, FileTimeOf(*date), error);
    }
    platform::RemoveFile(components::SideFileName(cachedFile));
}

} // namespace editor
