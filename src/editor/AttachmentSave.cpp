#include "editor/AttachmentSave.h"

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/RecordValues.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/DataFolder.h"
#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/FileQueries.h"
#include "platform/Paths.h"
#include "store/AttachmentNames.h"
#include "store/Bridge.h"
#include "store/BridgeSession.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/Schema.h"

namespace editor {

namespace {

// Calls `visit(field, itemName, text)` for every attachment field of the open register.
template <class Visit> void ForEachAttachment(Visit visit) {
    for (int i = 1; i <= mainForm->FieldCount; ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        if (mainForm->FieldModels[index] == fmAttachment) {
            visit(i, mainForm->FieldNames[index], RecordValueText(i, fmAttachment));
        }
    }
}

// Where a register's attachment files go: the bridge (not null) with the previews cached
// here, or the local storage folder.
struct AttachmentPlace {
    const store::BridgeSession* bridge = nullptr;
    std::string records;
    std::string folder = {}; // local backend
    std::string cache = {};  // bridge backend
};

// One field's file: a chosen file stored under its stored name, a cleared field's files
// deleted, a stored name left as it is.
void SaveOneAttachment(const AttachmentPlace& place, const std::string& recordId,
                       const std::string& itemName, const std::string& text) {
    const store::BridgeSession* bridge = place.bridge;
    const std::string& records = place.records;
    const std::string& folder = place.folder;
    const std::string& cache = place.cache;
    if (HasFolderPart(text)) {
        const std::string stored = store::AttachmentFileName(recordId, itemName, text);
        if (bridge != nullptr) {
            BridgeUploadFile(bridge->Url(), stored, records, text);
            platform::RemoveFile(platform::JoinPath(cache, stored));
        } else {
            platform::CopyFileReplacing(text, platform::JoinPath(folder, stored));
        }
    } else if (text.empty()) {
        // Only this field's files go: the record's other attachments stay.
        const std::string stem = store::AttachmentStem(recordId, itemName);
        if (bridge != nullptr) {
            BridgeDeleteFile(bridge->Url(), actDeleteFile, records, stem);
            if (platform::FolderExists(cache)) {
                platform::DeleteFilesByMask(platform::JoinPath(cache, stem + ".*"));
            }
        } else {
            platform::DeleteFilesByMask(platform::JoinPath(folder, stem + ".*"));
        }
    }
}

} // namespace

bool CheckChosenAttachments(TFormA& form, bool bridge) {
    bool fine = true;
    ForEachAttachment([&](int, const std::string&, const std::string& text) {
        if (!fine || !HasFolderPart(text)) {
            return;
        }
        if (!platform::FileExists(text)) {
            ShowMessage("The file " + text + " does not exist, upload failed!");
            fine = false;
        } else if (bridge && platform::FileSize(text).value_or(0) > store::kBridgeAttachmentLimit) {
            MessageBox(&form, "The file size exceeds the 8MB limit.", "Error",
                       MB_OK | MB_ICONEXCLAMATION);
            fine = false;
        }
    });
    return fine;
}

void SaveAttachments(const std::string& recordId, const store::BridgeSession* bridge,
                     const std::string& dbPath) {
    AttachmentPlace place{bridge, store::RecordsTableName(mainForm->CurTable)};
    if (bridge == nullptr) {
        place.folder = platform::FileStorageFolder(dbPath, place.records);
        platform::ForceFolder(place.folder);
    } else {
        // A replaced or deleted file's old preview must not be shown for it again.
        place.cache =
            platform::CacheFolder(LoginForm->DataDir, LoginForm->ServerDatabase, place.records);
    }
    ForEachAttachment([&](int, const std::string& itemName, const std::string& text) {
        try {
            SaveOneAttachment(place, recordId, itemName, text);
        } catch (const std::exception& error) {
            // The statement ran: the user must know that the record is there and this file
            // is not, and Save again stores it.
            throw Exception("The record was saved, but the file of the field " +
                            HexStrToStr(itemName) + " was not: " + error.what());
        }
    });
}

} // namespace editor
