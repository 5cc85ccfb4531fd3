#pragma once

// A login test on its own data folder: a temporary folder stands in for drive D:, so the program
// picks <temp>/drives/d/Quarndex. Helpers write option.ini, fill the local user table and build
// the windows the way program start does.

#include "browser/mainUnit.h"
#include "kit/Environment.h"
#include "kit/Files.h"
#include "kit/Input.h"
#include "login/CommandLine.h"
#include "login/Login.h"
#include "login/MySQLConfig.h"
#include "login/Options.h"
#include "platform/CodePage.h"
#include "platform/DataFolder.h"
#include "store/HexText.h"
#include "store/PasswordDigest.h"
#include "store/SQLiteDatabase.h"
#include "store/SQLiteTestFolder.h"
#include "store/Schema.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace windowstest {

// Base is the test's toolkit environment: kit::ToolkitTest, or the GUI tests' one with Qt peers.
template <class Base> class LoginFixtureOf : public Base {
protected:
    LoginFixtureOf()
        : m_drives("QUARNDEX_DRIVES", (m_root.Path() / "drives").string()),
          m_dataHome("XDG_DATA_HOME", (m_root.Path() / "xdg").string()) {
        std::filesystem::create_directories(m_root.Path() / "drives" / "d");
    }
    ~LoginFixtureOf() override {
        LoginForm = nullptr;
        MySQLConfigForm = nullptr;
        mainForm = nullptr;
        login::SetParamStrings({});
    }

    std::string DataDir() const { return (m_root.Path() / "drives" / "d" / "Quarndex").string(); }
    std::string DbPath() const { return DataDir() + "/database.db"; }
    std::filesystem::path Root() const { return m_root.Path(); }
    void UseDrives(const std::optional<std::string>& value) { m_drives.Set(value); }
    void UseDataHome(const std::optional<std::string>& value) { m_dataHome.Set(value); }

    TIniFile Options() const {
        std::filesystem::create_directories(DataDir());
        return TIniFile(platform::OptionIniPath(DataDir()));
    }
    void WriteOption(std::string_view key, const std::string& value) const {
        Options().WriteString(login::kOptionSection, key, value);
    }
    std::string ReadOption(std::string_view key) const {
        return Options().ReadString(login::kOptionSection, key, "(missing)");
    }

    // A user row in the local user table (made when missing), with the digest of `password`.
    void AddLocalUser(const std::string& name, const std::string& password) const {
        AddLocalUserRow(StrToHexStr(name), PasswordDigest(password));
    }
    void AddLocalUserRow(const std::string& storedUser, const std::string& digest) const {
        RunLocal(store::InsertUserSql(storedUser, digest));
    }
    void RunLocal(const std::string& sql) const {
        std::filesystem::create_directories(DataDir());
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath());
        if (!SqliteTableExists(db, store::kUserTable)) {
            SqliteExecStatement(db, store::CreateUserTableSql(store::Dialect::Local));
        }
        SqliteExecStatement(db, sql);
    }
    // An index row (the register's field definitions are not made).
    void AddLocalRegister(const std::string& tableName, const std::string& displayNameHex) const {
        std::filesystem::create_directories(DataDir());
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath());
        if (!SqliteTableExists(db, store::kIndexTable)) {
            SqliteExecStatement(db, store::CreateIndexTableSql(store::Dialect::Local));
        }
        SqliteExecStatement(db, "INSERT INTO ZDatabase_index(TN,PN) VALUES (\"" + tableName +
                                    "\",\"" + displayNameHex + "\");");
    }
    // A register as the table designer leaves it: index row and a field-definition table with
    // one text field.
    void AddLocalRegisterWithField(const std::string& tableName, const std::string& displayName) {
        AddLocalRegister(tableName, StrToHexStr(displayName));
        RunLocal("CREATE TABLE " + tableName +
                 " ([ID] INTEGER PRIMARY KEY,[ItemName] VARCHAR (255),[ShowTips] VARCHAR (255),"
                 "[DefaultValue] VARCHAR (255),[Model] VARCHAR (255),[Format] VARCHAR (255),"
                 "[Width] VARCHAR (255),[NoId] VARCHAR (255));");
        RunLocal("INSERT INTO " + tableName +
                 "(ItemName,ShowTips,DefaultValue,Model,Format,Width,NoId) VALUES (\"" +
                 StrToHexStr("Title") + "\",\"\",\"\",\"0\",\"\",\"120\",\"1\");");
    }
    // A user's rights table with these (table name, display name as HexText) rows, in order.
    void GrantLocal(const std::string& user,
                    const std::vector<std::pair<std::string, std::string>>& registers) const {
        const std::string userHex = StrToHexStr(user);
        RunLocal(store::CreateRightsTableSql(store::Dialect::Local, userHex));
        for (const auto& [tableName, displayNameHex] : registers) {
            RunLocal(store::InsertRightSql(userHex, tableName, displayNameHex));
        }
    }

    // The stored User values of the local user table, in row order.
    std::vector<std::string> LocalStoredUsers() const {
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath());
        TSQLiteTable users = SqliteQueryTable(db, "SELECT * FROM ZDatabase_User;");
        std::vector<std::string> stored;
        for (; !users.Eof(); users.Next()) {
            stored.push_back(users.FieldAsString(users.FieldIndex("User")));
        }
        return stored;
    }

    // The windows of program start that the login needs, the login window last; `arguments`
    // are the command line after the program.
    TLoginForm& CreateLogin(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "quarndex");
        login::SetParamStrings(std::move(arguments));
        Application->CreateForm(mainForm);
        m_startupMain = mainForm;
        Application->CreateForm(LoginForm);
        return *LoginForm;
    }

    // Picks the user and types the password and Enter into the shown login window.
    void LogIn(TLoginForm& login, const std::string& user, const std::string& password) {
        login.Show();
        login.ComboBox2->SetText(user);
        login.Edit1->SetText("");
        kit::Type(*login.Edit1, password + "\r");
    }

    // The main window made at start, which the login replaces in mainForm.
    TmainForm* StartupMain() const { return m_startupMain; }

private:
    kit::TempFolder m_root;
    TmainForm* m_startupMain = nullptr;
    kit::ScopedEnv m_drives;
    kit::ScopedEnv m_dataHome;
};

using LoginFixture = LoginFixtureOf<kit::ToolkitTest>;

// The texts of the password caption.
inline std::string HintCaption() {
    return platform::ProgramText("Password(default 604173)：      ");
}
inline constexpr const char* kPlainPasswordCaption = "Password:      ";

} // namespace windowstest
