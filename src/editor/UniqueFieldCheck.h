#pragma once

// The numbering fields of the four built-in document registers, whose values no two records
// may share.

#include <optional>
#include <string>

class TFormA;
class TSQLiteDatabase;

namespace store {
class BridgeSession;
}

namespace editor {

// Whether the record on the canvas may be saved: true outside the four registers; false after
// the message of the first numbering field whose value another record holds, or after the
// bridge's box. `ownId` is the record being rewritten, whose own value passes. Bridge backend
// through `bridge`, local backend (bridge null) on `db`.
bool UniqueFieldCheck(TFormA& form, const store::BridgeSession* bridge, TSQLiteDatabase& db,
                      const std::optional<std::string>& ownId);

} // namespace editor
