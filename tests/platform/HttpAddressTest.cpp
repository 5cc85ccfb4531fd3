#include "platform/HttpClient.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* name;
    const char* url;
    const char* host;
    std::uint16_t port;
    const char* target;
    const char* hostHeader;
};

TEST(HttpAddress, SplitsHostPortAndTarget) {
    const AddressCase cases[] = {
        {"default port", "http://example.org/dosql.php", "example.org", 80, "/dosql.php",
         "example.org"},
        {"explicit port 80 is left out of Host", "http://example.org:80/a", "example.org", 80, "/a",
         "example.org"},
        {"other port", "http://10.0.0.5:8080/b/dosql.php", "10.0.0.5", 8080, "/b/dosql.php",
         "10.0.0.5:8080"},
        {"scheme in capitals", "HTTP://Example.org/x", "Example.org", 80, "/x", "Example.org"},
        {"query kept unchanged", "http://h/dosql.php?key=a%20b&x=1", "h", 80,
         "/dosql.php?key=a%20b&x=1", "h"},
        {"no path", "http://h:81", "h", 81, "/", "h:81"},
        {"query without path", "http://h?k=1", "h", 80, "/?k=1", "h"},
        {"fragment dropped", "http://h/p#top", "h", 80, "/p", "h"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::HttpAddress a = platform::ParseHttpAddress(c.url);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.target, c.target);
        EXPECT_EQ(a.HostHeader(), c.hostHeader);
    }
}

TEST(HttpAddress, RefusesWhatThePlainClientCannotSpeak) {
    for (const char* url :
         {"https://example.org/dosql.php", "ftp://h/", "example.org/dosql.php", "http:///dosql.php",
          "http://h:0/", "http://h:65536/", "http://h:x/", "http://user:pw@h/"}) {
        SCOPED_TRACE(url);
        EXPECT_THROW(platform::ParseHttpAddress(url), platform::EHttpError);
    }
}

TEST(HttpRequestHead, LeavesOutEmptyHeadersAndKeepsOrder) {
    platform::HttpRequest request;
    request.method = "POST";
    request.headers = {{"B", "2"}, {"Empty", ""}, {"A", "1"}};
    EXPECT_EQ(platform::FormatRequestHead(platform::ParseHttpAddress("http://h/p?q"), request),
              "POST /p?q HTTP/1.0\r\nB: 2\r\nA: 1\r\n\r\n");
}

} // namespace
