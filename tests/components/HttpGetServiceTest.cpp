// Downloads from lighttpd, started by scripts/services-start.sh: a real server that answers
// ranges and If-Range and sends Last-Modified. Skipped without QV_DOWNLOAD_URL.

#include "DownloadFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using downloadtest::Outcome;
using kit::ReadFileBytes;
using kit::WriteFileBytes;
using Kind = Outcome::Kind;
namespace fs = std::filesystem;

std::string Noise(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

class LighttpdDownload : public downloadtest::DownloadTest {
protected:
    void SetUp() override {
        const char* url = std::getenv("QV_DOWNLOAD_URL");
        const char* files = std::getenv("QV_DOWNLOAD_FILES");
        if (!url || !files)
            GTEST_SKIP() << "QV_DOWNLOAD_URL and QV_DOWNLOAD_FILES are not set: run "
                            "scripts/test.sh, or source the env file of scripts/services-start.sh";
        DownloadTest::SetUp();
        m_name = "dl-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
        m_served = fs::path(files) / m_name;
        m_url = std::string(url) + "/" + m_name;
    }
    void TearDown() override {
        if (!m_served.empty())
            fs::remove(m_served);
        DownloadTest::TearDown();
    }

    // Puts the file on the server with a modification time `age` in the past.
    void Serve(const std::string& bytes, std::chrono::hours age) {
        WriteFileBytes(m_served, bytes);
        fs::last_write_time(m_served, fs::file_time_type::clock::now() - age);
    }

    std::string m_name;
    fs::path m_served;
    std::string m_url;
};

TEST_F(LighttpdDownload, AnAbortedDownloadResumesWhereItStopped) {
    const std::string bytes = Noise(4 << 20, 7);
    Serve(bytes, std::chrono::hours(2));
    THTTPGet& get = Make(m_url);
    get.OnProgress = [&](TObject*, std::int64_t total, std::int64_t readed, int) {
        EXPECT_EQ(total, 4 << 20);
        m_outcome.progress.push_back({total, readed});
        if (readed >= (1 << 20))
            get.Abort();
    };
    get.GetFile();
    ASSERT_EQ(RunToEnd().kind, Kind::Error);
    const std::uintmax_t partial = fs::file_size(Target());
    EXPECT_GE(partial, 1u << 20);
    EXPECT_LT(partial, bytes.size());
    const std::string stamp = ReadFileBytes(SideFile());
    EXPECT_EQ(stamp.size(), 31u) << stamp; // "Wed, 21 Oct 2026 07:28:00 GMT\r\n"

    m_outcome = {};
    const Outcome& end = GetFileToEnd(m_url);
    ASSERT_EQ(end.kind, Kind::File);
    EXPECT_EQ(end.fileSize, 4 << 20);
    EXPECT_TRUE(ReadFileBytes(Target()) == bytes);
    ASSERT_FALSE(end.progress.empty());
    EXPECT_GT(static_cast<std::uintmax_t>(end.progress.front().readed), partial)
        << "only the rest came";
    EXPECT_EQ(ReadFileBytes(SideFile()), stamp);
}

TEST_F(LighttpdDownload, AFileChangedOnTheServerIsFetchedWhole) {
    Serve(Noise(300000, 1), std::chrono::hours(3));
    ASSERT_EQ(GetFileToEnd(m_url).kind, Kind::File);
    fs::resize_file(Target(), 100000); // broken half-way, side file kept

    const std::string changed = Noise(250000, 2);
    Serve(changed, std::chrono::hours(1));
    m_outcome = {};
    const Outcome& end = GetFileToEnd(m_url);
    ASSERT_EQ(end.kind, Kind::File);
    EXPECT_EQ(end.fileSize, 250000);
    EXPECT_TRUE(ReadFileBytes(Target()) == changed);
    ASSERT_FALSE(end.progress.empty());
    EXPECT_LE(end.progress.front().readed, 64 * 1024) << "counted from 0, not from the stored part";
}

TEST_F(LighttpdDownload, ACompleteFileWithAStaleSideFileIsDoneWithoutReading) {
    const std::string bytes = Noise(200000, 3);
    Serve(bytes, std::chrono::hours(2));
    ASSERT_EQ(GetFileToEnd(m_url).kind, Kind::File);
    ASSERT_TRUE(fs::exists(SideFile()));

    m_outcome = {};
    const Outcome& end = GetFileToEnd(m_url);
    ASSERT_EQ(end.kind, Kind::File);
    EXPECT_EQ(end.fileSize, 200000);
    EXPECT_TRUE(end.progress.empty()) << "nothing was read";
    EXPECT_TRUE(ReadFileBytes(Target()) == bytes);
}

TEST_F(LighttpdDownload, AFileOverTheSizeLimitEndsInOnErrorAndTheBrokenPartGoes) {
    Serve(Noise(300000, 4), std::chrono::hours(2));
    ASSERT_EQ(GetFileToEnd(m_url).kind, Kind::File);
    fs::resize_file(Target(), 100000); // broken half-way, side file kept

    m_outcome = {};
    Make(m_url).MaxSize = 299999;
    m_get->GetFile();
    EXPECT_EQ(RunToEnd().kind, Kind::Error);
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_FALSE(fs::exists(SideFile()));
}

TEST_F(LighttpdDownload, AMissingFileEndsInOnErrorWithoutATarget) {
    EXPECT_EQ(GetFileToEnd(m_url + ".missing").kind, Kind::Error);
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_FALSE(fs::exists(SideFile()));
}

} // namespace
