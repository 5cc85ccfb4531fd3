#include "editor/AttachmentSave.h"

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/RecordValues.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/FileQueries.h"
#include "store/AttachmentNames.h"
#include "store/Backend.h"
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

// One field's file: a chosen file stored under its stored name, a cleared field's files
// deleted, a stored name left as it is.
void SaveOneAttachment(const store::Backend& backend, const store::AttachmentPlace& place,
                       const std::string& recordId, const std::string& itemName,
                       const std::string& text) {
    if (HasFolderPart(text)) {
        backend.PutAttachment(place, text, store::AttachmentFileName(recordId, itemName, text));
    } else if (text.empty()) {
        // Only this field's files go: the record's other attachments stay.
        backend.RemoveAttachments(place, store::AttachmentStem(recordId, itemName));
    }
}

} // namespace

bool CheckChosenAttachments(TFormA& form, const store::Backend& backend) {
    bool fine = true;
    ForEachAttachment([&](int, const std::string&, const std::string& text) {
        if (!fine || !HasFolderPart(text)) {
            return;
        }
        if (!platform::FileExists(text)) {
            ShowMessage("The file " + text + " does not exist, upload failed!");
            fine = false;
        } else if (!backend.TakesAttachment(platform::FileSize(text).value_or(0))) {
            MessageBox(&form, "The file size exceeds the 8MB limit.", "Error",
                       MB_OK | MB_ICONEXCLAMATION);
            fine = false;
        }
    });
    return fine;
}

void SaveAttachments(const std::string& recordId, const store::Backend& backend,
                     const std::string& dbPath) {
    // A replaced or deleted file's old preview must not be shown for it again.
    const store::AttachmentPlace place = LoginForm->AttachmentPlaceOf(dbPath, mainForm->CurTable);
    backend.PrepareAttachments(place);
    ForEachAttachment([&](int, const std::string& itemName, const std::string& text) {
        try {
            SaveOneAttachment(backend, place, recordId, itemName, text);
        } catch (const std::exception& error) {
            // The statement ran: the user must know that the record is there and this file
            // is not, and Save again stores it.
            throw Exception("The record was saved, but the file of the field " +
                            HexStrToStr(itemName) + " was not: " + error.what());
        }
    });
}

} // namespace editor
