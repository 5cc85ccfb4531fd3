#pragma once

// The main window on its own data folder with a logged-in user, on either backend: the windows
// of program start (the record window first), the login state set as a login leaves it, and
// registers built with the designer's fixture in the local file or through the real bridge.

#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "fixtures/RegisterFixture.h"
#include "kit/Files.h"
#include "kit/UniqueName.h"
#include "store/UserAdminSql.h"
#include "windows/LoginFixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace windowstest {

template <class Base> class MainWindowFixtureOf : public LoginFixtureOf<Base> {
protected:
    MainWindowFixtureOf() {
        Application->CreateForm<FormA>();
        this->CreateLogin();
        Application->CreateForm<dy96Form>();
        LoginForm->CurUser = "Administrator";
        main = mainForm;
        main->Show();
    }

    // Switches the login state to the bridge of the test services; false (and the test is
    // skipped by the caller) when they are not running.
    bool UseBridge() {
        if (!this->UseBridgeServices()) {
            return false;
        }
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = this->BridgeUrl();
        m_sink = std::make_unique<fixtures::BridgeSink>(this->BridgeUrl());
        m_sink->Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge));
        const std::string userHex = StrToHexStr(LoginForm->CurUser);
        BridgeQueryReply users;
        users.Load(BridgeExecSql(this->BridgeUrl(), actQuery, store::kUserTable,
                                 store::SelectUserIdSql(userHex)));
        if (users.RowCount() == 0) {
            m_sink->Exec(store::kUserTable, store::InsertUserSql(userHex, "digest"));
        }
        return true;
    }

    fixtures::Sink& Sink() {
        if (!m_sink) {
            m_sink = std::make_unique<fixtures::LocalSink>(main->DbPath);
        }
        return *m_sink;
    }
    bool Bridge() const { return LoginForm->IsMySQL; }

    fixtures::Register MakeRegister(const std::string& stem, int fieldCount, int records) {
        fixtures::Register reg =
            fixtures::SampleRegister(kit::UniqueTable(stem), "Register " + stem, fieldCount);
        fixtures::CreateRegister(Sink(), reg);
        fixtures::AddGeneratedRecords(Sink(), reg, records, Date());
        return reg;
    }

    void Open(const std::string& table) {
        main->CurTable = table;
        main->OpenTROV(main->CurTable);
    }

    // Every list row: caption, then the sub-items.
    std::vector<std::vector<std::string>> Rows() const {
        std::vector<std::vector<std::string>> rows;
        const TListItems& items = *main->ListView1->Items();
        for (int i = 0; i < items.Count(); ++i) {
            std::vector<std::string> row{items[i]->Caption()};
            const auto& subItems = items[i]->SubItems()->Items();
            row.insert(row.end(), subItems.begin(), subItems.end());
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // The record IDs of the list rows (the last sub-item), in list order.
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& row : Rows()) {
            ids.push_back(row.back());
        }
        return ids;
    }
    std::vector<std::string> ColumnCaptions() const {
        std::vector<std::string> captions;
        const TListColumns& columns = *main->ListView1->Columns();
        for (int i = 0; i < columns.Count(); ++i) {
            captions.push_back(columns.Items(i)->Caption());
        }
        return captions;
    }

    // Where the register's attachment files are stored.
    std::filesystem::path StorageFolder(const fixtures::Register& reg) const {
        if (LoginForm->IsMySQL) {
            const auto services = bridgetest::BridgeServices::FromEnvironment();
            return std::filesystem::path(services.files) / services.database /
                   store::RecordsTableName(reg.table);
        }
        return std::filesystem::path(main->DbPath).parent_path() / "FileStorage" /
               store::RecordsTableName(reg.table);
    }

    // The names of the stored attachment files, sorted.
    std::vector<std::string> StoredFiles(const fixtures::Register& reg) const {
        return FileNamesIn(StorageFolder(reg));
    }

    // The names of the files in a folder, sorted; none when it is missing.
    static std::vector<std::string> FileNamesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A stored attachment file as Save leaves it (its folder made when missing).
    static void WriteStoredFile(const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        kit::WriteFileBytes(file, "stored");
    }

    TmainForm* main = nullptr;

private:
    std::unique_ptr<fixtures::Sink> m_sink;
};

using MainWindowFixture = MainWindowFixtureOf<kit::ToolkitTest>;

// IDs "first" .. "last" as decimal texts.
inline std::vector<std::string> IdRange(int first, int last) {
    std::vector<std::string> ids;
    for (int id = first; id <= last; ++id) {
        ids.push_back(std::to_string(id));
    }
    return ids;
}

} // namespace windowstest
