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

std::string SelectPasswordSql(std::string_view userHex) {
    return "SELECT `Password` FROM ZDatabase_User where User=\"" + std::string(userHex) + "\";";
}

std::string SelectPasswordAndLastTableSql(std::string_view userHex) {
    return "SELECT `Password`,`X` FROM ZDatabase_User where User=\"" + std::string(userHex) + "\";";
}

std::string SelectUserNamesSql() {
    return "SELECT `User` FROM ZDatabase_User;";
}

std::string SelectLocalUserSql(std::string_view userHex) {
    return "SELECT * FROM ZDatabase_User where User=\"" + std::string(userHex) + "\";";
}

std::string SelectAllLocalUsersSql() {
    return "SELECT * FROM ZDatabase_User;";
}

std::string DeleteLocalUserSql(std::string_view storedUser) {
    std::string quoted;
    for (char c : storedUser) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return "delete from ZDatabase_User where User=\"" + quoted + "\"; ";
}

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
    TSQLiteTable users = SqliteQueryTable(db, SelectAllLocalUsersSql());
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
            SqliteExecStatement(db, DeleteLocalUserSql(stored));
        }
    }
}

} // namespace login
