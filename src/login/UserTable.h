#pragma once

// The filling of the login's user box from the user table of the chosen backend.

#include "store/Backend.h"
#include "store/BridgeQueryReply.h"

class TComboBox;

namespace login {

// When the user table has rows: empties the box (text and items) and adds the decoded User of
// every row, in the backend's order; the bridge's reply is loaded into `document`. A name that
// does not decode raises the conversion error with the bridge, leaving the names before it; the
// local file deletes its row instead. False after a failed bridge request.
bool FillUserBox(TComboBox& box, const store::Backend& backend, BridgeQueryReply& document);

} // namespace login
