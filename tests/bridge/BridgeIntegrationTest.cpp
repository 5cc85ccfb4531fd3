#include "BridgeServices.h"
#include "kit/Files.h"
#include "platform/CodePage.h"
#include "platform/HttpClient.h"
#include "store/Bridge.h"
#include "store/BridgeQueryReply.h"
#include "store/Schema.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using bridgetest::BridgeFiles;
using bridgetest::BridgeServiceTest;
using bridgetest::Fetch;
using bridgetest::Fetched;

class BridgeDatabase : public BridgeServiceTest {
protected:
    std::string Exec(std::string_view action, std::string_view table, std::string_view sql) {
        return BridgeExecSql(m_services.url, action, table, sql);
    }

    BridgeQueryReply Query(std::string_view table, std::string_view sql) {
        BridgeQueryReply reply;
        const std::string text = Exec(actQuery, table, sql);
        EXPECT_TRUE(reply.Load(text)) << text;
        return reply;
    }
};

std::string NewId(const std::string& reply) {
    EXPECT_EQ(reply.rfind("id:(", 0), 0u) << reply;
    EXPECT_EQ(reply.back(), ')') << reply;
    return reply.substr(4, reply.size() - 5);
}

TEST_F(BridgeDatabase, SystemTablesTakeUsersAndAnswerTheNewId) {
    using store::Dialect;
    // The login tests make the user table afresh while they hold the lock.
    const bridgetest::SharedDatabaseLock lock(m_services);
    EXPECT_EQ(Exec(actExec, store::kIndexTable, store::CreateIndexTableSql(Dialect::Bridge)), "ok");
    // Sent at every start and login: the second time changes nothing.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Exec(actExec, store::kUserTable, store::CreateUserTableSql(Dialect::Bridge)),
                  "ok");
    EXPECT_EQ(Exec(actTableExists, store::kIndexTable, ""), "1");

    const std::string user = "41646D" + std::to_string(::getpid());
    const std::string id =
        NewId(Exec(actExec, store::kUserTable, store::InsertUserSql(user, "5e884898da28")));

    BridgeQueryReply reply = Query(store::kUserTable, "select ID,User,Password,X from "
                                                      "ZDatabase_User where User=\"" +
                                                          user + "\"");
    ASSERT_EQ(reply.RowCount(), 1u);
    EXPECT_EQ(reply.Value(0, 0), id);
    EXPECT_EQ(reply.Value(0, 1), user);
    EXPECT_EQ(reply.Value(0, 2), "5e884898da28");
    EXPECT_FALSE(reply.HasValue(0, 3)) << "X is empty until a register is opened";
    EXPECT_THROW(reply.Value(0, 3), EVariantError);

    EXPECT_EQ(
        Query(store::kUserTable, "select * from ZDatabase_User where User=\"none\"").RowCount(),
        0u);
}

TEST_F(BridgeDatabase, RightsTableIsMadeAfresh) {
    using store::Dialect;
    const bridgetest::SharedDatabaseLock lock(m_services);
    const std::string userHex = "5573" + std::to_string(::getpid());
    const std::string rights = store::RightsTableName(userHex);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Exec(actExec, rights, store::DropRightsTableSql(Dialect::Bridge, userHex)), "ok");
        EXPECT_EQ(Exec(actExec, rights, store::CreateRightsTableSql(Dialect::Bridge, userHex)),
                  "ok");
        NewId(Exec(actExec, rights, store::InsertRightSql(userHex, "Reg", "526567")));
        BridgeQueryReply reply = Query(rights, "select * from " + rights);
        ASSERT_EQ(reply.RowCount(), 1u);
        ASSERT_EQ(reply.ColumnCount(0), 7u);
        EXPECT_EQ(reply.Value(0, 1), "Reg");
        EXPECT_EQ(reply.Value(0, 2), "526567");
    }
}

TEST_F(BridgeDatabase, RecordsKeepTheirBytesBothWays) {
    const std::string name = kit::UniqueTable("Reg");
    const std::string table = store::RecordsTableName(name);
    ASSERT_EQ(Exec(actTableExists, table, ""), "0");
    const std::string fields[] = {"41", "42"};
    ASSERT_EQ(
        Exec(actExec, table, store::CreateRecordsTableSql(store::Dialect::Bridge, name, fields)),
        "ok");
    EXPECT_EQ(Exec(actTableExists, table, ""), "1");

    // "&", "+", a trailing blank, percent signs and GBK text all reach the database unchanged.
    const std::string awkward = "a&b+c %41 <x> 'q' ";
    const std::string chinese = platform::ProgramText("收文登记");
    const std::string id = NewId(Exec(actExec, table,
                                      "insert into " + table + " (x_41,x_42,x101) values (\"" +
                                          awkward + "\",\"" + chinese + "\",\"\")"));

    BridgeQueryReply reply =
        Query(table, "select * from " + table + " where x_41=\"" + awkward + "\"");
    ASSERT_EQ(reply.RowCount(), 1u);
    ASSERT_EQ(reply.ColumnCount(0), 4u);
    EXPECT_EQ(reply.Value(0, 0), id);
    EXPECT_EQ(reply.Value(0, 1), awkward);
    EXPECT_EQ(reply.Value(0, 2), chinese);
    EXPECT_FALSE(reply.HasValue(0, 3));

    EXPECT_EQ(Exec(actExec, table, "delete from " + table + " where ID=" + id + " "), "ok");
    EXPECT_EQ(Query(table, "select ID from " + table).RowCount(), 0u);
}

TEST_F(BridgeDatabase, ARegisterWithoutFieldsHasOnlyIdAndTheExtraColumn) {
    const std::string name = kit::UniqueTable("Empty");
    const std::string table = store::RecordsTableName(name);
    ASSERT_EQ(Exec(actExec, table, store::CreateRecordsTableSql(store::Dialect::Bridge, name, {})),
              "ok");
    NewId(Exec(actExec, table, "insert into " + table + " (x101) values (\"\")"));
    BridgeQueryReply reply = Query(table, "select * from " + table);
    ASSERT_EQ(reply.RowCount(), 1u);
    EXPECT_EQ(reply.ColumnCount(0), 2u);
}

TEST_F(BridgeDatabase, AFailedStatementFailsTheRequest) {
    const std::string missing = kit::UniqueTable("Missing") + "_database";
    const std::string tooLong(80, 'T');
    for (const std::string& sql :
         {"insert into " + missing + " (x101) values (\"\")",
          "CREATE TABLE " + tooLong + " (ID int)", std::string("this is not a statement")}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Exec(actExec, missing, sql), "444");
    }
}

// Rows of hexadecimal text go out whole, the others value by value: both in the same bytes.
TEST_F(BridgeDatabase, QueryRepliesWriteEveryKindOfValueInTheSameMarkup) {
    const std::string text =
        Exec(actQuery, "NONE",
             "select '41', '', NULL, 'aB09', 7 union all select 'x&y<', '4142', NULL, '', "
             "'f' union all select '', NULL, '', NULL, '' union all select 'A B', '\\r', "
             "'00', '', CONVERT(X'C3A9' USING utf8mb4)");
    EXPECT_EQ(text, "<?xml version=\"1.0\"?>\n<rows>"
                    "<row><c>41</c><c/><c/><c>aB09</c><c>7</c></row>\n"
                    "<row><c>x&amp;y&lt;</c><c>4142</c><c/><c/><c>f</c></row>\n"
                    "<row><c/><c/><c/><c/><c/></row>\n"
                    "<row><c>A B</c><c>&#13;</c><c>00</c><c/><c>&#233;</c></row>\n"
                    "</rows>");
}

// How the reply writes one byte of a value: markup characters and the carriage return as
// references, other control characters as "?", a byte that is no UTF-8 as the replacement
// character, anything else as it is.
std::string XmlTextOfByte(unsigned char byte) {
    switch (byte) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    case '\r':
        return "&#13;";
    case '\t':
    case '\n':
        return std::string(1, static_cast<char>(byte));
    default:
        if (byte < 0x20)
            return "?";
        if (byte >= 0x80)
            return "&#65533;";
        return std::string(1, static_cast<char>(byte));
    }
}

// Every byte inside text long enough to be tested in blocks, beside a plain column and of every
// length modulo four: a row is written in one piece only when no byte of it needs escaping.
TEST_F(BridgeDatabase, QueryRepliesEscapeEveryByteThatNeedsItWhereverItStands) {
    std::string sql;
    std::string expected = "<?xml version=\"1.0\"?>\n<rows>";
    for (std::size_t byte = 0; byte < 256; ++byte) {
        const std::size_t before = 33 + byte % 4;
        const std::size_t after = 40 + byte % 7;
        sql += sql.empty() ? "select " : " union all select ";
        sql += "'4142', concat(repeat('A'," + std::to_string(before) + "),char(" +
               std::to_string(byte) + "),repeat('b'," + std::to_string(after) + "))";
        expected += "<row><c>4142</c><c>" + std::string(before, 'A') +
                    XmlTextOfByte(static_cast<unsigned char>(byte)) + std::string(after, 'b') +
                    "</c></row>\n";
    }
    // Text the decoder of the plain test takes in a special way: a closing "=", a lone
    // character, a carriage return between letters and one at the end.
    sql += " union all select 'QUI=', 'A' union all select 'QU\\rJD', 'QUJD\\r'";
    expected += "<row><c>QUI=</c><c>A</c></row>\n<row><c>QU&#13;JD</c><c>QUJD&#13;</c></row>\n"
                "</rows>";
    EXPECT_EQ(Exec(actQuery, "NONE", sql), expected);
}

TEST_F(BridgeDatabase, AFailedQueryIsNotXml) {
    const std::string text = Exec(actQuery, "Missing_database", "select * from Missing_database");
    EXPECT_NE(text, "444");
    BridgeQueryReply reply;
    EXPECT_FALSE(reply.Load(text)) << text;
}

TEST_F(BridgeDatabase, PingReachesTheDatabaseNamedOrConfigured) {
    EXPECT_EQ(store::BridgePing(m_services.url, ""), "ookk");
    EXPECT_EQ(store::BridgePing(m_services.url, m_services.database), "ookk");
    EXPECT_NE(store::BridgePing(m_services.url, "no_such_database"), "ookk");
}

TEST_F(BridgeDatabase, AnAddressWithoutTheAccessKeyIsRefused) {
    const std::string bare = m_services.url.substr(0, m_services.url.find('?'));
    ASSERT_NE(bare, m_services.url) << "the test bridge is configured with an access key";
    for (const std::string& url : {bare, bare + "?key=wrong" + m_services.key}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(BridgeExecSql(url, actExec, "ZDatabase_User", "select 1"), "444");
        EXPECT_THROW(store::BridgePing(url, ""), platform::EHttpStatusError);
    }
}

TEST_F(BridgeFiles, UploadCopyAndDeleteByRecord) {
    const std::string bytes =
        std::string("\xFF\xD8\xFF\xE0 jpeg\0\r\n", 13) + std::string(70000, 'j');
    const std::string path = LocalFile("photo.jpg", bytes);
    const std::string url = m_services.url;
    BridgeUploadFile(url, "5_x_41.jpg", m_table, path);
    BridgeUploadFile(url, "5_x_42.png", m_table, LocalFile("b.png", "png"));
    BridgeUploadFile(url, "50_x_41.jpg", m_table, LocalFile("c.jpg", "other record"));

    Fetched fetched = Fetch(FileUrl(m_table, "5_x_41.jpg"));
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, bytes);

    const std::string target = kit::UniqueTable("Copy") + "_database";
    BridgeCopyFile(url, actCopyFile, target, m_table + "/5_x_41.jpg", target + "/9_x_43.jpg");
    EXPECT_EQ(Fetch(FileUrl(target, "9_x_43.jpg")).body, bytes);

    BridgeDeleteFile(url, actDeleteFile, m_table, "5");
    EXPECT_EQ(Fetch(FileUrl(m_table, "5_x_41.jpg")).status, 404);
    EXPECT_FALSE(std::filesystem::exists(StoredPath(m_table, "5_x_42.png")));
    EXPECT_EQ(Fetch(FileUrl(m_table, "50_x_41.jpg")).body, "other record")
        << "record 50 is not record 5";
    EXPECT_EQ(Fetch(FileUrl(target, "9_x_43.jpg")).status, 200);
}

TEST_F(BridgeFiles, StoringWritesTheScriptGuardIntoTheStorageRoot) {
    const std::filesystem::path guard =
        std::filesystem::path(m_services.files) / m_services.database / ".htaccess";
    BridgeUploadFile(m_services.url, "1_x_41.data.jpg", m_table, LocalFile("a.jpg", "jpeg"));
    const std::string text = kit::ReadFileBytes(guard);
    for (const char* directive :
         {"Options -ExecCGI -Includes -FollowSymLinks", "php_flag engine off", "SetHandler none",
          "ForceType application/octet-stream", "Header set X-Content-Type-Options \"nosniff\"",
          "Header set Content-Disposition \"attachment\""}) {
        EXPECT_NE(text.find(directive), std::string::npos) << directive << "\n" << text;
    }
    EXPECT_EQ(Fetch(FileUrl(m_table, "1_x_41.data.jpg")).body, "jpeg")
        << "a name with an ordinary extension before the last is stored";

    // Pages and pictures that run script are stored, and served as downloads of a neutral type.
    for (const char* name : {"2_x_41.html", "2_x_42.svg", "2_x_43.xhtml", "2_x_44.hta"}) {
        BridgeUploadFile(m_services.url, name, m_table, LocalFile("page", "<script>1</script>"));
        const Fetched served = Fetch(FileUrl(m_table, name));
        EXPECT_EQ(served.status, 200) << name;
        EXPECT_EQ(served.contentType, "application/octet-stream") << name;
        EXPECT_EQ(served.disposition, "attachment") << name;
        EXPECT_EQ(served.typeOptions, "nosniff") << name;
    }

    // The guard an earlier bridge wrote is brought up to date; one the administrator changed
    // is kept.
    const std::string former = "# Written by the bridge script: files stored below this folder "
                               "are data, never programs.\n"
                               "# Apache reads this file only where AllowOverride allows Options "
                               "and FileInfo.\n"
                               "Options -ExecCGI -Includes\n"
                               "<IfModule mod_php.c>\n    php_flag engine off\n</IfModule>\n"
                               "<IfModule mod_php7.c>\n    php_flag engine off\n</IfModule>\n"
                               "<FilesMatch \".\">\n    SetHandler none\n</FilesMatch>\n";
    kit::WriteFileBytes(guard, former);
    BridgeUploadFile(m_services.url, "3_x_41.txt", m_table, LocalFile("t", "t"));
    EXPECT_EQ(kit::ReadFileBytes(guard), text);
    kit::WriteFileBytes(guard, former + "# mine\n");
    BridgeUploadFile(m_services.url, "3_x_41.txt", m_table, LocalFile("t", "t"));
    EXPECT_EQ(kit::ReadFileBytes(guard), former + "# mine\n");
    std::filesystem::remove(guard);
}

// Links put into the store by other means are never written or read through: a stored file
// that is a link is replaced by the file, a folder or source that is a link is refused.
TEST_F(BridgeFiles, NoFileActionGoesThroughASymbolicLink) {
    namespace fs = std::filesystem;
    const std::string url = m_services.url;
    const fs::path outside = m_local.Write("outside.txt", "outside");
    const fs::path secret = m_local.Write("secret.txt", "secret");
    BridgeUploadFile(url, "1_x_41.txt", m_table, LocalFile("a.txt", "stored"));

    fs::create_symlink(outside, StoredPath(m_table, "2_x_41.txt"));
    BridgeUploadFile(url, "2_x_41.txt", m_table, LocalFile("b.txt", "uploaded"));
    EXPECT_EQ(kit::ReadFileBytes(outside), "outside");
    EXPECT_FALSE(fs::is_symlink(StoredPath(m_table, "2_x_41.txt")));
    EXPECT_EQ(kit::ReadFileBytes(StoredPath(m_table, "2_x_41.txt")), "uploaded");

    fs::create_symlink(outside, StoredPath(m_table, "3_x_41.txt"));
    BridgeCopyFile(url, actCopyFile, m_table, m_table + "/1_x_41.txt", m_table + "/3_x_41.txt");
    EXPECT_EQ(kit::ReadFileBytes(outside), "outside");
    EXPECT_FALSE(fs::is_symlink(StoredPath(m_table, "3_x_41.txt")));
    EXPECT_EQ(kit::ReadFileBytes(StoredPath(m_table, "3_x_41.txt")), "stored");

    const std::string linkedTable = kit::UniqueTable("Link") + "_database";
    const fs::path linkedFolder = fs::path(m_services.files) / m_services.database / linkedTable;
    fs::create_directory_symlink(m_local.Path(), linkedFolder);
    fs::create_symlink(secret, StoredPath(m_table, "4_x_41.txt"));
    struct Refused {
        const char* name;
        std::function<void()> call;
    };
    const Refused cases[] = {
        {"copy from a link",
         [&] {
             BridgeCopyFile(url, actCopyFile, m_table, m_table + "/4_x_41.txt",
                            m_table + "/5_x_41.txt");
         }},
        {"upload into a linked folder",
         [&] { BridgeUploadFile(url, "6_x_41.txt", linkedTable, LocalFile("c.txt", "c")); }},
        {"copy into a linked folder",
         [&] {
             BridgeCopyFile(url, actCopyFile, linkedTable, m_table + "/1_x_41.txt",
                            linkedTable + "/6_x_41.txt");
         }},
        {"delete in a linked folder",
         [&] { BridgeDeleteFile(url, actDeleteFile, linkedTable, "1"); }},
    };
    const std::string sentinel = m_local.Write("1_x_41.txt", "kept");
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "accepted";
        } catch (const platform::EHttpStatusError& e) {
            EXPECT_EQ(e.Status(), 400);
        }
    }
    EXPECT_FALSE(fs::exists(StoredPath(m_table, "5_x_41.txt")));
    EXPECT_FALSE(fs::exists(m_local.Path() / "6_x_41.txt"));
    EXPECT_EQ(kit::ReadFileBytes(sentinel), "kept");
    EXPECT_EQ(kit::ReadFileBytes(secret), "secret");
}

TEST_F(BridgeFiles, DeletingOneFieldLeavesTheRecordsOtherFiles) {
    const std::string url = m_services.url;
    for (const char* name :
         {"7_x_41.jpg", "7_x_41", "7_x_41.old.png", "7_x_4142.txt", "7_x_42.txt", "70_x_41.jpg"}) {
        BridgeUploadFile(url, name, m_table, LocalFile("f.bin", name));
    }
    BridgeDeleteFile(url, actDeleteFile, m_table, "7_x_41");
    for (const char* gone : {"7_x_41.jpg", "7_x_41", "7_x_41.old.png"}) {
        EXPECT_FALSE(std::filesystem::exists(StoredPath(m_table, gone))) << gone;
    }
    for (const char* kept : {"7_x_4142.txt", "7_x_42.txt", "70_x_41.jpg"}) {
        EXPECT_TRUE(std::filesystem::exists(StoredPath(m_table, kept))) << kept;
    }
}

// A request names one record's files: one for every file of a table is refused and deletes
// nothing, so a cleared or deleted register keeps its stored files.
TEST_F(BridgeFiles, DeletingEveryFileOfATableIsRefused) {
    const std::string url = m_services.url;
    const char* names[] = {"1_x_41.jpg", "2_x_42.txt", "12_x_41"};
    for (const char* name : names) {
        BridgeUploadFile(url, name, m_table, LocalFile("f.bin", name));
    }
    try {
        BridgeDeleteFile(url, actDeleteFile, m_table, "*");
        ADD_FAILURE() << "accepted";
    } catch (const platform::EHttpStatusError& e) {
        EXPECT_EQ(e.Status(), 400);
    }
    for (const char* name : names) {
        EXPECT_EQ(kit::ReadFileBytes(StoredPath(m_table, name)), name);
    }
}

TEST_F(BridgeFiles, RefusesNamesThatLeaveTheStore) {
    const std::string path = LocalFile("x.txt", "payload");
    const std::string url = m_services.url;
    struct Refused {
        const char* name;
        std::function<void()> call;
    };
    const Refused cases[] = {
        {"file name with ..", [&] { BridgeUploadFile(url, "../escape.txt", m_table, path); }},
        {"absolute file name", [&] { BridgeUploadFile(url, "/tmp/escape.txt", m_table, path); }},
        {"file name with a separator",
         [&] { BridgeUploadFile(url, "a/escape.txt", m_table, path); }},
        {"file name with a backslash",
         [&] { BridgeUploadFile(url, "a\\escape.txt", m_table, path); }},
        {"script the web server would run",
         [&] { BridgeUploadFile(url, "1_x_41.php", m_table, path); }},
        {"hidden file", [&] { BridgeUploadFile(url, ".htaccess", m_table, path); }},
        {"name ending in a dot", [&] { BridgeUploadFile(url, "1_x_41.php.", m_table, path); }},
        {"name ending in a blank", [&] { BridgeUploadFile(url, "1_x_41.php ", m_table, path); }},
        {"script extension before the last",
         [&] { BridgeUploadFile(url, "1_x_41.php.jpg", m_table, path); }},
        {"semicolon that ends the name for some servers",
         [&] { BridgeUploadFile(url, "1_x_41.php;.jpg", m_table, path); }},
        {"copy to a name with a semicolon",
         [&] {
             BridgeCopyFile(url, actCopyFile, m_table, m_table + "/1_x_41.txt",
                            m_table + "/1_x_41.asp;1.txt");
         }},
        {"script extension in capitals",
         [&] { BridgeUploadFile(url, "1_x_41.PHTML.png", m_table, path); }},
        {"server configuration", [&] { BridgeUploadFile(url, "web.config", m_table, path); }},
        {"PHP configuration", [&] { BridgeUploadFile(url, "PHP.ini", m_table, path); }},
        {"device name", [&] { BridgeUploadFile(url, "con.txt", m_table, path); }},
        {"copy to a script extension",
         [&] {
             BridgeCopyFile(url, actCopyFile, m_table, m_table + "/1_x_41.txt",
                            m_table + "/1_x_41.php5.txt");
         }},
        {"copy to a table name with a trailing line break",
         [&] {
             BridgeCopyFile(url, actCopyFile, m_table, m_table + "/1_x_41.txt",
                            m_table + "\n/1_x_41.txt");
         }},
        {"delete with a trailing line break",
         [&] { BridgeDeleteFile(url, actDeleteFile, m_table, "1\n"); }},
        {"upload without a name", [&] { BridgeUploadFile(url, "", m_table, path); }},
        {"table name with ..", [&] { BridgeUploadFile(url, "1_x_41.txt", "..", path); }},
        {"table name with a separator",
         [&] { BridgeUploadFile(url, "1_x_41.txt", "a/" + m_table, path); }},
        {"table name with a quote", [&] { BridgeUploadFile(url, "1_x_41.txt", "T`;", path); }},
        {"copy from outside",
         [&] {
             BridgeCopyFile(url, actCopyFile, m_table, "../../etc/passwd", m_table + "/1_x_41.txt");
         }},
        {"copy to an extra level",
         [&] {
             BridgeCopyFile(url, actCopyFile, m_table, m_table + "/1_x_41.txt",
                            m_table + "/a/b.txt");
         }},
        {"copy to a table name that is not plain",
         [&] {
             BridgeCopyFile(url, actCopyFile, m_table, m_table + "/1_x_41.txt", "../1_x_41.txt");
         }},
        {"delete with a pattern", [&] { BridgeDeleteFile(url, actDeleteFile, m_table, "1*"); }},
        {"delete every file of a table that is not plain",
         [&] { BridgeDeleteFile(url, actDeleteFile, "..", "*"); }},
        {"delete outside", [&] { BridgeDeleteFile(url, actDeleteFile, "..", "1"); }},
        {"delete a field with a pattern",
         [&] { BridgeDeleteFile(url, actDeleteFile, m_table, "1_x_4*"); }},
        {"delete a field outside",
         [&] { BridgeDeleteFile(url, actDeleteFile, m_table, "1_x_41/../../x"); }},
        {"delete a field with a line break",
         [&] { BridgeDeleteFile(url, actDeleteFile, m_table, "1_x_41\n"); }},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "accepted";
        } catch (const platform::EHttpStatusError& e) {
            EXPECT_EQ(e.Status(), 400);
        }
    }
    // Nothing was written anywhere: not in the register's folder, not beside the script.
    EXPECT_FALSE(std::filesystem::exists(StoredPath(m_table, "")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_services.files) / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_services.files) /
                                         m_services.database / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape.txt"));
}

} // namespace
