#pragma once

// The register menu the login builds into the main window: one item per register the user may
// open, then a separator and the fixed items New, Modify and Delete.

#include "platform/Errors.h"

#include <string>
#include <string_view>

class TmainForm;

namespace login {

// A menu item that cannot be made under the name asked for.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// Empty, or letters, digits and underscores not starting with a digit.
bool IsValidComponentName(std::string_view name);

// Adds the item of one register row: caption the decoded display name, name the table name.
// Raises (and adds nothing) when the display name does not decode, the table name is not a
// valid component name, or the main window already owns a component of that name.
void AddRegisterItem(TmainForm& main, std::string_view displayNameHex,
                     const std::string& tableName);
void AddFixedRegisterItems(TmainForm& main);

} // namespace login
