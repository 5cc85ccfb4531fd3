#include "store/BridgeSession.h"

#include "kit/BridgeReplyLimits.h"
#include "kit/Environment.h"
#include "toolkit/Toolkit.h"
#include "windows/FakeBridge.h"

#include <cstdio>
#include <functional>
#include <optional>

namespace windowstest {
namespace {

class BridgeSessionTest : public kit::ToolkitTest {
protected:
    BridgeSessionTest() : owner(new TForm(nullptr)) { owner->SetName("Owner"); }
    ~BridgeSessionTest() override { delete owner; }

    TForm* owner;
    BridgeQueryReply reply;
};

// What the user is told; nothing means no box at all.
enum class Told { Nothing, NetworkBox, ErrorCode };

TEST_F(BridgeSessionTest, EachCallTellsTheUserWhatItsFormSays) {
    using Call = std::function<bool(const store::BridgeSession&, BridgeQueryReply&)>;
    const Call exec = [](const auto& s, auto&) { return s.Exec("T", "update T"); };
    const Call execQuietly = [](const auto& s, auto&) { return s.ExecQuietly("T", "update T"); };
    const Call query = [](const auto& s, auto& r) { return s.Query("T", "SELECT", r, "0402"); };
    const Call answers = [](const auto& s, auto& r) { return s.Query("T", "SELECT", r); };
    const Call queryQuietly = [](const auto& s, auto& r) {
        return s.QueryQuietly("T", "SELECT", r);
    };
    const Call queryRows = [](const auto& s, auto& r) {
        return s.QueryRows("T", "SELECT", r, "0402", [](const BridgeQueryReply&) {});
    };
    const Call rowsRaise = [](const auto& s, auto& r) {
        return s.QueryRows("T", "SELECT", r, "0402",
                           [](const BridgeQueryReply&) { throw Exception("row refused"); });
    };
    const std::string rows = FakeBridge::Rows({{"a"}, {"b"}});
    const std::string notXml = FakeBridge::Ok("error: no such table");
    const std::string failed = FakeBridge::Status(500);
    const struct {
        const char* name;
        Call call;
        std::string answer;
        bool result;
        Told told;
        std::size_t rows = 0; // of the loaded reply, after a query that answers true
    } cases[] = {
        {"statement answered", exec, FakeBridge::Ok(""), true, Told::Nothing},
        {"statement failed", exec, failed, false, Told::NetworkBox},
        {"statement cut off", exec, "", false, Told::NetworkBox},
        {"quiet statement failed", execQuietly, failed, false, Told::Nothing},
        {"query answered", query, rows, true, Told::Nothing, 2},
        {"query failed", query, failed, false, Told::NetworkBox},
        {"query not XML", query, notXml, false, Told::ErrorCode},
        {"query not UTF-8", query, FakeBridge::Ok("<rows><r><c>\xFF</c></r></rows>"), false,
         Told::ErrorCode},
        {"query answered the failure reply", query, FakeBridge::Ok("444"), false, Told::NetworkBox},
        {"query cut off", query, "", false, Told::NetworkBox},
        {"query cut off in its rows", query,
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<rows><r><c>a</c></r>", false,
         Told::NetworkBox},
        {"answer test not XML", answers, notXml, false, Told::Nothing},
        {"answer test failed", answers, failed, false, Told::NetworkBox},
        {"quiet query not XML", queryQuietly, notXml, false, Told::Nothing},
        {"quiet query failed", queryQuietly, failed, false, Told::Nothing},
        {"quiet query answered", queryQuietly, rows, true, Told::Nothing, 2},
        {"streamed query answered", queryRows, rows, true, Told::Nothing},
        {"streamed query failed", queryRows, failed, false, Told::NetworkBox},
        {"streamed query not XML", queryRows, notXml, false, Told::ErrorCode},
        {"streamed query answered the failure reply", queryRows, FakeBridge::Ok("444"), false,
         Told::NetworkBox},
        {"streamed query cut off in its rows", queryRows,
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<rows><r><c>a</c></r>", false,
         Told::NetworkBox},
        {"streamed query whose rows raise", rowsRaise, rows, false, Told::NetworkBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBridge bridge([&](const BridgeRequest&) { return c.answer; });
        const store::BridgeSession session(bridge.Url(), owner);
        if (c.told == Told::NetworkBox) {
            env.prompter.ExpectBox("Could not access network location.");
        } else if (c.told == Told::ErrorCode) {
            env.prompter.ExpectBox("ErrCode:0402");
        }
        const std::size_t boxesBefore = env.prompter.Boxes().size();

        EXPECT_EQ(c.result, c.call(session, reply));
        env.prompter.Verify();
        ASSERT_EQ(boxesBefore + (c.told == Told::Nothing ? 0 : 1), env.prompter.Boxes().size());
        if (c.told == Told::NetworkBox) {
            EXPECT_EQ("Network error", env.prompter.LastBox().caption);
            EXPECT_EQ(owner, env.prompter.LastBox().owner);
        } else if (c.told == Told::ErrorCode) {
            EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
        }
        if (c.rows > 0) {
            EXPECT_EQ(c.rows, reply.RowCount());
        }
        ASSERT_EQ(1u, bridge.Requests().size());
    }
}

// A query whose request failed leaves the reply it was given as it was; one that is not XML
// leaves it without rows.
TEST_F(BridgeSessionTest, AFailedQueryKeepsTheRowsBeforeIt) {
    std::string answer = FakeBridge::Rows({{"a"}, {"b"}, {"c"}});
    FakeBridge bridge([&](const BridgeRequest&) { return answer; });
    const store::BridgeSession session(bridge.Url(), owner);
    ASSERT_TRUE(session.QueryQuietly("T", "SELECT", reply));

    answer = FakeBridge::Status(500);
    EXPECT_FALSE(session.QueryQuietly("T", "SELECT", reply));
    ASSERT_EQ(3u, reply.RowCount());
    EXPECT_EQ("c", reply.Value(2, 0));

    answer = FakeBridge::Ok("<rows><r><c>d</c></r>");
    EXPECT_FALSE(session.QueryQuietly("T", "SELECT", reply));
    EXPECT_EQ(0u, reply.RowCount());
}

// A reply beyond the bound of replies read whole still streams into a row sink, up to a bound
// of its own; an announced length and a chunked body meet the same bounds.
TEST_F(BridgeSessionTest, StreamedQueriesKeepABoundOfTheirOwn) {
    const std::string lengthReply =
        FakeBridge::Rows(std::vector(100, std::vector<std::string>{"v"}));
    const std::string body = lengthReply.substr(lengthReply.find("\r\n\r\n") + 4);
    char chunkSize[32];
    std::snprintf(chunkSize, sizeof chunkSize, "%zx", body.size());
    const std::string chunkedReply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                     std::string(chunkSize) + "\r\n" + body + "\r\n0\r\n\r\n";
    const std::size_t size = body.size();
    const struct {
        const char* name;
        store::BridgeReplyLimits limits;
        bool streamed;
        bool whole;
    } cases[] = {
        {"beyond the whole-read bound", {.wholeRead = size - 1}, true, false},
        {"at both bounds", {.wholeRead = size, .streamed = size}, true, true},
        {"beyond the streamed bound", {.wholeRead = size, .streamed = size - 1}, false, true},
    };
    for (const std::string* answer : {&lengthReply, &chunkedReply}) {
        FakeBridge bridge([&](const BridgeRequest&) { return *answer; });
        const store::BridgeSession session(bridge.Url(), owner);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (answer == &chunkedReply ? ", chunked" : ""));
            const kit::BridgeReplyLimitsGuard limits(c.limits);
            std::size_t streamedRows = 0;
            if (!c.streamed) {
                env.prompter.ExpectBox("Could not access network location.");
            }
            EXPECT_EQ(c.streamed,
                      session.QueryRows("T", "SELECT", reply, "0402",
                                        [&](const BridgeQueryReply&) { ++streamedRows; }));
            if (c.streamed) {
                EXPECT_EQ(100u, streamedRows);
            }
            if (!c.whole) {
                env.prompter.ExpectBox("Could not access network location.");
            }
            BridgeQueryReply whole;
            EXPECT_EQ(c.whole, session.Query("T", "SELECT", whole, "0402"));
            EXPECT_EQ(c.whole ? 100u : 0u, whole.RowCount());
            env.prompter.Verify();
        }
    }
}

TEST_F(BridgeSessionTest, SendsTheActionTableAndStatementOfEachCall) {
    std::string answer;
    FakeBridge bridge([&](const BridgeRequest&) { return answer; });
    const store::BridgeSession session(bridge.Url(), owner);

    answer = FakeBridge::Ok("id:(42)");
    EXPECT_EQ(std::optional<std::string>("id:(42)"),
              session.ExecForReply("Docs_database", "INSERT INTO Docs_database (x) VALUES (1)"));
    answer = FakeBridge::Ok("1");
    EXPECT_EQ(std::optional<bool>(true), session.TableExists("Docs"));
    answer = FakeBridge::Ok("0");
    EXPECT_EQ(std::optional<bool>(false), session.TableExists("Gone"));
    answer = FakeBridge::Rows({});
    EXPECT_TRUE(session.Query("ZDatabase_User", "SELECT `User` FROM ZDatabase_User;", reply, "1"));

    const std::vector<BridgeRequest> requests = bridge.Requests();
    ASSERT_EQ(4u, requests.size());
    const struct {
        const char* action;
        const char* dbtable;
        const char* sql;
    } expected[] = {
        {"1", "Docs_database", "INSERT INTO Docs_database (x) VALUES (1)"},
        {"7", "Docs", ""},
        {"7", "Gone", ""},
        {"2", "ZDatabase_User", "SELECT `User` FROM ZDatabase_User;"},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].action, requests[i].action);
        EXPECT_EQ(expected[i].dbtable, requests[i].dbtable);
        EXPECT_EQ(expected[i].sql, requests[i].sql);
    }

    answer = FakeBridge::Status(500);
    env.prompter.ExpectBox("Could not access network location.");
    EXPECT_EQ(std::nullopt, session.TableExists("Docs"));
    env.prompter.ExpectBox("Could not access network location.");
    EXPECT_EQ(std::nullopt, session.ExecForReply("Docs", "x"));
}

} // namespace
} // namespace windowstest
