#include "store/Schema.h"

#include "store/HexText.h"

#include <algorithm>
#include <initializer_list>

namespace store {

bool IsDocumentRegister(std::string_view tableName) {
    constexpr std::string_view kDocumentRegisters[] = {
        "ZDatabase_SHOUWEN_config",
        "ZDatabase_SHOUWENLite_config",
        "ZDatabase_FAWEN_config",
        "ZDatabase_JIYAO_config",
    };
    return std::find(std::begin(kDocumentRegisters), std::end(kDocumentRegisters), tableName) !=
           std::end(kDocumentRegisters);
}

namespace {

std::string Concat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

std::string NoIdCondition(int fieldNo) {
    return Concat({" where NoId=\"", std::to_string(fieldNo), "\""});
}

} // namespace

std::string RightsTableName(std::string_view userHex) {
    return Concat({kUserTable, "_", userHex});
}

std::string RecordsTableName(std::string_view tableName) {
    return Concat({tableName, "_database"});
}

std::string FieldColumnName(std::string_view itemName) {
    return Concat({"x_", itemName});
}

std::string CreateIndexTableSql(Dialect dialect) {
    if (dialect == Dialect::Bridge) {
        return "CREATE TABLE IF NOT EXISTS ZDatabase_index (ID INTEGER PRIMARY KEY AUTO_INCREMENT,"
               "TN VARCHAR (255),PN VARCHAR (255),MB VARCHAR (255),FL BLOB);";
    }
    return "CREATE TABLE ZDatabase_index ([ID] INTEGER PRIMARY KEY,"
           "[TN] VARCHAR (255),[PN] VARCHAR (255),[MB] VARCHAR (255),[FL] BLOB);";
}

std::string CreateUserTableSql(Dialect dialect) {
    if (dialect == Dialect::Bridge) {
        return "CREATE TABLE IF NOT EXISTS ZDatabase_User (ID INTEGER PRIMARY KEY AUTO_INCREMENT,"
               "User VARCHAR (255),Password VARCHAR (255),X VARCHAR (255));";
    }
    return "CREATE TABLE ZDatabase_User ([ID] INTEGER PRIMARY KEY,"
           "[User] VARCHAR (255),[Password] VARCHAR (255),[X] VARCHAR (255));";
}

std::vector<SystemTable> UserCheckTables(Dialect dialect) {
    if (dialect == Dialect::Bridge) {
        return {{kIndexTable, CreateIndexTableSql(dialect)},
                {kUserTable, CreateUserTableSql(dialect)}};
    }
    return {{kUserTable, CreateUserTableSql(dialect)}};
}

std::vector<SystemTable> RegisterMenuTables(Dialect dialect) {
    if (dialect == Dialect::Bridge) {
        return {};
    }
    return {{kIndexTable, CreateIndexTableSql(dialect)}};
}

std::string InsertUserSql(std::string_view userHex, std::string_view passwordDigest) {
    return Concat({"INSERT INTO ", kUserTable, "(User,Password) VALUES (\"", userHex, "\",\"",
                   passwordDigest, "\");"});
}

std::string SelectUserSql(Dialect dialect, std::string_view userHex) {
    const std::string_view columns =
        dialect == Dialect::Bridge ? "SELECT `Password`,`X` FROM " : "SELECT * FROM ";
    return Concat({columns, kUserTable, " where User=\"", userHex, "\";"});
}

std::string SelectPasswordSql(std::string_view userHex) {
    return Concat({"SELECT `Password` FROM ", kUserTable, " where User=\"", userHex, "\";"});
}

std::string SelectStoredPasswordSql(Dialect dialect, std::string_view userHex) {
    return dialect == Dialect::Bridge ? SelectPasswordSql(userHex)
                                      : SelectUserSql(Dialect::Local, userHex);
}

std::string SelectUsersSql(Dialect dialect) {
    const std::string_view columns =
        dialect == Dialect::Bridge ? "SELECT `User` FROM " : "SELECT * FROM ";
    return Concat({columns, kUserTable, ";"});
}

std::string DeleteStoredUserSql(std::string_view storedUser) {
    std::string quoted;
    for (const char c : storedUser) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return Concat({"delete from ", kUserTable, " where User=\"", quoted, "\"; "});
}

std::string RegisterListTableName(std::string_view userHex) {
    return userHex == StrToHexStr(kAdministratorName) ? std::string(kIndexTable)
                                                      : RightsTableName(userHex);
}

std::string SelectRegisterListSql(Dialect dialect, std::string_view userHex) {
    const std::string table = RegisterListTableName(userHex);
    const std::string_view columns =
        dialect == Dialect::Bridge ? "SELECT `PN`,`TN` FROM " : "SELECT * FROM ";
    return Concat({columns, table, ";"});
}

std::string DropRightsTableSql(Dialect dialect, std::string_view userHex) {
    const std::string_view drop =
        dialect == Dialect::Bridge ? "DROP TABLE IF EXISTS " : "DROP TABLE ";
    return Concat({drop, RightsTableName(userHex), ";"});
}

std::string CreateRightsTableSql(Dialect dialect, std::string_view userHex) {
    const std::string_view columns =
        dialect == Dialect::Bridge
            ? " (ID INTEGER PRIMARY KEY AUTO_INCREMENT,TN VARCHAR (255),PN VARCHAR (255),"
              "X1 VARCHAR (255),X2 VARCHAR (255),X3 VARCHAR (255),X4 VARCHAR (255));"
            : " ([ID] INTEGER PRIMARY KEY,[TN] VARCHAR (255),[PN] VARCHAR (255),"
              "[X1] VARCHAR (255),[X2] VARCHAR (255),[X3] VARCHAR (255),[X4] VARCHAR (255));";
    return Concat({"CREATE TABLE ", RightsTableName(userHex), columns});
}

std::string InsertRightSql(std::string_view userHex, std::string_view tableName,
                           std::string_view displayNameHex) {
    return Concat({"INSERT INTO ", RightsTableName(userHex), "(TN,PN) VALUES (\"", tableName,
                   "\",\"", displayNameHex, "\");"});
}

std::string CreateRecordsTableSql(Dialect dialect, std::string_view tableName,
                                  std::span<const std::string> itemNames) {
    const bool bridge = dialect == Dialect::Bridge;
    std::string sql = Concat(
        {bridge ? "CREATE TABLE IF NOT EXISTS " : "CREATE TABLE ", RecordsTableName(tableName),
         bridge ? " (`ID` INTEGER PRIMARY KEY AUTO_INCREMENT," : " ([ID] INTEGER PRIMARY KEY,"});
    const std::string_view open = bridge ? "`" : "[";
    const std::string_view close = bridge ? "` TEXT," : "] TEXT,";
    for (const std::string& itemName : itemNames) {
        sql += Concat({open, FieldColumnName(itemName), close});
    }
    sql += bridge ? "`x101`  VARCHAR (255));" : "[x101]  VARCHAR (255));";
    return sql;
}

std::string SelectFieldDefsSql(Dialect dialect, std::string_view tableName) {
    if (dialect == Dialect::Bridge) {
        return Concat({"SELECT `ItemName`,`ShowTips`,`DefaultValue`,`Model`,`Format`,`Width`,"
                       "`NoId` FROM ",
                       tableName});
    }
    return Concat({"SELECT * FROM ", tableName});
}

std::string SelectFieldDefSql(std::string_view tableName, int fieldNo) {
    return Concat({"SELECT * FROM ", tableName, NoIdCondition(fieldNo)});
}

std::string SelectCopyTargetFieldDefsSql(Dialect dialect, std::string_view tableName) {
    if (dialect == Dialect::Local) {
        return SelectFieldDefsSql(dialect, tableName);
    }
    return Concat(
        {"SELECT `ItemName`,`ShowTips`,`DefaultValue`,`Model`,`Format` FROM ", tableName});
}

std::string UpdateFieldDefaultSql(std::string_view tableName, int fieldNo,
                                  std::string_view defaultValueHex) {
    return Concat({"update ", tableName, " set DefaultValue=\"", defaultValueHex, "\"",
                   NoIdCondition(fieldNo)});
}

std::string UpdateFieldWidthSql(std::string_view tableName, int fieldNo, int width) {
    return Concat({"update ", tableName, " set Width=\"", std::to_string(width), "\"",
                   NoIdCondition(fieldNo)});
}

} // namespace store
