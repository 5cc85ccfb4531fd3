#pragma once

// The real bridge and MariaDB started by scripts/services-start.sh, as the test command
// exports them. A test binary run by hand without them skips its integration tests.

#include "kit/Files.h"
#include "kit/UniqueName.h"
#include "platform/HttpClient.h"
#include "store/Bridge.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace bridgetest {

struct BridgeServices {
    std::string url;      // the bridge address, access key included
    std::string key;      // the access key alone
    std::string database; // the server database name
    std::string files;    // the folder the bridge script is served from

    // Empty url when the services' variables are not set.
    static BridgeServices FromEnvironment() {
        auto get = [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value ? value : "");
        };
        return {get("QV_BRIDGE_URL"), get("QV_BRIDGE_KEY"), get("QV_BRIDGE_DATABASE"),
                get("QV_BRIDGE_FILES")};
    }
};

// The test services hold one database for every test process that ctest runs in parallel.
// Tests that change its system tables (the Administrator's row, the user table) hold this lock
// while they run, so that no other process sees their rows half-way.
class SharedDatabaseLock {
public:
    explicit SharedDatabaseLock(const BridgeServices& services)
        : m_fd(::open((services.files + "/.shared-database.lock").c_str(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
            ADD_FAILURE() << "cannot lock the shared test database in " << services.files;
    }
    ~SharedDatabaseLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SharedDatabaseLock(const SharedDatabaseLock&) = delete;
    SharedDatabaseLock& operator=(const SharedDatabaseLock&) = delete;

private:
    int m_fd;
};

class BridgeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_services = BridgeServices::FromEnvironment();
        if (m_services.url.empty() || m_services.database.empty() || m_services.files.empty())
            GTEST_SKIP() << "QV_BRIDGE_URL, QV_BRIDGE_DATABASE and QV_BRIDGE_FILES are not set: "
                            "run scripts/test.sh, or source the env file of "
                            "scripts/services-start.sh";
    }

    BridgeServices m_services;
};

// A plain GET of what the web server serves, as a browser would fetch it.
struct Fetched {
    int status;
    std::string body;
    std::string contentType;
    std::string disposition;
    std::string typeOptions;
};

inline Fetched Fetch(const std::string& url) {
    const platform::HttpAddress address = platform::ParseHttpAddress(url);
    platform::HttpRequest request;
    request.headers = {{"Host", address.HostHeader()}};
    platform::HttpReply reply = platform::HttpSend(address, request);
    return {reply.Status(), reply.ReadAll(), reply.Header("Content-Type").value_or(""),
            reply.Header("Content-Disposition").value_or(""),
            reply.Header("X-Content-Type-Options").value_or("")};
}

// Stored files of a records table of the test's own, and local files to upload.
class BridgeFiles : public BridgeServiceTest {
protected:
    void SetUp() override {
        BridgeServiceTest::SetUp();
        if (IsSkipped())
            return;
        m_table = kit::UniqueTable("Att") + "_database";
    }

    std::string LocalFile(const std::string& name, const std::string& bytes) {
        return m_local.Write(name, bytes);
    }
    std::string FileUrl(const std::string& table, const std::string& name) const {
        return store::ServerFileUrl(m_services.url, m_services.database, table, name);
    }
    std::filesystem::path StoredPath(const std::string& table, const std::string& name) const {
        return std::filesystem::path(m_services.files) / m_services.database / table / name;
    }

    kit::TempFolder m_local;
    std::string m_table;
};

} // namespace bridgetest
