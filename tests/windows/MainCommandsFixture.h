#pragma once

// The main window's commands on either backend: the fixture of the main window with helpers
// that read the database back through the backend in use, answer the administrator's
// confirmation, and catch the programs the commands start.

#include "kit/Input.h"
#include "kit/ProgramStarts.h"
#include "platform/Shell.h"
#include "store/PasswordDigest.h"
#include "users/ReBackUp.h"
#include "windows/MainWindowFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace windowstest {

template <class Base> class MainCommandsFixtureOf : public MainWindowFixtureOf<Base> {
protected:
    ~MainCommandsFixtureOf() override {
        // The bridge's database is shared with later tests: its Administrator row goes back.
        if (m_savedAdministrator) {
            ReplaceAdministratorRows(*m_savedAdministrator);
        }
    }

    // The backend of the test; false when the bridge services are not running.
    bool UseBackend(Backend backend) {
        if (backend == Backend::Local) {
            return true;
        }
        return this->UseBridge();
    }

    // The first column of every row of a query, read through the backend in use.
    std::vector<std::string> Column(const std::string& sql, std::string_view dbtable) {
        std::vector<std::string> values;
        if (this->Bridge()) {
            BridgeQueryReply reply;
            EXPECT_TRUE(reply.Load(BridgeExecSql(LoginForm->PhpSqlUrl, actQuery, dbtable, sql)))
                << sql;
            for (std::size_t row = 0; row < reply.RowCount(); ++row) {
                values.push_back(reply.ValueOrEmpty(row, 0));
            }
            return values;
        }
        TSQLiteDatabase db = SqliteOpenDatabase(this->main->DbPath);
        for (TSQLiteTable rows = SqliteQueryTable(db, sql); !rows.Eof(); rows.Next()) {
            values.push_back(rows.FieldAsString(0));
        }
        return values;
    }
    std::vector<std::string> StoredIds(const fixtures::Register& reg) {
        const std::string records = store::RecordsTableName(reg.table);
        return Column("SELECT ID FROM " + records + " order by ID", records);
    }
    bool TableExists(const std::string& table) { return this->Sink().TableExists(table); }

    // The Administrator's row with the digest of `password` (made when missing).
    void SetAdministratorPassword(const std::string& password) {
        ReplaceAdministratorRows({PasswordDigest(password)});
    }
    // The Administrator's rows with these digests (none: no row).
    void ReplaceAdministratorRows(const std::vector<std::string>& digests) {
        const std::string adminHex = StrToHexStr("Administrator");
        if (!m_savedAdministrator && this->Bridge()) {
            m_savedAdministrator =
                Column("SELECT Password FROM ZDatabase_User where User=\"" + adminHex + "\"",
                       store::kUserTable);
        }
        this->Sink().Exec(store::kUserTable,
                          "delete from ZDatabase_User where User=\"" + adminHex + "\"");
        for (const std::string& digest : digests) {
            this->Sink().Exec(store::kUserTable, store::InsertUserSql(adminHex, digest));
        }
    }

    // The name the next window of that name owned by `owner` takes: each dialog is a new
    // window, and a second one of a name takes a numbered one.
    static std::string NextFormName(const TComponent& owner, const std::string& name) {
        int made = 0;
        for (int i = 0; i < owner.ComponentCount(); ++i) {
            const std::string& other = owner.Components(i)->Name();
            made += other == name || other.starts_with(name + "_") ? 1 : 0;
        }
        return made == 0 ? name : name + "_" + std::to_string(made);
    }
    std::string NextConfirmationName() const { return NextFormName(*this->main, "ReBackUpForm"); }

    // The confirmation dialog answered with `password` and OK.
    void ExpectAdministratorConfirmation(const std::string& password = "604173") {
        this->env.prompter.ExpectModal(NextConfirmationName(), [password](TForm& form) {
            kit::Edit(kit::Find<TEdit>(form, "Edit1"), password);
            kit::Click(kit::Find<TButton>(form, "Button1"));
        });
    }
    // The confirmation dialog left with Exit.
    void ExpectAdministratorRefusal() {
        this->env.prompter.ExpectModal(NextConfirmationName(), [](TForm& form) {
            kit::Click(kit::Find<TButton>(form, "Button2"));
        });
    }

private:
    std::optional<std::vector<std::string>> m_savedAdministrator;
};

using MainCommandsFixture = MainCommandsFixtureOf<kit::ToolkitTest>;

} // namespace windowstest
