#pragma once

// A login test on its own data folder: a temporary folder stands in for drive D:, so the program
// picks <temp>/drives/d/Quarndex. Helpers write option.ini, fill the user table and rights tables
// of the local file (or of the test services' bridge) and build the windows the way program
// start does.

#include "bridge/BridgeServices.h"
#include "browser/mainUnit.h"
#include "fixtures/RegisterFixture.h"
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
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace windowstest {

// The two backends a login can choose, for suites that run their cases on both.
enum class Backend { Local, Bridge };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Local ? "Local" : "Bridge";
}

// Base is the test's toolkit environment: kit::ToolkitTest, or the GUI tests' one with Qt peers.
template <class Base> class LoginFixtureOf : public Base {
protected:
    LoginFixtureOf()
        : m_drives("QUARNDEX_DRIVES", (m_root.Path() / "drives").string()),
          m_dataHome("XDG_DATA_HOME", (m_root.Path() / "xdg").string()) {
        std::filesystem::create_directories(m_root.Path() / "drives" / "d");
    }
    ~LoginFixtureOf() override { login::SetParamStrings({}); }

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

    // Takes the bridge of the test services for the helpers below (users, rights, registers)
    // and holds the shared database's lock until the test ends, when what the test made there
    // goes; false when the services are not running.
    bool UseBridgeServices() {
        const auto services = bridgetest::BridgeServices::FromEnvironment();
        if (services.url.empty()) {
            return false;
        }
        m_databaseLock = std::make_unique<bridgetest::SharedDatabaseLock>(services);
        m_ownNames = std::make_unique<bridgetest::OwnNamesCleanup>(services);
        m_bridgeUrl = services.url;
        return true;
    }
    const std::string& BridgeUrl() const { return m_bridgeUrl; }

    // Where the helpers write: the bridge after UseBridgeServices, else the local database file
    // (made when missing).
    std::unique_ptr<fixtures::Sink> OpenStore() const {
        if (!m_bridgeUrl.empty()) {
            return std::make_unique<fixtures::BridgeSink>(m_bridgeUrl);
        }
        std::filesystem::create_directories(DataDir());
        return std::make_unique<fixtures::LocalSink>(DbPath());
    }

    // A user row in the user table (made when missing), with the digest of `password`.
    void AddUser(const std::string& name, const std::string& password) const {
        AddUserRow(StrToHexStr(name), PasswordDigest(password));
    }
    void AddUserRow(const std::string& storedUser, const std::string& digest) const {
        const auto store = OpenStore();
        fixtures::CreateTableIfMissing(*store, store::kUserTable,
                                       store::CreateUserTableSql(store->Dialect()));
        store->Exec(store::kUserTable, store::InsertUserSql(storedUser, digest));
    }
    // A statement on the local database file, after the user table was made when missing.
    void RunLocal(const std::string& sql) const {
        std::filesystem::create_directories(DataDir());
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath());
        if (!SqliteTableExists(db, store::kUserTable)) {
            SqliteExecStatement(db, store::CreateUserTableSql(store::Dialect::Local));
        }
        SqliteExecStatement(db, sql);
    }
    // An index row (the register's field definitions are not made).
    void AddRegister(const std::string& tableName, const std::string& displayNameHex) const {
        fixtures::AddIndexRow(*OpenStore(), tableName, displayNameHex);
    }
    // A register as the table designer leaves it, with one text field "Title".
    void AddRegisterWithField(const std::string& tableName, const std::string& displayName) const {
        fixtures::Field title{"Title"};
        title.width = "120";
        fixtures::CreateRegister(*OpenStore(), {tableName, displayName, "", {title}});
    }
    // A user's rights table, made afresh, with these (table name, display name as HexText)
    // rows, in order.
    void Grant(const std::string& user,
               const std::vector<std::pair<std::string, std::string>>& registers) const {
        const std::string userHex = StrToHexStr(user);
        const std::string rights = store::RightsTableName(userHex);
        const auto store = OpenStore();
        if (store->TableExists(rights)) {
            store->Exec(rights, store::DropRightsTableSql(store->Dialect(), userHex));
        }
        store->Exec(rights, store::CreateRightsTableSql(store->Dialect(), userHex));
        for (const auto& [tableName, displayNameHex] : registers) {
            store->Exec(rights, store::InsertRightSql(userHex, tableName, displayNameHex));
        }
    }

    // The stored User values of the local user table, in row order.
    std::vector<std::string> LocalStoredUsers() const {
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath());
        TSQLiteTable users = SqliteQueryTable(db, store::SelectUsersSql(store::Dialect::Local));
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
        Application->CreateForm<mainForm>();
        m_startupMain = mainForm;
        Application->CreateForm<LoginForm>();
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
    std::string m_bridgeUrl;
    std::unique_ptr<bridgetest::SharedDatabaseLock> m_databaseLock;
    std::unique_ptr<bridgetest::OwnNamesCleanup> m_ownNames;
};

using LoginFixture = LoginFixtureOf<kit::ToolkitTest>;

// The items of a combo box's list, in order.
inline std::vector<std::string> Items(const TComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.Items()->Count(); ++i) {
        items.push_back(box.Items()->Strings(i));
    }
    return items;
}

// One item of the main window's register menu.
struct MenuItemSeen {
    std::string name;
    std::string caption;
    friend bool operator==(const MenuItemSeen&, const MenuItemSeen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const MenuItemSeen& item) {
        return out << item.name << "/" << item.caption;
    }
};

inline std::vector<MenuItemSeen> RegisterMenu(const TmainForm& main) {
    std::vector<MenuItemSeen> items;
    const TMenuItem& root = *main.PopupMenu4->Items();
    for (int i = 0; i < root.Count(); ++i) {
        items.push_back({root.Items(i)->Name(), root.Items(i)->Caption()});
    }
    return items;
}

// The register items followed by the menu's fixed items.
inline std::vector<MenuItemSeen> WithFixedItems(std::vector<MenuItemSeen> registers) {
    registers.insert(registers.end(),
                     {{"", "-"}, {"newPop", "New"}, {"editPop", "Modify"}, {"delPop", "Delete"}});
    return registers;
}

// The texts of the password caption.
inline std::string HintCaption() {
    return platform::ProgramText("Password(default 604173)：      ");
}
inline constexpr const char* kPlainPasswordCaption = "Password:      ";

} // namespace windowstest
