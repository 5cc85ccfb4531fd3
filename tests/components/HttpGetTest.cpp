#include "DownloadFixture.h"
#include "kit/CaptureServer.h"

#include <gtest/gtest.h>

namespace {

using downloadtest::Outcome;
using kit::CaptureServer;
using kit::ReadFileBytes;
using kit::WriteFileBytes;
using Kind = Outcome::Kind;

const std::string kStamp = "Wed, 21 Oct 2026 07:28:00 GMT";
const std::string kOtherStamp = "Thu, 22 Oct 2026 08:00:00 GMT";

std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return body;
}

std::string Whole(const std::string& body, const std::string& stamp = kStamp) {
    return CaptureServer::Reply("HTTP/1.1 200 OK", body, "Last-Modified: " + stamp + "\r\n");
}

std::string Part(const std::string& body, std::size_t from, const std::string& stamp = kStamp) {
    return CaptureServer::Reply("HTTP/1.1 206 Partial Content", body.substr(from),
                                "Last-Modified: " + stamp + "\r\nContent-Range: bytes " +
                                    std::to_string(from) + "-" + std::to_string(body.size() - 1) +
                                    "/" + std::to_string(body.size()) + "\r\n");
}

std::string Head(const std::string& request) {
    return kit::SplitRequest(request).head;
}

class HttpGetTest : public downloadtest::DownloadTest {
protected:
    // A broken earlier download: the first `size` bytes and the side file.
    void LeaveBrokenDownload(const std::string& body, std::size_t size,
                             const std::string& stamp = kStamp) {
        WriteFileBytes(Target(), body.substr(0, size));
        WriteFileBytes(SideFile(), stamp + "\r\n");
    }
};

TEST_F(HttpGetTest, AFreshDownloadWritesTheFileAndItsSideFileAndReportsOnTheWindowThread) {
    const std::string body = Body(200000);
    CaptureServer server(Whole(body));
    const Outcome& end = GetFileToEnd(server.Url("/db/T_database/1_x_41.jpg"));

    ASSERT_EQ(end.kind, Kind::File);
    EXPECT_EQ(end.fileName, Target().string());
    EXPECT_EQ(end.fileSize, 200000);
    EXPECT_EQ(end.tag, 41);
    EXPECT_EQ(end.sender, m_get.get());
    EXPECT_FALSE(end.offWindowThread);
    EXPECT_TRUE(m_get->Result());
    EXPECT_EQ(ReadFileBytes(Target()), body);
    EXPECT_EQ(ReadFileBytes(SideFile()), kStamp + "\r\n");
    ASSERT_FALSE(end.progress.empty());
    EXPECT_EQ(end.progress.back().readed, 200000);
    EXPECT_EQ(end.progress.front().total, 200000);

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "GET /db/T_database/1_x_41.jpg HTTP/1.1\r\nHost: 127.0.0.1:" +
                               std::to_string(server.Port()) +
                               "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.01; Windows NT "
                               "5.0)\r\nAccept: */*\r\nCache-Control: no-cache\r\n"
                               "Connection: close\r\n\r\n");
}

TEST_F(HttpGetTest, AFailedReplyLeavesTargetAndSideFileUntouched) {
    const std::string body = Body(100);
    const struct {
        const char* name;
        std::string answer;
    } cases[] = {
        {"error page", CaptureServer::Reply("HTTP/1.1 404 Not Found", "<html>gone</html>",
                                            "Last-Modified: " + kOtherStamp + "\r\n")},
        {"redirect", CaptureServer::Reply("HTTP/1.1 302 Found", "", "Location: /x\r\n")},
        {"no Last-Modified", CaptureServer::Reply("HTTP/1.1 200 OK", body)},
        {"neither length nor chunks",
         "HTTP/1.0 200 OK\r\nLast-Modified: " + kOtherStamp + "\r\n\r\n" + body},
        {"nothing at all", ""},
        // A value the side file cannot hold on its line, nor a request send back.
        {"Last-Modified holding a CR", Whole(body, "Thu, 22 Oct 2026\rX-Injected: 1 08:00:00 GMT")},
        {"Last-Modified holding a LF", Whole(body, "Thu, 22 Oct 2026\nX-Injected: 1 08:00:00 GMT")},
        {"Last-Modified holding a NUL", Whole(body, std::string("Thu, 22 Oct\0 2026", 18))},
        {"two lengths that differ",
         CaptureServer::Reply("HTTP/1.1 200 OK", body,
                              "Last-Modified: " + kOtherStamp + "\r\nContent-Length: 30\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveBrokenDownload(Body(100), 30);
        CaptureServer server(c.answer);
        m_outcome = {};
        EXPECT_EQ(GetFileToEnd(server.Url("/a.bin")).kind, Kind::Error);
        EXPECT_FALSE(m_get->Result());
        EXPECT_EQ(ReadFileBytes(Target()), Body(100).substr(0, 30));
        EXPECT_EQ(ReadFileBytes(SideFile()), kStamp + "\r\n");
    }
}

TEST_F(HttpGetTest, AChunkedReplyIsAWholeFile) {
    CaptureServer server("HTTP/1.1 200 OK\r\nLast-Modified: " + kStamp +
                         "\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n"
                         "0\r\n\r\n");
    const Outcome& end = GetFileToEnd(server.Url("/a.bin"));
    ASSERT_EQ(end.kind, Kind::File);
    EXPECT_EQ(end.fileSize, 11);
    EXPECT_EQ(ReadFileBytes(Target()), "hello world");
}

TEST_F(HttpGetTest, ACutConnectionFailsAndKeepsWhatArrivedForTheNextTry) {
    const std::string body = Body(100);
    CaptureServer server("HTTP/1.1 200 OK\r\nLast-Modified: " + kStamp +
                         "\r\nContent-Length: 100\r\n\r\n" + body.substr(0, 60));
    EXPECT_EQ(GetFileToEnd(server.Url("/a.bin")).kind, Kind::Error);
    EXPECT_EQ(ReadFileBytes(Target()), body.substr(0, 60));
    EXPECT_EQ(ReadFileBytes(SideFile()), kStamp + "\r\n");
}

// A server that answers a plain request with the whole file and a range request with `ranged`.
CaptureServer::Script ResumingServer(const std::string& body, std::string ranged) {
    return [body, ranged](const std::string& request) {
        return kit::HeaderValue(Head(request), "RANGE").empty() ? Whole(body) : ranged;
    };
}

TEST_F(HttpGetTest, AnUnchangedFileResumesWithARangeRequestValidByItsDate) {
    const std::string body = Body(100000);
    LeaveBrokenDownload(body, 40000);
    CaptureServer server(ResumingServer(body, Part(body, 40000)));
    const Outcome& end = GetFileToEnd(server.Url("/a.bin"));

    ASSERT_EQ(end.kind, Kind::File);
    EXPECT_EQ(end.fileSize, 100000);
    EXPECT_EQ(ReadFileBytes(Target()), body);
    ASSERT_FALSE(end.progress.empty());
    EXPECT_GT(end.progress.front().readed, 40000) << "progress counts the bytes on disk";
    EXPECT_EQ(end.progress.back().readed, 100000);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("HEAD /a.bin HTTP/1.1\r\n", 0), 0u) << "date and length first";
    EXPECT_EQ(requests[1].rfind("GET /a.bin HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(kit::HeaderValue(Head(requests[1]), "RANGE"), "bytes=40000-100000");
    EXPECT_EQ(kit::HeaderValue(Head(requests[1]), "If-Range"), kStamp);
    const std::string head = Head(requests[1]);
    EXPECT_EQ(head.find("Accept:"), head.rfind("Accept:")) << "one Accept header";
}

TEST_F(HttpGetTest, WhatTheServerAnswersToTheRangeDecidesHowTheFileIsWritten) {
    const std::string body = Body(1000);
    const std::string changed = Body(1200).substr(200);
    const std::string notSatisfiable =
        CaptureServer::Reply("HTTP/1.1 416 Range Not Satisfiable", "no such range");
    const struct {
        const char* name;
        std::string answer; // to the range request
        Kind kind;
        std::string file; // the target afterwards
        std::size_t requests;
    } cases[] = {
        {"range ignored: written anew", Whole(changed), Kind::File, changed, 2},
        {"range not satisfiable: started again", notSatisfiable, Kind::File, body, 3},
        {"range from elsewhere: refused", Part(body, 300), Kind::Error, body.substr(0, 400), 2},
        {"range of a file of another length: refused",
         CaptureServer::Reply("HTTP/1.1 206 Partial Content", Body(1200).substr(400, 600),
                              "Last-Modified: " + kStamp +
                                  "\r\nContent-Range: bytes 400-999/1200\r\n"),
         Kind::Error, body.substr(0, 400), 2},
        // If-Range ignored: the tail of the file as it is now does not continue the stored
        // part, so the whole file comes anew.
        {"range of another version: started again", Part(changed, 400, kOtherStamp), Kind::File,
         body, 3},
        {"server error: refused",
         CaptureServer::Reply("HTTP/1.1 500 Internal Server Error", "oops"), Kind::Error,
         body.substr(0, 400), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveBrokenDownload(body, 400);
        CaptureServer server(ResumingServer(body, c.answer));
        m_outcome = {};
        EXPECT_EQ(GetFileToEnd(server.Url("/a.bin")).kind, c.kind);
        EXPECT_EQ(ReadFileBytes(Target()), c.file);
        EXPECT_EQ(server.Requests().size(), c.requests);
    }
}

TEST_F(HttpGetTest, AServerThatRefusesHeadIsAskedWithThePlainRequest) {
    const std::string body = Body(1000);
    for (const char* refusal :
         {"HTTP/1.1 405 Method Not Allowed", "HTTP/1.1 501 Not Implemented"}) {
        SCOPED_TRACE(refusal);
        LeaveBrokenDownload(body, 400);
        CaptureServer server([&](const std::string& request) {
            if (request.rfind("HEAD ", 0) == 0)
                return CaptureServer::Reply(refusal, "");
            return kit::HeaderValue(Head(request), "RANGE").empty() ? Whole(body) : Part(body, 400);
        });
        m_outcome = {};
        const Outcome& end = GetFileToEnd(server.Url("/a.bin"));
        ASSERT_EQ(end.kind, Kind::File);
        EXPECT_EQ(ReadFileBytes(Target()), body);
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[1].rfind("GET /a.bin ", 0), 0u) << "the plain request tells instead";
        EXPECT_EQ(kit::HeaderValue(Head(requests[2]), "RANGE"), "bytes=400-1000");
    }
}

TEST_F(HttpGetTest, RedirectsToHttpAddressesAreFollowedUpToFive) {
    const std::string body = Body(300);
    CaptureServer elsewhere(Whole(body));
    // "/hop<n>" sends on to "/hop<n-1>", "/hop0" to the other server; "/loop" to itself.
    CaptureServer server([&](const std::string& request) {
        const std::string line = request.substr(0, request.find("\r\n"));
        std::string location;
        if (line.rfind("GET /hop0 ", 0) == 0)
            location = elsewhere.Url("/file.bin");
        else if (line.rfind("GET /hop", 0) == 0)
            location = "/hop" + std::to_string(std::stoi(line.substr(8)) - 1);
        else if (line.rfind("GET /dir/relative ", 0) == 0)
            location = "hop0";
        else if (line.rfind("GET /dir/hop0 ", 0) == 0)
            location = elsewhere.Url("/file.bin");
        else if (line.rfind("GET /secure ", 0) == 0)
            location = "https://127.0.0.1/file.bin";
        const std::string status = line.find("/hop3") != std::string::npos ? "307" : "302";
        return CaptureServer::Reply("HTTP/1.1 " + status + " Moved", "moved",
                                    "Location: " + location + "\r\n");
    });
    const struct {
        const char* path;
        Kind kind;
    } cases[] = {
        {"/hop4", Kind::File}, // five redirects
        {"/dir/relative", Kind::File},
        {"/hop5", Kind::Error}, // six
        {"/secure", Kind::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::remove(Target());
        m_outcome = {};
        EXPECT_EQ(GetFileToEnd(server.Url(c.path)).kind, c.kind);
        EXPECT_EQ(std::filesystem::exists(Target()), c.kind == Kind::File);
        if (c.kind == Kind::File) {
            EXPECT_EQ(ReadFileBytes(Target()), body);
        }
    }
}

TEST_F(HttpGetTest, NoRangeRequestWhenTheStoredPartIsNotShorter) {
    const std::string body = Body(1000);
    for (const std::size_t stored : {std::size_t{1000}, std::size_t{1500}}) {
        SCOPED_TRACE(stored);
        LeaveBrokenDownload(Body(stored), stored);
        CaptureServer server(ResumingServer(body, "range requested"));
        m_outcome = {};
        const Outcome& end = GetFileToEnd(server.Url("/a.bin"));
        ASSERT_EQ(end.kind, Kind::File);
        EXPECT_EQ(end.fileSize, 1000);
        EXPECT_EQ(ReadFileBytes(Target()), body) << "complete stays, longer is written anew";
        EXPECT_EQ(server.Requests().size(), stored == 1000 ? 1u : 2u) << "no range request";
    }
}

TEST_F(HttpGetTest, AChangedFileIsWrittenAnew) {
    const std::string body = Body(5000);
    LeaveBrokenDownload(Body(3000), 3000, kOtherStamp);
    CaptureServer server(ResumingServer(body, "range requested"));
    const Outcome& end = GetFileToEnd(server.Url("/a.bin"));
    ASSERT_EQ(end.kind, Kind::File);
    EXPECT_EQ(ReadFileBytes(Target()), body);
    EXPECT_EQ(ReadFileBytes(SideFile()), kStamp + "\r\n");
    EXPECT_EQ(server.Requests().size(), 2u) << "no range request";
}

TEST_F(HttpGetTest, AbortAndTimeOutEndAStalledTransferInOnError) {
    CaptureServer stalled("HTTP/1.1 200 OK\r\nLast-Modified: " + kStamp +
                          "\r\nContent-Length: 100000\r\n\r\n" + Body(1000));
    stalled.KeepConnectionsOpen();
    THTTPGet& get = Make(stalled.Url("/a.bin"));
    get.OnProgress = [&](TObject*, std::int64_t, std::int64_t readed, int) {
        EXPECT_EQ(readed, 1000);
        get.Abort();
    };
    get.GetFile();
    EXPECT_EQ(RunToEnd().kind, Kind::Error);
    EXPECT_EQ(ReadFileBytes(Target()), Body(1000)) << "the part stays for a resume";
    EXPECT_EQ(ReadFileBytes(SideFile()), kStamp + "\r\n");

    kit::HttpTimeoutsGuard shortWaits(
        {std::chrono::milliseconds(200), std::chrono::milliseconds(200)});
    m_outcome = {};
    EXPECT_EQ(GetFileToEnd(stalled.Url("/a.bin")).kind, Kind::Error);
}

TEST_F(HttpGetTest, AFileOverTheSizeLimitFailsAndLeavesNothingItWrote) {
    constexpr std::uint64_t kLimit = 1 << 20;
    const std::string limit(kLimit, 'l');
    const struct {
        const char* name;
        CaptureServer::Streamer server;
        bool broken; // an earlier download left part of the file
        Kind kind;
    } cases[] = {
        {"announced over", kit::Answer(Whole(limit + "x")), false, Kind::Error},
        {"never ending",
         kit::EndlessReply("HTTP/1.1 200 OK\r\nLast-Modified: " + kStamp +
                           "\r\nTransfer-Encoding: chunked\r\n\r\n"),
         false, Kind::Error},
        {"announced over to a resume", kit::Answer(Whole(limit + "x")), true, Kind::Error},
        {"exactly the limit", kit::Answer(Whole(limit)), false, Kind::File},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Target());
        std::filesystem::remove(SideFile());
        if (c.broken)
            LeaveBrokenDownload(Body(100), 40);
        CaptureServer server(c.server);
        m_outcome = {};
        Make(server.Url("/a.bin")).MaxSize = kLimit;
        m_get->GetFile();
        EXPECT_EQ(RunToEnd().kind, c.kind);
        EXPECT_EQ(std::filesystem::exists(Target()), c.kind == Kind::File);
        EXPECT_EQ(std::filesystem::exists(SideFile()), c.kind == Kind::File);
    }

    // A text is held in memory: the same limit holds.
    CaptureServer text(CaptureServer::Reply("HTTP/1.1 200 OK", limit + "x"));
    m_outcome = {};
    Make(text.Url("/q.php")).MaxSize = kLimit;
    m_get->GetString();
    EXPECT_EQ(RunToEnd().kind, Kind::Error);
}

TEST_F(HttpGetTest, ATrickleFailsAsABrokenConnectionInTheHeaderAndInTheBody) {
    // At least 1024 bytes in every 300 ms.
    kit::HttpTimeoutsGuard slowWatch(
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(300), 1024});
    const std::string answer = Whole(Body(150));
    for (const std::size_t atOnce : {std::size_t{0}, answer.size() - 100}) {
        SCOPED_TRACE(atOnce);
        CaptureServer trickling(kit::Trickle(answer, atOnce, 1, std::chrono::milliseconds(20)));
        const auto start = std::chrono::steady_clock::now();
        m_outcome = {};
        EXPECT_EQ(GetFileToEnd(trickling.Url("/a.bin")).kind, Kind::Error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    }
}

TEST_F(HttpGetTest, StoppingTheWorkersEndsEveryTransferAtOnce) {
    kit::HttpTimeoutsGuard patient({std::chrono::seconds(30), std::chrono::seconds(30), 1});
    CaptureServer stalled("HTTP/1.1 200 OK\r\nLast-Modified: " + kStamp +
                          "\r\nContent-Length: 100000\r\n\r\n" + Body(1000));
    stalled.KeepConnectionsOpen();
    Make(stalled.Url("/a.bin")).GetFile();
    // Blocked in its read, and then waiting for its progress report to run.
    Application->RunUntil([&] { return !m_outcome.progress.empty(); });
    const auto start = std::chrono::steady_clock::now();
    components::StopDownloadWorkers();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(components::WaitForDownloadWorkers(std::chrono::milliseconds(0)));
    EXPECT_EQ(RunToEnd().kind, Kind::Error);
}

TEST_F(HttpGetTest, DestroyingTheComponentDuringATransferEndsItSilently) {
    CaptureServer stalled("HTTP/1.1 200 OK\r\nLast-Modified: " + kStamp +
                          "\r\nContent-Length: 100000\r\n\r\n" + Body(1000));
    stalled.KeepConnectionsOpen();
    Make(stalled.Url("/a.bin")).GetFile();
    // Waits for the transfer to block in its read, then frees the component under it.
    Application->RunUntil([&] { return !m_outcome.progress.empty(); });
    m_get.reset();
    ASSERT_TRUE(components::WaitForDownloadWorkers(std::chrono::seconds(5)));
    Application->ProcessMessages();
    EXPECT_EQ(m_outcome.kind, Kind::None) << "no event reaches a freed component";
}

TEST_F(HttpGetTest, AWorkerOutlivingItsApplicationPostsNothing) {
    kit::HttpTimeoutsGuard shortWaits(
        {std::chrono::milliseconds(200), std::chrono::milliseconds(200)});
    CaptureServer stalled("HTTP/1.1 200 OK\r\nLast-Modified: " + kStamp +
                          "\r\nContent-Length: 100000\r\n\r\n" + Body(1000));
    stalled.KeepConnectionsOpen();
    // A component nobody frees, as a window makes one per download.
    auto* get = new THTTPGet(nullptr);
    {
        toolkit::ApplicationScope shortLived;
        get->URL = stalled.Url("/a.bin");
        get->FileName = Target().string();
        get->OnProgress = [](TObject*, std::int64_t, std::int64_t, int) {};
        get->GetFile();
    }
    // The worker reports and ends after its application went.
    EXPECT_TRUE(components::WaitForDownloadWorkers(std::chrono::seconds(5)));
    delete get;
}

TEST_F(HttpGetTest, OneTransferAtATimeAndAHandlerMayFreeItsComponent) {
    CaptureServer server(Whole(Body(10)));
    THTTPGet& get = Make(server.Url("/a.bin"));
    get.OnDoneFile = [this](TObject*, const std::string&, std::int64_t size, int) {
        m_outcome.kind = Kind::File;
        m_outcome.fileSize = size;
        m_get.reset();
    };
    get.GetFile();
    get.GetFile();
    EXPECT_TRUE(get.Busy());
    EXPECT_EQ(RunToEnd().fileSize, 10);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpGetTest, WaitThreadReturnsAfterTheEndEvent) {
    CaptureServer server(Whole(Body(10)));
    THTTPGet& get = Make(server.Url("/a.bin"));
    get.WaitThread = true;
    get.GetFile();
    EXPECT_EQ(m_outcome.kind, Kind::File);
    EXPECT_FALSE(get.Busy());
}

TEST_F(HttpGetTest, AFailingProgressHandlerOrAnotherSchemeEndsInOnError) {
    CaptureServer server(Whole(Body(10)));
    THTTPGet& get = Make(server.Url("/a.bin"));
    get.OnProgress = [](TObject*, std::int64_t, std::int64_t, int) {
        throw std::runtime_error("handler failed");
    };
    get.GetFile();
    EXPECT_EQ(RunToEnd().kind, Kind::Error);

    m_outcome = {};
    EXPECT_EQ(GetFileToEnd("https://127.0.0.1:" + std::to_string(server.Port()) + "/a.bin").kind,
              Kind::Error);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpGetTest, GetStringPostsTheQueryAndHandsBackTheBody) {
    CaptureServer server(CaptureServer::Reply("HTTP/1.1 200 OK", "answer text"));
    THTTPGet& get = Make(server.Url("/q.php"));
    get.PostQuery = "a=1&b=2";
    get.Referer = "http://127.0.0.1/form";
    get.UserName = "Aladdin";
    get.Password = "open sesame";
    get.UseCache = true;
    get.GetString();
    const Outcome& end = RunToEnd();
    ASSERT_EQ(end.kind, Kind::String);
    EXPECT_EQ(end.text, "answer text");
    EXPECT_EQ(end.tag, 41);
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_EQ(server.Requests().at(0),
              "POST /q.php HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                  "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)\r\n"
                  "Accept: */*\r\nReferer: http://127.0.0.1/form\r\n"
                  "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n"
                  "Connection: close\r\n\r\na=1&b=2");

    CaptureServer empty(CaptureServer::Reply("HTTP/1.1 200 OK", ""));
    m_outcome = {};
    Make(empty.Url("/q.php")).GetString();
    EXPECT_EQ(RunToEnd().kind, Kind::Error) << "a text download needs a byte";
}

} // namespace
