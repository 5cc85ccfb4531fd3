#include "editor/AttachmentSave.h"

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/RecordValues.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/DataFolder.h"
#include "platform/FileOps.h"
#include "platform/FileQueries.h"
#include "platform/Paths.h"
#include "store/AttachmentNames.h"
#include "store/Bridge.h"
#include "store/BridgeSession.h"
#include "store/FieldModel.h"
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
    const std::string records = store::RecordsTableName(mainForm->CurTable);
    std::string folder;
    std::string cache;
    if (bridge == nullptr) {
        folder = platform::FileStorageFolder(dbPath, records);
        platform::ForceFolder(folder);
    } else {
        // A replaced or deleted file's old preview must not be shown for it again.
        cache = platform::CacheFolder(LoginForm->DataDir, LoginForm->ServerDatabase, records);
    }
    ForEachAttachment([&](int, const std::string& itemName, const std::string& text) {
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
    });
}

} // namespace editor
