// What a test makes on the shared test services goes when it ends, and nothing else does: the
// tests run in parallel on one database and one storage folder.

#include "BridgeServices.h"
#include "fixtures/RegisterFixture.h"
#include "kit/Files.h"
#include "kit/UniqueName.h"
#include "store/Bridge.h"
#include "store/HexText.h"
#include "store/Schema.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(UniqueMarkTest, ANameCarriesTheMarkOnlyAsANumberOfItsOwn) {
    const struct {
        const char* name;
        bool carries;
    } cases[] = {
        {"Rec1234_567", true},
        {"Rec1234_567_2_database", true},
        {"letters_1234_567xx_database", true},
        {"1234_567.conf", true},
        {"Rec11234_567", false}, // another process whose id ends with this one's
        {"Rec1234_5670", false}, // another test whose number begins with this one's
        {"Rec1234_56", false},   // a shorter number
        {"Rec1234_56_7", false}, // the digits, but not this number
        {"ZDatabase_User", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.carries, kit::CarriesMark(c.name, "1234_567"));
    }
    EXPECT_TRUE(kit::CarriesMark(kit::UniqueTable("Reg") + "_database", kit::UniqueMark()));
}

class ServicesCleanupTest : public bridgetest::BridgeServiceTest {
protected:
    // A register as the table designer makes it, with a stored file.
    void MakeRegister(const std::string& table) {
        fixtures::BridgeSink sink(m_services.url);
        fixtures::CreateRegister(sink, {table, "Cleanup", "", {{"A"}}});
        BridgeUploadFile(m_services.url, "1_x_41.txt", store::RecordsTableName(table),
                         m_local.Write("a.txt", "a"));
    }

    // What is left of a register made by MakeRegister.
    std::vector<std::string> Left(const std::string& table) const {
        std::vector<std::string> left;
        const std::string records = store::RecordsTableName(table);
        if (TableExists(table)) {
            left.push_back("field definitions");
        }
        if (TableExists(records)) {
            left.push_back("records");
        }
        if (bridgetest::leftovers::IndexedRegisters(m_services.url).contains(table)) {
            left.push_back("index row");
        }
        if (fs::exists(fs::path(m_services.files) / m_services.database / records)) {
            left.push_back("stored files");
        }
        return left;
    }

    bool TableExists(const std::string& table) const {
        return BridgeExecSql(m_services.url, actTableExists, table, "") == "1";
    }

    fs::path SiteFile(const std::string& name) const { return fs::path(m_services.files) / name; }

    kit::TempFolder m_local;
};

TEST_F(ServicesCleanupTest, TheTestsOwnNamesGoAndItsNeighboursStay) {
    // The index table may be made here.
    const bridgetest::SharedDatabaseLock lock(m_services);
    const std::string mark = kit::UniqueMark();
    const std::string neighbours[] = {mark + "0", "1" + mark};
    // Made first, so that the neighbours' things go last, whatever happens.
    std::vector<std::unique_ptr<bridgetest::OwnNamesCleanup>> neighbourCleanups;
    for (const std::string& neighbour : neighbours) {
        neighbourCleanups.push_back(
            std::make_unique<bridgetest::OwnNamesCleanup>(m_services, neighbour));
    }
    {
        const bridgetest::OwnNamesCleanup own(m_services, mark);
        for (const std::string& owner : {mark, neighbours[0], neighbours[1]}) {
            MakeRegister("Reg" + owner);
            kit::WriteFileBytes(SiteFile(owner + ".conf"), "x");
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, Left("Reg" + mark));
    EXPECT_FALSE(fs::exists(SiteFile(mark + ".conf")));
    for (const std::string& neighbour : neighbours) {
        SCOPED_TRACE(neighbour);
        EXPECT_EQ(
            (std::vector<std::string>{"field definitions", "records", "index row", "stored files"}),
            Left("Reg" + neighbour));
        EXPECT_TRUE(fs::exists(SiteFile(neighbour + ".conf")));
    }
}

TEST_F(ServicesCleanupTest, WhatWasAddedToTheSystemTablesGoesAndWhatWasThereStays) {
    using store::Dialect;
    const bridgetest::SharedDatabaseLock lock(m_services);
    fixtures::BridgeSink sink(m_services.url);
    const std::string pid = std::to_string(::getpid());
    const std::string kept = StrToHexStr("kept" + pid);
    const std::string added = StrToHexStr("added" + pid);
    sink.Exec(store::kUserTable, store::CreateUserTableSql(Dialect::Bridge));
    sink.Exec(store::kUserTable, store::InsertUserSql(kept, "digest"));
    sink.Exec(store::RightsTableName(kept), store::CreateRightsTableSql(Dialect::Bridge, kept));
    fixtures::AddIndexRow(sink, "Kept" + pid, "4B");
    {
        const bridgetest::SystemTablesCleanup cleanup(m_services.url);
        sink.Exec(store::kUserTable, store::InsertUserSql(added, "digest"));
        sink.Exec(store::RightsTableName(added),
                  store::CreateRightsTableSql(Dialect::Bridge, added));
        fixtures::AddIndexRow(sink, "Added" + pid, "41");
    }
    const std::set<std::string> users = bridgetest::leftovers::Users(m_services.url);
    EXPECT_TRUE(users.contains(kept));
    EXPECT_FALSE(users.contains(added));
    EXPECT_TRUE(TableExists(store::RightsTableName(kept)));
    EXPECT_FALSE(TableExists(store::RightsTableName(added)));
    const std::set<std::string> registers = bridgetest::leftovers::IndexedRegisters(m_services.url);
    EXPECT_TRUE(registers.contains("Kept" + pid));
    EXPECT_FALSE(registers.contains("Added" + pid));
}

} // namespace
