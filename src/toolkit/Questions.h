#pragma once

// The two boxes every window asks and warns with, as the system shows them: a question is a
// Yes/No box with the exclamation icon, owned by the asking window, and only Yes goes on; an
// error is an OK box with the exclamation icon and a caption of its own.

#include <string>

class TWinControl;

namespace toolkit {

bool AskYesNo(const TWinControl* owner, const std::string& text, const std::string& caption);
void ShowErrorBox(const TWinControl* owner, const std::string& text,
                  const std::string& caption = "Error");

} // namespace toolkit
