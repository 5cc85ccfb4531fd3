#include "kit/CaptureServer.h"
#include "kit/Files.h"
#include "platform/CodePage.h"
#include "platform/HttpClient.h"
#include "store/Bridge.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using kit::CaptureServer;

const std::string kOk = CaptureServer::Reply("HTTP/1.1 200 OK", "done");

// The fixed part of every request after the varying headers.
std::string Tail(const CaptureServer& server) {
    return "Host: 127.0.0.1:" + std::to_string(server.Port()) +
           "\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
           "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n";
}

std::string FormHead(std::size_t length) {
    return "POST /dosql.php HTTP/1.0\r\nConnection: keep-alive\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(length) + "\r\n";
}

struct WireCase {
    const char* name;
    std::function<std::string(const std::string& url)> call;
    std::string varyingHeaders; // between Content-Length and Host
    std::string body;
};

TEST(BridgeWire, SendsTheExactRequestOfEachAction) {
    const std::string gbk = platform::ProgramText("中文");
    const WireCase cases[] = {
        {"statement ending in a blank",
         [](const std::string& url) {
             return BridgeExecSql(url, actExec, "T_database", "delete from T_database where ID=5 ");
         },
         "dbtable: T_database\r\naction: 1\r\n",
         "sql=delete%20from%20T_database%20where%20ID=5%20"},
        {"query with ampersand, plus and GBK text",
         [&](const std::string& url) {
             return BridgeExecSql(url, actQuery, "ZDatabase_User",
                                  "select * from ZDatabase_User where User=\"a&b+" + gbk + "\"");
         },
         "dbtable: ZDatabase_User\r\naction: 2\r\n",
         "sql=select%20%2A%20from%20ZDatabase_User%20where%20User=\"a&b+%D6%D0%CE%C4\""},
        {"table exists sends an empty statement",
         [](const std::string& url) {
             return BridgeExecSql(url, actTableExists, "T_database", "");
         },
         "dbtable: T_database\r\naction: 7\r\n", "sql="},
        {"an empty table name sends no dbtable",
         [](const std::string& url) { return BridgeExecSql(url, actExec, "", "select 1"); },
         "action: 1\r\n", "sql=select%201"},
        {"ping is an empty form", [](const std::string& url) { return store::BridgePing(url, ""); },
         "action: 9\r\n", ""},
        {"ping of the settings dialog names the database",
         [](const std::string& url) { return store::BridgePing(url, "archive"); },
         "Dbname: archive\r\naction: 9\r\n", ""},
        {"copy sends two lines joined by &",
         [](const std::string& url) {
             return BridgeCopyFile(url, actCopyFile, "U_database", "T_database/3_x_41.jpg",
                                   "U_database/9_x_42.jpg");
         },
         "dbtable: U_database\r\naction: 4\r\n",
         "Fromfile=T_database/3_x_41.jpg&Tofile=U_database/9_x_42.jpg"},
        {"delete sends the record ID",
         [](const std::string& url) {
             return BridgeDeleteFile(url, actDeleteFile, "T_database", "12");
         },
         "dbtable: T_database\r\naction: 5\r\n", "Delfile=12"},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureServer server(kOk);
        EXPECT_EQ(c.call(server.Url()), "done");
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0], FormHead(c.body.size()) + c.varyingHeaders + Tail(server) + c.body);
    }
}

class BridgeUpload : public ::testing::Test {
protected:
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        return m_dir.Write(name, bytes);
    }

    kit::TempFolder m_dir;
};

TEST_F(BridgeUpload, SendsRawBytesWithFilenameAndNoContentType) {
    const std::string bytes("\x89PNG\r\n\x1A\n\0\xFF end", 14);
    const std::string path = WriteFile("picture.png", bytes);
    CaptureServer server(kOk);
    EXPECT_EQ(BridgeUploadFile(server.Url("/b/dosql.php?key=k1"), "7_x_41.png", "T_database", path),
              "done");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "POST /b/dosql.php?key=k1 HTTP/1.0\r\nConnection: keep-alive\r\n"
                           "Content-Length: 14\r\nFilename: 7_x_41.png\r\n"
                           "dbtable: T_database\r\naction: 3\r\n" +
                               Tail(server) + bytes);
}

TEST_F(BridgeUpload, AFileThatCannotBeOpenedFailsBeforeAnythingIsSent) {
    CaptureServer server(kOk);
    const std::string missing = m_dir / "missing.jpg";
    try {
        BridgeUploadFile(server.Url(), "1_x_41.jpg", "T_database", missing);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
    }

    // A writer holding the file locked keeps the upload out, as a file open for writing does.
    const std::string busy = WriteFile("busy.jpg", "data");
    const int writer = ::open(busy.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    EXPECT_THROW(BridgeUploadFile(server.Url(), "1_x_41.jpg", "T_database", busy), EInOutError);
    ::close(writer);

    EXPECT_TRUE(server.Requests().empty());
}

struct ReplyCase {
    const char* name;
    std::string answer; // raw reply bytes; empty closes without replying
    std::string text;   // what BridgeExecSql returns
    // The request went out whole and its reply never came whole: the bridge may have run it.
    bool unanswered = false;
};

// Every failure is "444" to the callers of BridgeExecSql; BridgeExec tells apart the one after
// which the statement may have run.
TEST(BridgeReply, DecodesTheBodyAndTurnsFailuresInto444) {
    const ReplyCase cases[] = {
        {"ookk", CaptureServer::Reply("HTTP/1.1 200 OK", "ookk"), "ookk"},
        {"ookk with a line break is not ookk", CaptureServer::Reply("HTTP/1.1 200 OK", "ookk\r\n"),
         "ookk\r\n"},
        {"UTF-8 becomes program text", CaptureServer::Reply("HTTP/1.1 200 OK", "中文"),
         platform::ProgramText("中文")},
        {"a lone lead byte gives the empty text",
         CaptureServer::Reply("HTTP/1.1 200 OK", "ok \xC3 ok"), ""},
        {"a sequence cut short at the end gives the empty text",
         CaptureServer::Reply("HTTP/1.1 200 OK", "ok \xE4\xB8"), ""},
        {"a body without length is read to the end", "HTTP/1.0 200 OK\r\n\r\nid:(17)", "id:(17)"},
        {"any 2xx status is success", CaptureServer::Reply("HTTP/1.1 204 No Content", ""), ""},
        {"a redirect is not followed",
         CaptureServer::Reply("HTTP/1.1 302 Found", "moved", "Location: http://127.0.0.1:1/\r\n"),
         "444"},
        {"status 500", CaptureServer::Reply("HTTP/1.1 500 Internal Server Error", "boom"), "444"},
        {"status 401", CaptureServer::Reply("HTTP/1.1 401 Unauthorized", ""), "444"},
        {"connection closed without a reply", "", "444", true},
        {"connection closed inside the header", "HTTP/1.1 200 OK\r\nContent-", "444", true},
        {"connection closed inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort",
         "444", true},
        {"a chunked body cut short",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nid:(", "444", true},
        {"not HTTP at all", "hello\r\n\r\n", "444"},
        {"a chunked body is decoded",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nid:(\r\n3\r\n17)\r\n0\r\n\r\n",
         "id:(17)"},
        {"a length over 256 MB is refused, not reserved",
         "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nok", "444"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureServer server(c.answer);
        EXPECT_EQ(BridgeExecSql(server.Url(), actQuery, "T", "select 1"), c.text);
        const store::BridgeExecReply reply = store::BridgeExec(server.Url(), actExec, "T", "x");
        EXPECT_EQ(reply.text, c.text);
        EXPECT_EQ(reply.unanswered, c.unanswered);
    }
}

// An address where nothing listens: the port of a listener that has been closed.
std::string RefusingUrl() {
    std::uint16_t port = platform::Socket::ListenLocal().LocalPort();
    return "http://127.0.0.1:" + std::to_string(port) + "/dosql.php";
}

TEST(BridgeReply, UnreachableOrUnsupportedAddressesGive444) {
    for (const std::string& url : {RefusingUrl(), std::string("https://127.0.0.1/dosql.php"),
                                   std::string("http://no-such-host.invalid/dosql.php")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(BridgeExecSql(url, actExec, "T", "select 1"), "444");
        EXPECT_FALSE(store::BridgeExec(url, actExec, "T", "select 1").unanswered)
            << "nothing was sent";
    }
}

TEST(BridgeReply, ASilentBridgeGives444AfterTheTimeOut) {
    kit::HttpTimeoutsGuard shortWaits(
        {std::chrono::milliseconds(200), std::chrono::milliseconds(200)});
    CaptureServer silent("");
    silent.KeepConnectionsOpen();
    EXPECT_EQ(BridgeExecSql(silent.Url(), actExec, "T", "select 1"), "444");
    EXPECT_TRUE(store::BridgeExec(silent.Url(), actExec, "T", "select 1").unanswered);
    EXPECT_THROW(store::BridgePing(silent.Url(), ""), platform::EHttpNoReply);
    EXPECT_EQ(silent.Requests().size(), 3u);
}

TEST(BridgeReply, ATricklingBridgeGives444AsABrokenConnection) {
    // Fewer than 1024 bytes in 300 ms, whether in the reply's header or in its body.
    kit::HttpTimeoutsGuard slowWatch(
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(300), 1024});
    const std::string answer = CaptureServer::Reply("HTTP/1.1 200 OK", std::string(150, 'x'));
    for (const std::size_t atOnce : {std::size_t{0}, answer.size() - 100}) {
        SCOPED_TRACE(atOnce);
        CaptureServer trickling(kit::Trickle(answer, atOnce, 1, std::chrono::milliseconds(20)));
        const auto start = std::chrono::steady_clock::now();
        const store::BridgeExecReply reply =
            store::BridgeExec(trickling.Url(), actExec, "T", "select 1");
        EXPECT_EQ(reply.text, "444");
        EXPECT_TRUE(reply.unanswered);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    }
}

TEST_F(BridgeUpload, LineBreaksInNamesAreRefusedBeforeAnythingIsSent) {
    const std::string path = WriteFile("a.txt", "abc");
    CaptureServer server(kOk);
    EXPECT_EQ(BridgeExecSql(server.Url(), actExec, "T\r\nX-Injected: 1", "select 1"), "444");
    EXPECT_THROW(BridgeUploadFile(server.Url(), "1_x_41.txt\r\nX-Injected: 1", "T", path),
                 platform::EHttpError);
    EXPECT_THROW(BridgeUploadFile(server.Url(), "1_x_41.txt", "T\n", path), platform::EHttpError);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(BridgeUpload, FileRoutinesRaiseTheFailuresInstead) {
    const std::string path = WriteFile("a.txt", "abc");
    const std::string redirect =
        CaptureServer::Reply("HTTP/1.1 301 Moved Permanently", "", "Location: /elsewhere\r\n");
    for (const std::string& answer :
         {redirect, CaptureServer::Reply("HTTP/1.1 500 Internal Server Error", ""),
          std::string()}) {
        SCOPED_TRACE(answer);
        CaptureServer server(answer);
        const std::string url = server.Url();
        EXPECT_THROW(BridgeUploadFile(url, "1_x_41.txt", "T_database", path), platform::EHttpError);
        EXPECT_THROW(BridgeCopyFile(url, actCopyFile, "T_database", "a/1", "b/2"),
                     platform::EHttpError);
        EXPECT_THROW(BridgeDeleteFile(url, actDeleteFile, "T_database", "1"), platform::EHttpError);
        EXPECT_THROW(store::BridgePing(url, ""), platform::EHttpError);
    }
    EXPECT_THROW(BridgeDeleteFile(RefusingUrl(), actDeleteFile, "T_database", "1"),
                 platform::EHttpError);
}

TEST(BridgeReply, StatusErrorCarriesTheStatusLine) {
    CaptureServer server(CaptureServer::Reply("HTTP/1.1 302 Found", ""));
    try {
        BridgeDeleteFile(server.Url(), actDeleteFile, "T_database", "1");
        FAIL() << "no error";
    } catch (const platform::EHttpStatusError& e) {
        EXPECT_EQ(e.Status(), 302);
        EXPECT_EQ(e.Message(), "HTTP/1.1 302 Found");
    }
}

TEST(ServerFileUrl, PutsTheFileBesideTheBridgeScript) {
    EXPECT_EQ(store::ServerFileUrl("http://h:8080/app/dosql.php?key=k", "archive", "T_database",
                                   "7_x_41.jpg"),
              "http://h:8080/app/archive/T_database/7_x_41.jpg");
    EXPECT_EQ(store::ServerFileUrl("http://h/dosql.php", "db", "T_database", "1_x_2"),
              "http://h/db/T_database/1_x_2");
}

} // namespace
