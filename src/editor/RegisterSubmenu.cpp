#include "editor/RegisterSubmenu.h"

#include "browser/mainUnit.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/HexText.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"

namespace editor {

namespace {

TMenuItem* AddItem(TFormA& form, const std::string& name, const std::string& caption) {
    auto* item = new TMenuItem(nullptr);
    item->SetName(name);
    item->SetCaption(caption);
    form.N6->Add(item);
    return item;
}

void AddRegisterItem(TFormA& form, const std::string& tableName, const std::string& caption) {
    AddItem(form, tableName, caption)->OnClick = toolkit::Handler(&form, &TFormA::SubmitItemClick);
}

// Names no register: choosing it copies nowhere.
void AddNoneItem(TFormA& form) {
    AddItem(form, "none", "None");
}

bool BuildFromBridge(TFormA& form, const store::BridgeSession& session,
                     const std::string& userHex) {
    BridgeQueryReply& reply = form.XMLDocument1;
    // Copying reaches only registers the user may open: the Administrator sees the whole index
    // table, anybody else the rows of their rights table.
    if (!session.Query(store::kIndexTable,
                       store::SelectRegisterListSql(store::Dialect::Bridge, userHex), reply,
                       "0201")) {
        return false;
    }
    if (reply.RowCount() == 0) {
        AddNoneItem(form);
        return true;
    }
    for (std::size_t row = 0; row < reply.RowCount(); ++row) {
        const std::string tableName = reply.ValueOrEmpty(row, 1);
        if (tableName == mainForm->CurTable) {
            continue;
        }
        const std::optional<bool> exists = session.TableExists(store::RecordsTableName(tableName));
        if (!exists) {
            return false;
        }
        if (*exists) {
            AddRegisterItem(form, tableName, HexStrToStr(reply.ValueOrEmpty(row, 0)));
        }
    }
    return true;
}

bool BuildFromLocal(TFormA& form, TSQLiteDatabase& db, const std::string& userHex) {
    const std::string listTable = store::RegisterListTableName(userHex);
    if (!SqliteTableExists(db, listTable)) {
        // A user without a rights table may copy nowhere; a missing index table stops.
        if (listTable == store::kIndexTable) {
            return false;
        }
        AddNoneItem(form);
        return true;
    }
    TSQLiteTable rows =
        SqliteQueryTable(db, store::SelectRegisterListSql(store::Dialect::Local, userHex));
    // One row is, in practice, the open register itself.
    if (SqliteTableRowCount(rows) <= 1) {
        AddNoneItem(form);
        return true;
    }
    const int tableColumn = SqliteFieldIndex(rows, "TN");
    const int nameColumn = SqliteFieldIndex(rows, "PN");
    for (; !rows.Eof(); rows.Next()) {
        const std::string tableName = SqliteFieldAsString(rows, tableColumn);
        if (tableName == mainForm->CurTable ||
            !SqliteTableExists(db, store::RecordsTableName(tableName))) {
            continue;
        }
        AddRegisterItem(form, tableName, HexStrToStr(SqliteFieldAsString(rows, nameColumn)));
    }
    return true;
}

} // namespace

bool BuildRegisterSubmenu(TFormA& form, const store::Backend& backend) {
    const std::string userHex = StrToHexStr(LoginForm->CurUser);
    // The bridge asks about every listed register's records table; the local file first tests
    // the list's own table and offers none for a list of one row.
    return backend.IsBridge() ? BuildFromBridge(form, backend.Bridge(), userHex)
                              : BuildFromLocal(form, backend.Local(), userHex);
}

} // namespace editor
