#pragma once

// The real bridge and MariaDB started by scripts/services-start.sh, as the test command
// exports them. A test binary run by hand without them skips its integration tests.

#include "kit/Files.h"
#include "kit/UniqueName.h"
#include "platform/HttpClient.h"
#include "store/Bridge.h"
#include "store/BridgeQueryReply.h"
#include "store/HexText.h"
#include "store/RemovalSql.h"
#include "store/Schema.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// What a test leaves on the services is taken away when it ends, passed or failed, so that a
// developer who keeps one set of services running does not see the database grow run by run.
namespace leftovers {

// A statement of the clean-up; a failure fails the test, as a leftover would.
inline void Exec(const std::string& url, std::string_view dbtable, const std::string& sql) {
    const std::string reply = BridgeExecSql(url, actExec, dbtable, sql);
    if (reply == store::kBridgeFailed || reply.starts_with("error:")) {
        ADD_FAILURE() << "cleaning up the test services: \"" << reply << "\" to " << sql;
    }
}

// One column of a query's rows; nothing when the reply is not rows.
inline std::optional<std::set<std::string>> ReadColumn(const std::string& url,
                                                       std::string_view dbtable,
                                                       const std::string& sql, std::size_t column) {
    BridgeQueryReply reply;
    if (!reply.Load(BridgeExecSql(url, actQuery, dbtable, sql))) {
        return std::nullopt;
    }
    std::set<std::string> values;
    for (std::size_t row = 0; row < reply.RowCount(); ++row) {
        values.insert(reply.ValueOrEmpty(row, column));
    }
    return values;
}

inline std::set<std::string> Column(const std::string& url, std::string_view dbtable,
                                    const std::string& sql, std::size_t column) {
    std::optional<std::set<std::string>> values = ReadColumn(url, dbtable, sql, column);
    if (!values) {
        ADD_FAILURE() << "cleaning up the test services: no rows for " << sql;
        return {};
    }
    return *values;
}

inline std::set<std::string> Tables(const std::string& url) {
    return Column(url, "NONE", "SHOW TABLES", 0);
}

// The table names of the registers in the index table.
inline std::string IndexedRegistersSql() {
    return store::SelectRegisterListSql(store::Dialect::Bridge,
                                        StrToHexStr(store::kAdministratorName));
}
inline std::set<std::string> IndexedRegisters(const std::string& url) {
    return Column(url, store::kIndexTable, IndexedRegistersSql(), 1);
}

inline std::set<std::string> Users(const std::string& url) {
    return Column(url, store::kUserTable, store::SelectUsersSql(store::Dialect::Bridge), 0);
}

// The tables the program names itself, which no test can give a name of its own: the index
// table, the user table and the users' rights tables.
inline bool IsSystemTable(std::string_view table) {
    return table == store::kIndexTable || table == store::kUserTable ||
           table.starts_with(store::RightsTableName(""));
}

inline std::vector<std::string> Added(const std::set<std::string>& before,
                                      const std::set<std::string>& after) {
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    return added;
}

// Runs a clean-up step; what it raises fails the test instead of escaping a destructor.
template <class Step> void Guarded(Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cleaning up the test services: " << e.what();
    }
}

} // namespace leftovers

// Everything the running test made under names of its own (kit::UniqueTable, which carries
// kit::UniqueMark): its tables and index rows on the bridge's database, and the stored-file
// folders and files beside the bridge. Tests run in parallel on one database, so nothing but
// the test's own names is touched.
class OwnNamesCleanup {
public:
    explicit OwnNamesCleanup(const BridgeServices& services, std::string mark = kit::UniqueMark())
        : m_services(services), m_mark(std::move(mark)) {}
    ~OwnNamesCleanup() {
        leftovers::Guarded([this] { Run(); });
    }
    OwnNamesCleanup(const OwnNamesCleanup&) = delete;
    OwnNamesCleanup& operator=(const OwnNamesCleanup&) = delete;

private:
    void Run() const {
        const std::string& url = m_services.url;
        const std::set<std::string> tables = leftovers::Tables(url);
        if (tables.contains(std::string(store::kIndexTable))) {
            // Index rows are made under the shared database's lock, whose holder may drop the
            // index table meanwhile: then no row of this test's is left in it.
            const auto registers =
                leftovers::ReadColumn(url, store::kIndexTable, leftovers::IndexedRegistersSql(), 1);
            if (!registers && BridgeExecSql(url, actTableExists, store::kIndexTable, "") != "0") {
                ADD_FAILURE() << "cleaning up the test services: the index table cannot be read";
            }
            for (const std::string& table : registers.value_or(std::set<std::string>{})) {
                if (kit::CarriesMark(table, m_mark)) {
                    leftovers::Exec(url, store::kIndexTable, store::DeleteRegisterIndexSql(table));
                }
            }
        }
        for (const std::string& table : tables) {
            if (kit::CarriesMark(table, m_mark)) {
                leftovers::Exec(url, table, store::DropTableSql(table));
            }
        }
        // The stored files of its registers, and what it put beside the bridge itself. A link
        // goes as a link: remove_all does not follow it.
        const std::filesystem::path site = m_services.files;
        for (const std::filesystem::path& folder : {site / m_services.database, site}) {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                if (kit::CarriesMark(entry.path().filename().string(), m_mark)) {
                    std::filesystem::remove_all(entry.path());
                }
            }
        }
    }

    BridgeServices m_services;
    std::string m_mark;
};

// The system tables (the index table, the user table, the rights tables) as they were when it
// was made; when it goes, what was added to them since goes: the tables that were not there,
// and the user and index rows that were not. Only one test at a time may change them (see
// SharedDatabaseLock), so what was added is that test's.
class SystemTablesCleanup {
public:
    explicit SystemTablesCleanup(std::string url) : m_url(std::move(url)) {
        leftovers::Guarded([this] { m_before = Read(); });
    }
    ~SystemTablesCleanup() {
        leftovers::Guarded([this] { TakeBackAdditions(); });
    }
    SystemTablesCleanup(const SystemTablesCleanup&) = delete;
    SystemTablesCleanup& operator=(const SystemTablesCleanup&) = delete;

private:
    struct Held {
        std::set<std::string> tables; // the system tables there are
        std::set<std::string> users;
        std::set<std::string> registers;
    };

    Held Read() const {
        Held held;
        for (const std::string& table : leftovers::Tables(m_url)) {
            if (leftovers::IsSystemTable(table)) {
                held.tables.insert(table);
            }
        }
        if (held.tables.contains(std::string(store::kUserTable))) {
            held.users = leftovers::Users(m_url);
        }
        if (held.tables.contains(std::string(store::kIndexTable))) {
            held.registers = leftovers::IndexedRegisters(m_url);
        }
        return held;
    }

    void TakeBackAdditions() const {
        const Held now = Read();
        const std::string userTable(store::kUserTable);
        const std::string indexTable(store::kIndexTable);
        if (m_before.tables.contains(userTable) && now.tables.contains(userTable)) {
            for (const std::string& user : leftovers::Added(m_before.users, now.users)) {
                leftovers::Exec(m_url, userTable, store::DeleteStoredUserSql(user));
            }
        }
        if (m_before.tables.contains(indexTable) && now.tables.contains(indexTable)) {
            for (const std::string& table : leftovers::Added(m_before.registers, now.registers)) {
                leftovers::Exec(m_url, indexTable, store::DeleteRegisterIndexSql(table));
            }
        }
        for (const std::string& table : leftovers::Added(m_before.tables, now.tables)) {
            leftovers::Exec(m_url, table, store::DropTableSql(table));
        }
    }

    std::string m_url;
    Held m_before;
};

// The test services hold one database for every test process that ctest runs in parallel.
// Tests that change its system tables (the Administrator's row, the user table, rights tables)
// hold this lock while they run, so that no other process sees their rows half-way; what they
// added to them goes before the lock is given up.
class SharedDatabaseLock {
public:
    explicit SharedDatabaseLock(const BridgeServices& services)
        : m_file(services.files + "/.shared-database.lock"),
          m_cleanup(m_file.Held() ? std::make_unique<SystemTablesCleanup>(services.url) : nullptr) {
    }

private:
    class LockFile {
    public:
        explicit LockFile(const std::string& path)
            : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
            m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
            if (!m_held) {
                ADD_FAILURE() << "cannot lock the shared test database: " << path;
            }
        }
        ~LockFile() {
            if (m_fd >= 0) {
                ::close(m_fd);
            }
        }
        LockFile(const LockFile&) = delete;
        LockFile& operator=(const LockFile&) = delete;
        bool Held() const { return m_held; }

    private:
        int m_fd;
        bool m_held = false;
    };

    LockFile m_file;
    // Goes before the lock is given up.
    std::unique_ptr<SystemTablesCleanup> m_cleanup;
};

class BridgeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_services = BridgeServices::FromEnvironment();
        if (m_services.url.empty() || m_services.database.empty() || m_services.files.empty())
            GTEST_SKIP() << "QV_BRIDGE_URL, QV_BRIDGE_DATABASE and QV_BRIDGE_FILES are not set: "
                            "run scripts/test.sh, or source the env file of "
                            "scripts/services-start.sh";
        m_cleanup = std::make_unique<OwnNamesCleanup>(m_services);
    }

    BridgeServices m_services;

private:
    std::unique_ptr<OwnNamesCleanup> m_cleanup;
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
