// Deleting the ticked records of the open register, and clearing the register: its records
// table is dropped and the reload makes it again, empty.

#include "browser/MainCommands.h"
#include "browser/RecordFiles.h"
#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/RecordSql.h"
#include "store/RemovalSql.h"
#include "store/SQLiteDatabase.h"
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

// One statement per row. The local file takes them in one transaction, and a failure commits
// what ran before it, so the records deleted before the failing one stay deleted, as with the
// bridge, whose first failed request shows the network box and stops. `deleted` gets each
// record gone.
void DeleteRecords(const store::Backend& backend, const std::string& table,
                   const std::vector<std::int64_t>& ids, std::vector<std::int64_t>& deleted) {
    const std::string records = store::RecordsTableName(table);
    if (backend.LocalFileLacks(records)) {
        return;
    }
    store::Backend::Transaction transaction(backend);
    try {
        for (const std::int64_t id : ids) {
            if (!backend.Exec(records, store::DeleteRecordSql(table, id))) {
                break;
            }
            deleted.push_back(id);
        }
    } catch (...) {
        transaction.Commit();
        throw;
    }
    transaction.Commit();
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
        const store::Backend backend = LoginForm->BackendFor(this, db);
        const store::AttachmentPlace place = LoginForm->AttachmentPlaceOf(DbPath, CurTable);
        try {
            DeleteRecords(backend, CurTable, ids, deleted);
        } catch (...) {
            browser::ForgetRecordPreviews(backend, place, deleted);
            throw;
        }
        browser::ForgetRecordPreviews(backend, place, deleted);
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
        const store::Backend backend = LoginForm->BackendFor(this, db);
        const std::string records = store::RecordsTableName(CurTable);
        // A failed request has shown the network box; the reload follows all the same.
        if (!backend.DropTable(records, records,
                               store::DropRecordsTableSql(backend.Dialect(), CurTable))) {
            return;
        }
        backend.ForgetAllPreviews(LoginForm->AttachmentPlaceOf(DbPath, CurTable));
    });
}
