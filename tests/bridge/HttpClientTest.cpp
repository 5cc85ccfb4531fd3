#include "platform/HttpClient.h"

#include "kit/CaptureServer.h"

#include <gtest/gtest.h>

namespace {

using kit::CaptureServer;

TEST(HttpClient, GetWithExtraHeadersStreamsTheBodyAndShowsReplyHeaders) {
    const std::string body(100000, 'x');
    CaptureServer server(
        CaptureServer::Reply("HTTP/1.1 206 Partial Content", body,
                             "Last-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\nX-Empty:\r\n"));
    const platform::HttpAddress address = platform::ParseHttpAddress(server.Url("/files/a.jpg"));
    platform::HttpRequest request;
    request.version = "HTTP/1.1";
    request.headers = {{"Host", address.HostHeader()}, {"Range", "bytes=10-"}};
    platform::HttpReply reply = platform::HttpSend(address, request);

    EXPECT_EQ(reply.Status(), 206);
    EXPECT_EQ(reply.Header("last-modified"), "Wed, 21 Oct 2026 07:28:00 GMT");
    EXPECT_EQ(reply.Header("x-empty"), "");
    EXPECT_EQ(reply.Header("ETag"), std::nullopt);
    EXPECT_EQ(reply.ContentLength(), body.size());

    std::string received;
    char chunk[1025];
    while (std::size_t n = reply.Read(chunk, sizeof chunk)) {
        EXPECT_LE(n, sizeof chunk);
        received.append(chunk, n);
    }
    EXPECT_EQ(received, body);
    EXPECT_EQ(reply.Read(chunk, sizeof chunk), 0u);
    EXPECT_EQ(server.Requests().at(0),
              "GET /files/a.jpg HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                  "\r\nRange: bytes=10-\r\n\r\n");
}

TEST(HttpClient, RefusesChunkedReplies) {
    CaptureServer server(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
    EXPECT_THROW(platform::HttpSend(platform::ParseHttpAddress(server.Url()), {}),
                 platform::EHttpError);
}

} // namespace
