#pragma once

// What the program's office servers take from the program around them.

#include "platform/office/OfficeServers.h"

namespace login {

// Documents a visible server leaves to the user go to the output folder of the data folder the
// login chose, asked when the server is released; a paste takes the clipboard's bitmap (the QR
// symbol of document output) as a PNG picture; a document no program could open is named in a
// plain message, so the user knows where to find it.
office::OfficeEnvironment ProgramOfficeEnvironment();

} // namespace login
