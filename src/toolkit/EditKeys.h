#pragma once

// Headless editing of a typed key in an edit box: the text grows at its end, backspace removes
// the last character (both bytes of a double-byte one).

#include <string>

namespace toolkit {

// The text after typing `key`, or the same text when the key does nothing. `multiLine` makes
// Enter a line break (CR LF); `maxLength` 0 means no limit.
std::string TextAfterKey(const std::string& text, char key, bool multiLine, int maxLength);

} // namespace toolkit
