// The background downloader on 100 MB from lighttpd on 127.0.0.1 (scripts/services-start.sh;
// source its env file first), against a bare loop over the HTTP client writing 64 KiB pieces
// to a file, measured in the same run. Targets: within 1.5x without a progress handler, within
// 3x with one that sets a caption, the window thread never stalled over 50 ms meanwhile; a
// resume after an abort at 50 % makes the server send at most 50 MB + 1 MB.

#include "components/HttpGet.h"
#include "components/HttpGetThread.h"
#include "platform/HttpClient.h"
#include "platform/IntegerText.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileSize = 100u << 20;
constexpr int kRounds = 3;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The bytes lighttpd has written so far (sendfile included).
std::uint64_t ServerBytesWritten(const std::string& pid) {
    std::ifstream io("/proc/" + pid + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}

// The yardstick: the client alone, 64 KiB pieces into a file.
void BareLoop(const std::string& url, const fs::path& target) {
    const platform::HttpAddress address = platform::ParseHttpAddress(url);
    platform::HttpRequest request;
    request.version = "HTTP/1.1";
    request.headers = {{"Host", address.HostHeader()}, {"Connection", "close"}};
    platform::HttpReply reply = platform::HttpSend(address, request);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    std::vector<char> piece(64 * 1024);
    while (std::size_t n = reply.Read(piece.data(), piece.size()))
        out.write(piece.data(), static_cast<std::streamsize>(n));
    out.close();
    if (!out || fs::file_size(target) != kFileSize)
        throw std::runtime_error("the bare loop did not get the whole file");
}

// The downloader, with the window loop running; the longest gap between ticks of a 5 ms timer
// beyond its interval is the window thread's longest stall.
struct DownloadRun {
    double ms = 0;
    double longestStallMs = 0;
    bool ok = false;
};

DownloadRun Download(const std::string& url, const fs::path& target, bool withCaption,
                     std::int64_t abortAt = -1) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    TTimer ticker(nullptr);
    ticker.SetInterval(5);
    DownloadRun run;
    Clock::time_point lastTick = Clock::now();
    ticker.OnTimer = [&](TObject*) {
        const Clock::time_point now = Clock::now();
        run.longestStallMs = std::max(run.longestStallMs, MsSince(lastTick) - 5);
        lastTick = now;
    };

    THTTPGet get(nullptr);
    get.URL = url;
    get.FileName = target.string();
    bool done = false;
    get.OnDoneFile = [&](TObject*, const std::string&, std::int64_t, int) {
        run.ok = true;
        done = true;
    };
    get.OnError = [&](TObject*) { done = true; };
    if (withCaption || abortAt >= 0)
        get.OnProgress = [&](TObject*, std::int64_t total, std::int64_t readed, int) {
            if (withCaption)
                label->SetCaption(IntToStr(readed * 100 / std::max<std::int64_t>(total, 1)) + "%");
            if (abortAt >= 0 && readed >= abortAt)
                get.Abort();
        };
    const Clock::time_point start = Clock::now();
    lastTick = start;
    get.GetFile();
    Application->RunUntil([&] { return done; });
    run.ms = MsSince(start);
    return run;
}

} // namespace

int main() {
    const char* url = std::getenv("QV_DOWNLOAD_URL");
    const char* files = std::getenv("QV_DOWNLOAD_FILES");
    const char* pid = std::getenv("QV_DOWNLOAD_SERVER_PID");
    if (!url || !files || !pid) {
        std::fprintf(stderr, "Start the test services (scripts/services-start.sh <dir>) and "
                             "source <dir>/env first.\n");
        return 2;
    }
    toolkit::ApplicationScope application;
    const fs::path served = fs::path(files) / "bench-100mb.bin";
    {
        std::string bytes(kFileSize, '\0');
        unsigned seed = 1;
        for (char& c : bytes) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 16);
        }
        std::ofstream(served, std::ios::binary) << bytes;
        fs::last_write_time(served, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    const std::string fileUrl = std::string(url) + "/bench-100mb.bin";
    const fs::path target = fs::temp_directory_path() / "qv-bench-download.bin";
    const fs::path side = target.string() + ".utt";

    double bare = 0, plain = 0, caption = 0, stall = 0;
    for (int round = 0; round < kRounds; ++round) {
        Clock::time_point start = Clock::now();
        BareLoop(fileUrl, target);
        bare += MsSince(start);
        fs::remove(side);
        const DownloadRun a = Download(fileUrl, target, false);
        fs::remove(side);
        const DownloadRun b = Download(fileUrl, target, true);
        fs::remove(side);
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "a download failed\n");
            return 1;
        }
        plain += a.ms;
        caption += b.ms;
        stall = std::max({stall, a.longestStallMs, b.longestStallMs});
    }
    std::printf("100 MB, mean of %d rounds\n", kRounds);
    std::printf("  bare client loop (yardstick): %8.1f ms\n", bare / kRounds);
    std::printf("  THTTPGet, no progress:        %8.1f ms  ratio %.2f (target <= 1.5)\n",
                plain / kRounds, plain / bare);
    std::printf("  THTTPGet, caption progress:   %8.1f ms  ratio %.2f (target <= 3)\n",
                caption / kRounds, caption / bare);
    std::printf("  longest window-thread stall:  %8.1f ms (target <= 50)\n", stall);

    // Resume: abort at 50 %, then fetch the rest and count what the server sent for it.
    fs::remove(target);
    fs::remove(side);
    const DownloadRun aborted = Download(fileUrl, target, false, kFileSize / 2);
    const std::uintmax_t kept = fs::file_size(target);
    const std::uint64_t before = ServerBytesWritten(pid);
    const DownloadRun resumed = Download(fileUrl, target, false);
    const std::uint64_t sent = ServerBytesWritten(pid) - before;
    std::printf("resume after an abort at %.1f MB: %s, server sent %.2f MB (target <= %.2f MB)\n",
                static_cast<double>(kept) / (1 << 20), !aborted.ok && resumed.ok ? "ok" : "FAILED",
                static_cast<double>(sent) / (1 << 20),
                static_cast<double>(kFileSize - kept) / (1 << 20) + 1);
    fs::remove(target);
    fs::remove(side);
    fs::remove(served);
    return resumed.ok ? 0 : 1;
}
