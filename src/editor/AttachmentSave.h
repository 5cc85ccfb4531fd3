#pragma once

// The attachment files of a saved record: chosen files copied into the register's storage
// folder or uploaded to the bridge, cleared fields' files deleted.

#include <string>

class TFormA;

namespace store {
class BridgeSession;
}

namespace editor {

// Before anything is written: every newly chosen file (a text with a folder part) exists and,
// on the bridge, is at most the bridge's limit. False after the message of the first that
// is not.
bool CheckChosenAttachments(TFormA& form, bool bridge);

// Stores the attachments of the record written as `recordId`: a chosen file under its stored
// name, a cleared field's stored files deleted, a stored name kept as it is. Bridge backend
// through `bridge`, local backend (bridge null) in the storage folder beside `dbPath`. A failed
// request or copy raises its error.
void SaveAttachments(const std::string& recordId, const store::BridgeSession* bridge,
                     const std::string& dbPath);

} // namespace editor
