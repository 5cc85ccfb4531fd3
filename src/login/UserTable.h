#pragma once

// The login's statements on the user table that no other window sends, and the filling of the
// user box from a user table of either backend.

#include "store/BridgeQueryReply.h"
#include "store/SQLiteDatabase.h"

#include <string>
#include <string_view>

class TComboBox;

namespace login {

// Bridge dialect.
std::string SelectPasswordSql(std::string_view userHex);
std::string SelectPasswordAndLastTableSql(std::string_view userHex);
std::string SelectUserNamesSql();
// Local dialect.
std::string SelectLocalUserSql(std::string_view userHex);
std::string SelectAllLocalUsersSql();
// Deletes the rows of a stored User value that does not decode (a quote in it is doubled, so the
// value stays one string).
std::string DeleteLocalUserSql(std::string_view storedUser);

// When the reply has rows: empties the box (text and items) and adds the decoded first column of
// every row. A name that does not decode raises the conversion error, leaving the names before it.
void FillUserBox(TComboBox& box, const BridgeQueryReply& reply);
// The same from the local user table; a row whose User does not decode is deleted instead.
void FillUserBox(TComboBox& box, TSQLiteDatabase& db);

} // namespace login
