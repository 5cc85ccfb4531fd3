#pragma once

// The register menu the login builds into the main window: one item per register the user may
// open, then a separator and the fixed items New, Modify and Delete.

#include <string>
#include <string_view>

class TmainForm;

namespace login {

// Adds the item of one register row: caption the decoded display name, name the table name.
// Raises (and adds nothing) when the display name does not decode (EConvertError), or the table
// name is not a valid component name or already names a component of the main window
// (EComponentError).
void AddRegisterItem(TmainForm& main, std::string_view displayNameHex,
                     const std::string& tableName);
void AddFixedRegisterItems(TmainForm& main);

} // namespace login
