#pragma once

// The values the record window's canvas holds for a record, in the form the records table
// stores them.

#include "platform/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TWinControl;

namespace editor {

// An attachment text's file name: what follows its last folder separator ("\", "/") or drive
// colon; the whole text when it has none.
std::string FileNamePart(std::string_view path);
// Whether the text names a chosen file by its path rather than the bare stored name.
bool HasFolderPart(std::string_view path);

// The stored value of field i from its canvas control: "yyyyMMdd" of a date picker, "hhmmss"
// of a time picker, the HexText of an attachment's file name, the HexText of any other text.
std::string StoredFieldValue(int field, int model);

// Whether the canvas controls of fields 1 .. models.size() (their kinds; their stored names in
// itemNames) hold only characters the program can store. Otherwise a box owned by `owner` names
// the first field holding a character its code page lacks and that character, and the answer
// is false: nothing may be written, since a "?" would stand in for what the user typed.
bool CheckStorableValues(const TWinControl& owner, const std::vector<int>& models,
                         const std::vector<std::string>& itemNames);
// That box, for the field of stored name itemName holding `character`.
void ShowUnstorableCharacter(const TWinControl& owner, const std::string& itemName,
                             char32_t character);

// A stored date ("yyyyMMdd") or time ("hhmmss") as a picker's value; nothing when a piece is
// not an integer or the pieces make no valid date or time.
std::optional<TDateTime> StoredPickerValue(int model, const std::string& stored);

} // namespace editor
