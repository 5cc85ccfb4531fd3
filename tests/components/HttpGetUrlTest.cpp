#include "components/HttpGetUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseUrl, SplitsHostPortAndPath) {
    const struct {
        const char* url;
        const char* host;
        const char* path;
        const char* port; // "80" was set before the call
    } cases[] = {
        {"http://files.example:8080/a/b.jpg?x=1", "files.example", "/a/b.jpg?x=1", "8080"},
        {"HTTP://files.example/a.jpg", "files.example", "/a.jpg", "80"},
        {"files.example/a.jpg", "files.example", "/a.jpg", "80"},
        {"http://files.example", "files.example", "/", "80"},
        {"http://files.example:81", "files.example", "/", "81"},
        {"http://files.example?q=1", "files.example", "/?q=1", "80"},
        {"http://files.example:web/a", "files.example", "/a", "web"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string host, path, port = "80";
        ParseUrl(c.url, host, path, port);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(port, c.port);
    }
}

TEST(DownloadAddress, ConnectsWhereTheAddressSaysAndEncodesWhatARequestLineCannotHold) {
    platform::HttpAddress a = components::DownloadAddress("http://h:8080/db/T/1_x_41.jpg");
    EXPECT_EQ(a.host, "h");
    EXPECT_EQ(a.port, 8080);
    EXPECT_EQ(a.target, "/db/T/1_x_41.jpg");
    EXPECT_EQ(components::DownloadAddress("http://h:web/a").port, 80) << "a port that is no number";
    EXPECT_EQ(components::DownloadAddress("http://h/a b/\xD6\xD0%41\r\n.jpg").target,
              "/a%20b/%D6%D0%41%0D%0A.jpg");
    for (const char* refused :
         {"https://h/a.jpg", "ftp://h/a.jpg", "http:///a.jpg", "http://h:0/"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(components::DownloadAddress(refused), platform::EHttpError);
    }
}

} // namespace
