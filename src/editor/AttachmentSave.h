#pragma once

// The attachment files of a saved record: chosen files copied into the register's storage
// folder or uploaded to the bridge, cleared fields' files deleted.

#include <string>

class TFormA;

namespace store {
class Backend;
}

namespace editor {

// Before anything is written: every newly chosen file (a text with a folder part) exists and
// the backend takes its size. False after the message of the first that is not.
bool CheckChosenAttachments(TFormA& form, const store::Backend& backend);

// Stores the attachments of the record written as `recordId`: a chosen file under its stored
// name, a cleared field's stored files deleted, a stored name kept as it is; the local backend
// keeps them in the storage folder beside `dbPath`. A failed request or copy raises its error.
void SaveAttachments(const std::string& recordId, const store::Backend& backend,
                     const std::string& dbPath);

} // namespace editor
