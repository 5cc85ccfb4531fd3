// The record window's download set: a request for a file that a running transfer is already
// writing waits for that transfer instead of starting a second writer of the same file.

#include "editor/AttachmentDownloads.h"

#include "components/HttpGetThread.h"
#include "kit/CaptureServer.h"
#include "kit/Environment.h"
#include "kit/Files.h"
#include "toolkit/Application.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using kit::CaptureServer;

class AttachmentDownloadsTest : public kit::ToolkitTest {
protected:
    void TearDown() override {
        EXPECT_TRUE(components::WaitForDownloadWorkers(std::chrono::seconds(10)));
        Application->ProcessMessages();
    }

    // Starts a download of `url` into `name`, recording its end as "done <tag>" or "failed".
    void Start(editor::AttachmentDownloads& set, const std::string& url, const std::string& name,
               int tag) {
        set.Start(
            url, m_dir / name, editor::kPreviewDownloadLimit, tag,
            [this](TObject*, const std::string& file, std::int64_t size, int endTag) {
                m_ends.push_back("done " + std::to_string(endTag) + " " +
                                 std::filesystem::path(file).filename().string() + " " +
                                 std::to_string(size));
            },
            [this](TObject*) { m_ends.push_back("failed"); });
    }
    void RunUntilEnds(std::size_t count) {
        Application->RunUntil([&] { return m_ends.size() >= count; });
    }

    kit::TempFolder m_dir;
    std::vector<std::string> m_ends;
};

TEST_F(AttachmentDownloadsTest, ASecondRequestForTheSameFileWaitsForTheRunningTransfer) {
    CaptureServer server(CaptureServer::Reply("HTTP/1.1 200 OK", "picture",
                                              "Last-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\n"));
    editor::AttachmentDownloads set;
    // No end can run before the loop does: the first transfer still runs at the second start.
    Start(set, server.Url("/a.png"), "a.png", 1);
    Start(set, server.Url("/a.png"), "a.png", 7);
    Start(set, server.Url("/b.png"), "b.png", 2);
    RunUntilEnds(3);
    std::sort(m_ends.begin(), m_ends.end());
    EXPECT_EQ((std::vector<std::string>{"done 1 a.png 7", "done 2 b.png 7", "done 7 a.png 7"}),
              m_ends);
    EXPECT_EQ(2u, server.Requests().size()) << "one transfer per file";
    EXPECT_EQ("picture", kit::ReadFileBytes(m_dir.Path() / "a.png"));

    // Once it has ended, the same file is fetched anew.
    Start(set, server.Url("/a.png"), "a.png", 3);
    RunUntilEnds(4);
    EXPECT_EQ("done 3 a.png 7", m_ends.back());
    EXPECT_EQ(3u, server.Requests().size());
}

TEST_F(AttachmentDownloadsTest, AFailedTransferFailsEveryRequestWaitingForIt) {
    CaptureServer server(CaptureServer::Reply("HTTP/1.1 404 Not Found", ""));
    editor::AttachmentDownloads set;
    Start(set, server.Url("/a.png"), "a.png", 1);
    Start(set, server.Url("/a.png"), "a.png", 2);
    RunUntilEnds(2);
    EXPECT_EQ((std::vector<std::string>{"failed", "failed"}), m_ends);
    EXPECT_EQ(1u, server.Requests().size());
}

} // namespace
