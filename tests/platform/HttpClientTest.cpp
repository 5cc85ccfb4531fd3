#include "platform/HttpClient.h"

#include "kit/CaptureServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using kit::CaptureServer;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

platform::HttpReply Get(const std::string& url, platform::HttpRequest request = {}) {
    const platform::HttpAddress address = platform::ParseHttpAddress(url);
    request.headers.insert(request.headers.begin(), {"Host", address.HostHeader()});
    return platform::HttpSend(address, request);
}

// Reads the body in small pieces, so that chunk and buffer boundaries fall everywhere.
std::string ReadInPieces(platform::HttpReply& reply, std::size_t piece) {
    std::string body;
    std::vector<char> buffer(piece);
    while (std::size_t n = reply.Read(buffer.data(), buffer.size())) {
        EXPECT_LE(n, piece);
        body.append(buffer.data(), n);
    }
    return body;
}

TEST(HttpClient, GetWithExtraHeadersStreamsTheBodyAndShowsReplyHeaders) {
    const std::string body(100000, 'x');
    CaptureServer server(
        CaptureServer::Reply("HTTP/1.1 206 Partial Content", body,
                             "Last-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\nX-Empty:\r\n"));
    platform::HttpRequest request;
    request.version = "HTTP/1.1";
    request.headers = {{"Range", "bytes=10-"}};
    platform::HttpReply reply = Get(server.Url("/files/a.jpg"), request);

    EXPECT_EQ(reply.Status(), 206);
    EXPECT_EQ(reply.Header("last-modified"), "Wed, 21 Oct 2026 07:28:00 GMT");
    EXPECT_EQ(reply.Header("x-empty"), "");
    EXPECT_EQ(reply.Header("ETag"), std::nullopt);
    EXPECT_EQ(reply.ContentLength(), body.size());
    EXPECT_EQ(ReadInPieces(reply, 1025), body);
    char rest[16];
    EXPECT_EQ(reply.Read(rest, sizeof rest), 0u);
    EXPECT_EQ(server.Requests().at(0),
              "GET /files/a.jpg HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                  "\r\nRange: bytes=10-\r\n\r\n");
}

const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                 "Content-Length: 3\r\n\r\n";

TEST(HttpClient, DecodesChunkedReplies) {
    const std::string big(70000, 'b');
    char size[16];
    std::snprintf(size, sizeof size, "%zX", big.size());
    // Extensions, upper- and lower-case sizes and a trailer; the Content-Length is ignored.
    const std::string answer = kChunkedHead + "3;name=value\r\nabc\r\n" + size + "\r\n" + big +
                               "\r\na\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n";
    const std::string expected = "abc" + big + "0123456789";
    for (std::size_t piece : {1u, 7u, 65536u, 200000u}) {
        SCOPED_TRACE(piece);
        CaptureServer server(answer);
        platform::HttpReply reply = Get(server.Url());
        EXPECT_TRUE(reply.IsChunked());
        EXPECT_EQ(reply.ContentLength(), std::nullopt);
        EXPECT_EQ(ReadInPieces(reply, piece), expected);
    }
    CaptureServer server(answer);
    EXPECT_EQ(Get(server.Url()).ReadAll(), expected);
}

TEST(HttpClient, DamagedRepliesFailInsteadOfEndingEarly) {
    const struct {
        const char* name;
        std::string answer;
    } cases[] = {
        {"chunk size that is not hexadecimal", kChunkedHead + "zz\r\nabc\r\n0\r\n\r\n"},
        {"chunk size beyond 64 bits", kChunkedHead + "10000000000000000\r\nabc\r\n0\r\n\r\n"},
        {"chunk longer than its size", kChunkedHead + "2\r\nabc\r\n0\r\n\r\n"},
        {"cut inside a chunk", kChunkedHead + "a\r\nabc"},
        {"cut before the last chunk", kChunkedHead + "3\r\nabc\r\n"},
        {"cut inside the trailer", kChunkedHead + "3\r\nabc\r\n0\r\nX-T: 1\r\n"},
        {"endless chunk header", kChunkedHead + std::string(10000, '0')},
        {"other transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nabc"},
        {"cut before the announced length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
        {"length that is not a number", "HTTP/1.1 200 OK\r\nContent-Length: 1e3\r\n\r\nabc"},
        {"two lengths that differ",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nabcde"},
        {"two lengths that differ, named in other letter cases",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\ncontent-length: 5\r\n\r\nabcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureServer server(c.answer);
        EXPECT_THROW(Get(server.Url()).ReadAll(), platform::EHttpError);
    }
}

TEST(HttpClient, ReadAllKeepsToItsLimitWithoutReservingTheAnnouncedLength) {
    {
        CaptureServer server("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nabc");
        platform::HttpReply reply = Get(server.Url());
        EXPECT_EQ(reply.ContentLength(), 99999999999999u);
        EXPECT_THROW(reply.ReadAll(), platform::EHttpError);
    }
    const std::string body(5000, 'z');
    const std::string untilClose = "HTTP/1.0 200 OK\r\n\r\n" + body;
    const std::string byLength = CaptureServer::Reply("HTTP/1.1 200 OK", body);
    const std::string chunked = kChunkedHead + "1388\r\n" + body + "\r\n0\r\n\r\n";
    // A bridge reply of a few thousand records: what the default limit must take whole.
    const std::string records(4 << 20, 'r');
    const struct {
        const char* name;
        std::string answer;
        std::optional<std::size_t> limit; // none: the default
        std::optional<std::string> read;  // none: refused
    } cases[] = {
        {"to the connection's end, over", untilClose, 4999, std::nullopt},
        {"to the connection's end, within", untilClose, 5000, body},
        {"by its length, over", byLength, 4999, std::nullopt},
        {"by its length, within", byLength, 5000, body},
        {"chunked, over", chunked, 4999, std::nullopt},
        {"chunked, within", chunked, 5000, body},
        {"a few MiB at the default limit", CaptureServer::Reply("HTTP/1.1 200 OK", records),
         std::nullopt, records},
        {"two equal lengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nContent-Length: 5000\r\n\r\n" + body,
         std::nullopt, body},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureServer server(c.answer);
        platform::HttpReply reply = Get(server.Url());
        if (!c.read) {
            EXPECT_THROW(reply.ReadAll(*c.limit), platform::EHttpError);
        } else {
            EXPECT_TRUE((c.limit ? reply.ReadAll(*c.limit) : reply.ReadAll()) == *c.read);
        }
    }
}

TEST(HttpClient, RefusesLineBreaksInTheRequestBeforeConnecting) {
    CaptureServer server(CaptureServer::Reply("HTTP/1.1 200 OK", "ok"));
    const std::vector<platform::HttpHeader> refused[] = {
        {{"Filename", "a.jpg\r\nX-Injected: 1"}},
        {{"dbtable", "T\n"}},
        {{"dbtable", "T\r"}},
        {{"dbtable", std::string("T\0U", 3)}},
        {{"X-Name\r\nX-Injected", "1"}},
    };
    for (const auto& headers : refused) {
        SCOPED_TRACE(headers[0].name + ": " + headers[0].value);
        platform::HttpRequest request;
        request.headers = headers;
        EXPECT_THROW(Get(server.Url(), request), platform::EHttpError);
    }
    EXPECT_THROW(Get(server.Url("/a\r\nX-Injected: 1")), platform::EHttpError);

    EXPECT_EQ(Get(server.Url("/fine")).ReadAll(), "ok");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u) << "only the sound request reached the server";
    EXPECT_EQ(requests[0].rfind("GET /fine ", 0), 0u);
}

// Time-outs short enough for a test, and long enough that a healthy local peer never hits them.
const platform::HttpTimeouts kShort{milliseconds(200), milliseconds(200)};

// A listener whose queue is full: a further connection attempt is never answered.
struct UnansweredListener {
    platform::Socket listener = platform::Socket::ListenLocal(0, 0);
    platform::Socket filler = platform::Socket::Connect("127.0.0.1", listener.LocalPort());
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(listener.LocalPort()) + "/";
    }
};

template <typename Call> milliseconds ElapsedThrowing(Call call, const std::string& fragment) {
    const Clock::time_point start = Clock::now();
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const platform::EHttpError& e) {
        EXPECT_NE(e.Message().find(fragment), std::string::npos) << e.Message();
    }
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

TEST(HttpClient, APeerThatStaysSilentFailsAfterTheTimeOut) {
    platform::HttpRequest request;
    request.timeouts = kShort;
    UnansweredListener unanswered;
    EXPECT_LT(ElapsedThrowing([&] { Get(unanswered.Url(), request); }, "no connection within"),
              milliseconds(5000));

    CaptureServer silent("");
    silent.KeepConnectionsOpen();
    EXPECT_LT(
        ElapsedThrowing([&] { Get(silent.Url(), request); }, "fewer than 1024 bytes in 200 ms"),
        milliseconds(5000));

    CaptureServer stalling("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    stalling.KeepConnectionsOpen();
    platform::HttpReply reply = Get(stalling.Url(), request);
    char buffer[16];
    EXPECT_EQ(reply.Read(buffer, sizeof buffer), 3u);
    EXPECT_LT(ElapsedThrowing([&] { reply.Read(buffer, sizeof buffer); }, "fewer than"),
              milliseconds(5000));
}

TEST(HttpClient, APeerMovingTooFewBytesFailsAsABrokenConnectionButASteadyOneIsRead) {
    // At least 1024 bytes in every 300 ms.
    platform::HttpRequest request;
    request.timeouts = {milliseconds(2000), milliseconds(300), 1024};
    const std::string body(4000, 'b');
    const std::string answer = CaptureServer::Reply("HTTP/1.1 200 OK", body);
    const std::size_t head = answer.size() - body.size();
    const struct {
        const char* name;
        CaptureServer::Streamer peer;
        bool fails;
    } cases[] = {
        // A byte every 20 ms: never silent for long, and the whole reply would take seconds.
        {"a trickle in the header", kit::Trickle(answer, 0, 1, milliseconds(20)), true},
        {"a trickle in the body", kit::Trickle(answer, head + 100, 1, milliseconds(20)), true},
        // Enough for two spans at once; the trickle after it must start a span of its own.
        {"a trickle after a fast start", kit::Trickle(answer, head + 2500, 1, milliseconds(20)),
         true},
        // Over several spans of 300 ms, each one moving enough.
        {"slow but steady", kit::Trickle(answer, 0, 400, milliseconds(40)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureServer server(c.peer);
        if (!c.fails) {
            EXPECT_EQ(Get(server.Url(), request).ReadAll(), body);
            continue;
        }
        EXPECT_LT(ElapsedThrowing([&] { Get(server.Url(), request).ReadAll(); },
                                  "fewer than 1024 bytes in 300 ms"),
                  milliseconds(2000));
    }
}

TEST(HttpClient, ALimitOnTheWholeConnectionEndsAPeerThatIsNeverTooSlow) {
    const std::string body(4000, 'b');
    // More than 1024 bytes every 300 ms, for about 400 ms in all.
    CaptureServer steady(
        kit::Trickle(CaptureServer::Reply("HTTP/1.1 200 OK", body), 0, 400, milliseconds(40)));
    platform::HttpRequest request;
    request.timeouts = {milliseconds(2000), milliseconds(300), 1024, milliseconds(1000)};
    EXPECT_EQ(Get(steady.Url(), request).ReadAll(), body);
    request.timeouts.whole = milliseconds(150);
    const milliseconds took =
        ElapsedThrowing([&] { Get(steady.Url(), request).ReadAll(); }, "took longer than 150 ms");
    EXPECT_LT(took, milliseconds(350));

    UnansweredListener unanswered;
    EXPECT_LT(
        ElapsedThrowing([&] { Get(unanswered.Url(), request); }, "no connection within 150 ms"),
        milliseconds(1000));
}

TEST(HttpClient, DefaultTimeOutsApplyToNewRequests) {
    EXPECT_EQ(platform::HttpRequest{}.timeouts.connect, milliseconds(30000));
    EXPECT_EQ(platform::HttpRequest{}.timeouts.lowSpeedTime, milliseconds(60000));
    EXPECT_EQ(platform::HttpRequest{}.timeouts.lowSpeedBytes, 1024u);
    EXPECT_EQ(platform::HttpRequest{}.timeouts.whole, platform::kWaitForever);
    kit::HttpTimeoutsGuard guard(kShort);
    EXPECT_EQ(platform::HttpRequest{}.timeouts.lowSpeedTime, milliseconds(200));
    CaptureServer silent("");
    silent.KeepConnectionsOpen();
    EXPECT_THROW(Get(silent.Url()), platform::EHttpError);
}

// Aborts from another thread after a moment, whatever the transfer is waiting for.
class LateAbort {
public:
    explicit LateAbort(std::shared_ptr<platform::HttpAbortSignal> signal)
        : m_thread([signal] {
              std::this_thread::sleep_for(milliseconds(30));
              signal->Abort();
          }) {}
    ~LateAbort() { m_thread.join(); }

private:
    std::thread m_thread;
};

TEST(HttpClient, AnAbortEndsEveryWaitAtOnce) {
    // Long time-outs: only the abort can end these waits quickly.
    const platform::HttpTimeouts patient{milliseconds(20000), milliseconds(20000)};
    auto aborted = [&](auto transfer) {
        auto signal = std::make_shared<platform::HttpAbortSignal>();
        platform::HttpRequest request;
        request.timeouts = patient;
        request.abort = signal;
        LateAbort abort(signal);
        const milliseconds elapsed = ElapsedThrowing([&] { transfer(request); }, "aborted");
        EXPECT_TRUE(signal->IsAborted());
        return elapsed;
    };

    UnansweredListener unanswered;
    EXPECT_LT(aborted([&](const platform::HttpRequest& r) { Get(unanswered.Url(), r); }),
              milliseconds(5000))
        << "while connecting";

    CaptureServer silent("");
    silent.KeepConnectionsOpen();
    EXPECT_LT(aborted([&](const platform::HttpRequest& r) { Get(silent.Url(), r); }),
              milliseconds(5000))
        << "while waiting for the reply";

    CaptureServer stalling("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    stalling.KeepConnectionsOpen();
    EXPECT_LT(aborted([&](const platform::HttpRequest& r) { Get(stalling.Url(), r).ReadAll(); }),
              milliseconds(5000))
        << "while reading the body";
}

TEST(HttpClient, AnAbortedSignalStopsTheNextTransferBeforeItConnects) {
    CaptureServer server(CaptureServer::Reply("HTTP/1.1 200 OK", "ok"));
    platform::HttpRequest request;
    request.abort = std::make_shared<platform::HttpAbortSignal>();
    request.abort->Abort();
    EXPECT_THROW(Get(server.Url(), request), platform::EHttpAborted);
    EXPECT_EQ(Get(server.Url()).ReadAll(), "ok");
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
