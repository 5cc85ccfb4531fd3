#pragma once

// The numbering fields of the four built-in document registers, whose values no two records
// may share.

#include <optional>
#include <string>

class TFormA;

namespace store {
class Backend;
}

namespace editor {

// Whether the record on the canvas may be saved: true outside the four registers; false after
// the message of the first numbering field whose value another record holds, or after the
// bridge's box. `ownId` is the record being rewritten, whose own value passes.
bool UniqueFieldCheck(TFormA& form, const store::Backend& backend,
                      const std::optional<std::string>& ownId);

} // namespace editor
