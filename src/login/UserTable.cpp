#include "login/UserTable.h"

#include "platform/Errors.h"
#include "store/HexText.h"
#include "store/Schema.h"
#include "toolkit/StdCtrls.h"

namespace login {

namespace {

void EmptyBox(TComboBox& box) {
    box.Items()->Clear();
    box.SetText("");
}

} // namespace

void FillUserBox(TComboBox& box, const BridgeQueryReply& reply) {
    if (reply.RowCount() == 0) {
        return;
    }
    EmptyBox(box);
    for (std::size_t row = 0; row < reply.RowCount(); ++row) {
        box.Items()->Add(HexStrToStr(reply.Value(row, 0)));
    }
}

void FillUserBox(TComboBox& box, TSQLiteDatabase& db) {
    TSQLiteTable users = SqliteQueryTable(db, store::SelectUsersSql(store::Dialect::Local));
    if (SqliteTableRowCount(users) == 0) {
        return;
    }
    EmptyBox(box);
    const int userColumn = SqliteFieldIndex(users, "User");
    for (; !users.Eof(); SqliteTableNext(users)) {
        const std::string stored = SqliteFieldAsString(users, userColumn);
        try {
            box.Items()->Add(HexStrToStr(stored));
        } catch (const EConvertError&) {
            SqliteExecStatement(db, store::DeleteStoredUserSql(stored));
        }
    }
}

} // namespace login
