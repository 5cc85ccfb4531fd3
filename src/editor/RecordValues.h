#pragma once

// The values the record window's canvas holds for a record, in the form the records table
// stores them.

#include "platform/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace editor {

// An attachment text's file name: what follows its last folder separator ("\", "/") or drive
// colon; the whole text when it has none.
std::string FileNamePart(std::string_view path);
// Whether the text names a chosen file by its path rather than the bare stored name.
bool HasFolderPart(std::string_view path);

// The stored value of field i from its canvas control: "yyyyMMdd" of a date picker, "hhmmss"
// of a time picker, the HexText of an attachment's file name, the HexText of any other text.
std::string StoredFieldValue(int field, int model);

// A stored date ("yyyyMMdd") or time ("hhmmss") as a picker's value; nothing when a piece is
// not an integer or the pieces make no valid date or time.
std::optional<TDateTime> StoredPickerValue(int model, const std::string& stored);

} // namespace editor
