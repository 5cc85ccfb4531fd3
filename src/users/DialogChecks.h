#pragma once

// What the administration dialogs do when one of their checks fails: an "Error" box owned by
// the dialog, and the offending edit red with the focus, so the user sees what to correct.
// The next press of OK sets the edits back to the window colour.

#include <string>

class TEdit;

namespace users {

// The "Error" box with the exclamation icon, owned by the edit's form; then the edit turns red
// and takes the focus.
void RejectEdit(TEdit& edit, const std::string& text);

// The edit back to the window colour.
void ClearRejection(TEdit& edit);

// A blank typed into a name or password edit is dropped.
void DropBlank(char& key);

} // namespace users
