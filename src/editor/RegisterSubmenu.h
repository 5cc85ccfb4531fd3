#pragma once

// The record window's submenu of the registers a record can be copied into.

class TFormA;

namespace store {
class Backend;
}

namespace editor {

// Fills N6 with one item per register the user may open, other than the open one, whose
// records table exists; one item "None" when there is no other. False when the building
// stopped: after the bridge's network box or error code, or silently when the local index table
// is missing.
bool BuildRegisterSubmenu(TFormA& form, const store::Backend& backend);

} // namespace editor
