#pragma once

// The filling of the login's user box from a user table of either backend.

#include "store/BridgeQueryReply.h"
#include "store/SQLiteDatabase.h"

class TComboBox;

namespace login {

// When the reply has rows: empties the box (text and items) and adds the decoded first column of
// every row. A name that does not decode raises the conversion error, leaving the names before it.
void FillUserBox(TComboBox& box, const BridgeQueryReply& reply);
// The same from the local user table; a row whose User does not decode is deleted instead.
void FillUserBox(TComboBox& box, TSQLiteDatabase& db);

} // namespace login
