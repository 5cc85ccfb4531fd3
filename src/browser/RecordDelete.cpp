// Deleting the ticked records of the open register, and clearing the register: its records
// table is dropped and the reload makes it again, empty.

#include "browser/MainCommands.h"
#include "browser/RecordFiles.h"
#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/RecordSql.h"
#include "store/RemovalSql.h"
#include "store/SQLiteDatabase.h"
#include "store/SQLiteTransaction.h"
#include "toolkit/Questions.h"
#include "users/ReBackUp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The record numbers of the ticked rows, in list order.
std::vector<std::int64_t> TickedIds(const TmainForm& form) {
    std::vector<std::int64_t> ids;
    const TListItems& items = *form.ListView1->Items();
    for (int row = 0; row < items.Count(); ++row) {
        const TListItem& item = *items[row];
        if (item.Checked()) {
            ids.push_back(store::ParseRecordId(item.SubItems()->Strings(form.FieldCount)));
        }
    }
    return ids;
}

bool AnyRowTicked(const TListView& list) {
    const TListItems& items = *list.Items();
    for (int row = 0; row < items.Count(); ++row) {
        if (items[row]->Checked()) {
            return true;
        }
    }
    return false;
}

// One transaction for all rows: a failure commits what ran before it, so the records deleted
// before the failing one stay deleted, as with the bridge. `deleted` gets each record gone.
void DeleteLocal(TSQLiteDatabase& db, const std::string& table,
                 const std::vector<std::int64_t>& ids, std::vector<std::int64_t>& deleted) {
    if (!SqliteTableExists(db, store::RecordsTableName(table))) {
        return;
    }
    TSQLiteTransaction transaction(db);
    try {
        for (const std::int64_t id : ids) {
            SqliteExecStatement(db, store::DeleteRecordSql(table, id));
            deleted.push_back(id);
        }
    } catch (...) {
        transaction.Commit();
        throw;
    }
    transaction.Commit();
}

// One request per row; the first failed request shows the network box and stops.
void DeleteThroughBridge(const store::BridgeSession& bridge, const std::string& table,
                         const std::vector<std::int64_t>& ids, std::vector<std::int64_t>& deleted) {
    const std::string records = store::RecordsTableName(table);
    for (const std::int64_t id : ids) {
        if (!bridge.Exec(records, store::DeleteRecordSql(table, id))) {
            return;
        }
        deleted.push_back(id);
    }
}

const ReBackUpTexts& ClearConfirmation() {
    static const ReBackUpTexts texts{
        "Confirm clear",
        "Only the administrator has permission             ",
        "to clear the database tables.             ",
        "The current table will be empty.             ",
        "Please confirm!             ",
    };
    return texts;
}

} // namespace

void TmainForm::delbtnClick(TObject* /*Sender*/) {
    if (!AnyRowTicked(*ListView1)) {
        ShowMessage("Please select the records to delete.");
        return;
    }
    if (!toolkit::AskYesNo(this, "Confirm to delete the selected records?", "Confirm delete")) {
        return;
    }
    browser::RunThenReload(*this, [this] {
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
        const std::vector<std::int64_t> ids = TickedIds(*this);
        std::vector<std::int64_t> deleted;
        try {
            if (LoginForm->IsMySQL) {
                DeleteThroughBridge(store::BridgeSession(LoginForm->PhpSqlUrl, this), CurTable, ids,
                                    deleted);
            } else {
                DeleteLocal(db, CurTable, ids, deleted);
            }
        } catch (...) {
            browser::ForgetRecordPreviews(CurTable, deleted);
            throw;
        }
        browser::ForgetRecordPreviews(CurTable, deleted);
    });
}

void TmainForm::clrbtnClick(TObject* /*Sender*/) {
    if (!ConfirmAsAdministrator(this, &ClearConfirmation())) {
        return;
    }
    if (!toolkit::AskYesNo(this, "Are you sure you want to clear the data?", "Confirm clear")) {
        return;
    }
    browser::RunThenReload(*this, [this] {
        const auto wait = browser::ShowWaitWindow(browser::WaitOperation::ClearRegister);
        TSQLiteDatabase db = SqliteOpenDatabase(DbPath);
        if (LoginForm->IsMySQL) {
            // A failed request has shown the network box; the reload follows all the same.
            if (!store::BridgeSession(LoginForm->PhpSqlUrl, this)
                     .Exec(store::RecordsTableName(CurTable),
                           store::DropRecordsTableSql(store::Dialect::Bridge, CurTable))) {
                return;
            }
        } else if (SqliteTableExists(db, store::RecordsTableName(CurTable))) {
            SqliteExecStatement(db, store::DropRecordsTableSql(store::Dialect::Local, CurTable));
        }
        browser::ForgetRegisterPreviews(CurTable);
    });
}
