#include "store/Schema.h"

#include "SQLiteTestFolder.h"
#include "store/SQLiteDatabase.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using store::Dialect;

// "Administrator" and two field names in HexText form.
const std::string kAdminHex = "41646D696E6973747261746F72";
const std::vector<std::string> kItems = {"D0F2BAC5", "B1EACCE2"};

struct TextCase {
    const char* name;
    std::string actual;
    std::string expected;
};

TEST(SchemaTest, StatementsAreWrittenExactly) {
    const TextCase cases[] = {
        {"index bridge", store::CreateIndexTableSql(Dialect::Bridge),
         "CREATE TABLE IF NOT EXISTS ZDatabase_index (ID INTEGER PRIMARY KEY AUTO_INCREMENT,"
         "TN VARCHAR (255),PN VARCHAR (255),MB VARCHAR (255),FL BLOB);"},
        {"index local", store::CreateIndexTableSql(Dialect::Local),
         "CREATE TABLE ZDatabase_index ([ID] INTEGER PRIMARY KEY,"
         "[TN] VARCHAR (255),[PN] VARCHAR (255),[MB] VARCHAR (255),[FL] BLOB);"},
        {"user bridge", store::CreateUserTableSql(Dialect::Bridge),
         "CREATE TABLE IF NOT EXISTS ZDatabase_User (ID INTEGER PRIMARY KEY AUTO_INCREMENT,"
         "User VARCHAR (255),Password VARCHAR (255),X VARCHAR (255));"},
        {"user local", store::CreateUserTableSql(Dialect::Local),
         "CREATE TABLE ZDatabase_User ([ID] INTEGER PRIMARY KEY,"
         "[User] VARCHAR (255),[Password] VARCHAR (255),[X] VARCHAR (255));"},
        {"insert user", store::InsertUserSql(kAdminHex, "0123abcd"),
         "INSERT INTO ZDatabase_User(User,Password) VALUES "
         "(\"41646D696E6973747261746F72\",\"0123abcd\");"},
        {"drop rights bridge", store::DropRightsTableSql(Dialect::Bridge, "6162"),
         "DROP TABLE IF EXISTS ZDatabase_User_6162;"},
        {"drop rights local", store::DropRightsTableSql(Dialect::Local, "6162"),
         "DROP TABLE ZDatabase_User_6162;"},
        {"rights bridge", store::CreateRightsTableSql(Dialect::Bridge, "6162"),
         "CREATE TABLE ZDatabase_User_6162 (ID INTEGER PRIMARY KEY AUTO_INCREMENT,TN VARCHAR "
         "(255),PN VARCHAR (255),X1 VARCHAR (255),X2 VARCHAR (255),X3 VARCHAR (255),X4 VARCHAR "
         "(255));"},
        {"rights local", store::CreateRightsTableSql(Dialect::Local, "6162"),
         "CREATE TABLE ZDatabase_User_6162 ([ID] INTEGER PRIMARY KEY,[TN] VARCHAR (255),[PN] "
         "VARCHAR (255),[X1] VARCHAR (255),[X2] VARCHAR (255),[X3] VARCHAR (255),[X4] VARCHAR "
         "(255));"},
        {"insert right", store::InsertRightSql("6162", "ZDatabase_FAWEN_config", "B7A2CEC4"),
         "INSERT INTO ZDatabase_User_6162(TN,PN) VALUES "
         "(\"ZDatabase_FAWEN_config\",\"B7A2CEC4\");"},
        {"records bridge", store::CreateRecordsTableSql(Dialect::Bridge, "T9", kItems),
         "CREATE TABLE IF NOT EXISTS T9_database (`ID` INTEGER PRIMARY KEY AUTO_INCREMENT,"
         "`x_D0F2BAC5` TEXT,`x_B1EACCE2` TEXT,`x101`  VARCHAR (255));"},
        {"records local", store::CreateRecordsTableSql(Dialect::Local, "T9", kItems),
         "CREATE TABLE T9_database ([ID] INTEGER PRIMARY KEY,"
         "[x_D0F2BAC5] TEXT,[x_B1EACCE2] TEXT,[x101]  VARCHAR (255));"},
        {"records bridge without fields", store::CreateRecordsTableSql(Dialect::Bridge, "T9", {}),
         "CREATE TABLE IF NOT EXISTS T9_database (`ID` INTEGER PRIMARY KEY AUTO_INCREMENT,"
         "`x101`  VARCHAR (255));"},
        {"records local without fields", store::CreateRecordsTableSql(Dialect::Local, "T9", {}),
         "CREATE TABLE T9_database ([ID] INTEGER PRIMARY KEY,[x101]  VARCHAR (255));"},
        {"field defs bridge", store::SelectFieldDefsSql(Dialect::Bridge, "T9"),
         "SELECT `ItemName`,`ShowTips`,`DefaultValue`,`Model`,`Format`,`Width`,`NoId` FROM T9"},
        {"field defs local", store::SelectFieldDefsSql(Dialect::Local, "T9"), "SELECT * FROM T9"},
        {"copy target defs bridge", store::SelectCopyTargetFieldDefsSql(Dialect::Bridge, "T9"),
         "SELECT `ItemName`,`ShowTips`,`DefaultValue`,`Model`,`Format` FROM T9"},
        {"copy target defs local", store::SelectCopyTargetFieldDefsSql(Dialect::Local, "T9"),
         "SELECT * FROM T9"},
        {"field def local", store::SelectFieldDefSql("T9", 12),
         "SELECT * FROM T9 where NoId=\"12\""},
        {"update default", store::UpdateFieldDefaultSql("T9", 3, "3030303132"),
         "update T9 set DefaultValue=\"3030303132\" where NoId=\"3\""},
        {"update width", store::UpdateFieldWidthSql("T9", 3, 120),
         "update T9 set Width=\"120\" where NoId=\"3\""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(SchemaTest, NamesAreBuiltFromTheirParts) {
    EXPECT_EQ(store::RecordsTableName("ZDatabase_JIYAO_config"), "ZDatabase_JIYAO_config_database");
    EXPECT_EQ(store::FieldColumnName("D0F2BAC5"), "x_D0F2BAC5");
    // A user name of n bytes gives a rights table name of 15 + 2n characters.
    EXPECT_EQ(store::RightsTableName(kAdminHex), "ZDatabase_User_" + kAdminHex);
    EXPECT_EQ(store::RightsTableName(kAdminHex).size(),
              15 + 2 * std::string("Administrator").size());
    // Names differing only in letter case ("ab", "AB") have rights tables of their own.
    EXPECT_NE(store::RightsTableName("6162"), store::RightsTableName("4142"));
}

// The local dialect's statements run on a real database file and make the tables they name.
TEST(SchemaTest, LocalStatementsBuildTheTables) {
    kit::TempFolder folder;
    TSQLiteDatabase db = SqliteOpenDatabase(folder.File("database.db"));
    SqliteExecStatement(db, store::CreateIndexTableSql(Dialect::Local));
    SqliteExecStatement(db, store::CreateUserTableSql(Dialect::Local));
    SqliteExecStatement(db, store::InsertUserSql(kAdminHex, "digest"));
    SqliteExecStatement(db, store::CreateRightsTableSql(Dialect::Local, "6162"));
    SqliteExecStatement(db, store::InsertRightSql("6162", "T9", "B7A2CEC4"));
    SqliteExecStatement(db, store::CreateRecordsTableSql(Dialect::Local, "T9", kItems));
    SqliteExecStatement(db, "CREATE TABLE T9 (ItemName, ShowTips, DefaultValue, Model, Format, "
                            "Width, NoId)");
    SqliteExecStatement(db, "INSERT INTO T9 VALUES (\"D0F2BAC5\", \"\", \"\", \"0\", \"\", "
                            "\"80\", \"1\")");
    SqliteExecStatement(db, store::UpdateFieldDefaultSql("T9", 1, "3031"));
    SqliteExecStatement(db, store::UpdateFieldWidthSql("T9", 1, 150));

    for (const char* table :
         {"ZDatabase_index", "ZDatabase_User", "ZDatabase_User_6162", "T9_database"}) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(SqliteTableExists(db, table));
    }
    const TSQLiteTable user = SqliteQueryTable(db, "SELECT * FROM ZDatabase_User");
    ASSERT_EQ(SqliteTableRowCount(user), 1);
    EXPECT_EQ(SqliteFieldAsInteger(user, SqliteFieldIndex(user, "ID")), 1);
    EXPECT_EQ(SqliteFieldAsString(user, SqliteFieldIndex(user, "User")), kAdminHex);
    EXPECT_EQ(SqliteFieldAsString(user, SqliteFieldIndex(user, "X")), "");

    const TSQLiteTable records = SqliteQueryTable(db, "SELECT * FROM T9_database");
    EXPECT_EQ(records.ColumnCount(), 4);
    EXPECT_EQ(SqliteFieldIndex(records, "x_B1EAccE2"), 2);
    EXPECT_EQ(SqliteFieldIndex(records, "x101"), 3);

    const TSQLiteTable field = SqliteQueryTable(db, store::SelectFieldDefSql("T9", 1));
    ASSERT_EQ(SqliteTableRowCount(field), 1);
    EXPECT_EQ(SqliteFieldAsString(field, SqliteFieldIndex(field, "DefaultValue")), "3031");
    EXPECT_EQ(SqliteFieldAsString(field, SqliteFieldIndex(field, "Width")), "150");

    SqliteExecStatement(db, store::DropRightsTableSql(Dialect::Local, "6162"));
    EXPECT_FALSE(SqliteTableExists(db, "ZDatabase_User_6162"));
}

} // namespace
