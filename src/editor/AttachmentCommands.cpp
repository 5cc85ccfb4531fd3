// The attachment buttons of the record window: Load a file into a field, write a stored file
// Out to a file the user names, Clear a field; the wizard's browse button; the image viewer.

#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "components/HttpGetFiles.h"
#include "editor/AttachmentDownloads.h"
#include "editor/CanvasFields.h"
#include "editor/ImagePreview.h"
#include "editor/RecordValues.h"
#include "editor/ShowImg.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/DataFolder.h"
#include "platform/FileOps.h"
#include "platform/FileQueries.h"
#include "platform/Paths.h"
#include "platform/TextBytes.h"
#include "platform/TextPieces.h"
#include "store/AttachmentNames.h"
#include "store/Bridge.h"
#include "store/FieldModel.h"
#include "store/Schema.h"

namespace {

constexpr const char* kPartialSuffix = ".download";

int FieldOf(TObject* sender) {
    auto* component = dynamic_cast<TComponent*>(sender);
    return component != nullptr ? static_cast<int>(component->Tag()) : 0;
}

// The file the user picks in the record window's open dialog; nothing when cancelled or
// refused (over the bridge's limit, after its box).
std::optional<std::string> ChooseAttachment(TFormA& form) {
    form.OpenDialog1->SetFileName("");
    form.OpenDialog1->SetFilter("*.*|*.*");
    form.OpenDialog1->SetOptions(ofHideReadOnly | ofNoChangeDir | ofFileMustExist);
    if (!form.OpenDialog1->Execute() || form.OpenDialog1->FileName().empty()) {
        return std::nullopt;
    }
    const std::string chosen = form.OpenDialog1->FileName();
    if (!LoginForm->BackendFor(&form, mainForm->DbPath)
             .TakesAttachment(platform::FileSize(chosen).value_or(0))) {
        MessageBox(&form, "The file size exceeds the 8MB limit.", "Error",
                   MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    return chosen;
}

void ShowNoPreview(TImage& image) {
    image.Picture()->Clear();
    image.SetBounds(image.Left(), image.Top(), 1, 1);
}

// The file a write-out goes to, or nothing when the user cancels or keeps an existing file.
std::optional<std::string> ChooseOutTarget(TFormA& form, const std::string& stored,
                                           const std::string& extension) {
    form.SaveDialog1->SetFileName(stored);
    form.SaveDialog1->SetTitle("Save to");
    form.SaveDialog1->SetFilter("*" + extension + "|*" + extension);
    if (!form.SaveDialog1->Execute() || form.SaveDialog1->FileName().empty()) {
        return std::nullopt;
    }
    std::string target = form.SaveDialog1->FileName();
    if (!platform::EqualsNoCase(platform::FileExtension(target), extension)) {
        target += extension;
    }
    if (platform::FileExists(target) &&
        MessageBox(&form, "The file already exists, do you want to overwrite the old file?",
                   "Confirm overwrite", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        return std::nullopt;
    }
    return target;
}

} // namespace

void TFormA::btnLoadfileClick(TObject*) {
    if (const auto chosen = ChooseAttachment(*this)) {
        ComboBox2->SetText(*chosen);
    }
}

void TFormA::myBt1Click(TObject* Sender) {
    const int field = FieldOf(Sender);
    const auto chosen = ChooseAttachment(*this);
    if (!chosen) {
        return;
    }
    if (auto* edit = editor::FindFieldControl<TEdit>(editor::kValuePrefix, field)) {
        edit->SetText(*chosen);
    }
    auto* image = editor::FindFieldControl<TImage>(editor::kImagePrefix, field);
    if (image == nullptr) {
        return;
    }
    if (!HasPreviewExtension(*chosen)) {
        image->SetBounds(image->Left(), image->Top(), 1, 1);
        return;
    }
    LoadPreview(*image, *chosen);
}

void TFormA::myBt3Click(TObject* Sender) {
    const int field = FieldOf(Sender);
    if (auto* edit = editor::FindFieldControl<TEdit>(editor::kValuePrefix, field)) {
        edit->SetText("");
    }
    // The picture goes with the file, so that the viewer cannot show it either.
    if (auto* image = editor::FindFieldControl<TImage>(editor::kImagePrefix, field)) {
        ShowNoPreview(*image);
    }
}

void TFormA::myBt2Click(TObject* Sender) {
    const int field = FieldOf(Sender);
    const std::string stored = editor::RecordValueText(field, fmAttachment);
    // A file chosen and not saved yet has no stored copy to write out.
    if (stored.empty() || editor::HasFolderPart(stored)) {
        return;
    }
    try {
        const std::string extension(platform::FileExtension(stored));
        const auto target = ChooseOutTarget(*this, stored, extension);
        if (!target) {
            return;
        }
        const TListItem* row = mainForm->ListView1->Selected();
        if (row == nullptr) {
            ShowMessage("Export failed!");
            return;
        }
        const std::string recordId(row->SubItems()->Strings(FieldPos));
        const std::string records = store::RecordsTableName(mainForm->CurTable);
        // In the copy form the field stands at the target register's position: its file is the
        // shown record's one of the field it was filled from, found by that field's stored name.
        const std::size_t index = static_cast<std::size_t>(field - 1);
        const std::vector<std::string>& itemNames =
            m_copyFormBuilt ? m_copySourceNames : mainForm->FieldNames;
        if (index >= itemNames.size() || itemNames[index].empty()) {
            ShowMessage("Export failed!");
            return;
        }
        const std::string name = store::AttachmentFileName(recordId, itemNames[index], stored);
        // Seen to differ: the server's copy comes down behind a wait window, the local at once.
        if (LoginForm->IsMySQL) {
            StartFileDownload(store::ServerFileUrl(LoginForm->PhpSqlUrl, LoginForm->ServerDatabase,
                                                   records, name),
                              *target, field);
            return;
        }
        const std::string source =
            platform::JoinPath(platform::FileStorageFolder(mainForm->DbPath, records), name);
        if (!platform::FileExists(source)) {
            ShowMessage("The database file does not exist, export failed.");
            return;
        }
        platform::CopyFileReplacing(source, *target);
        ShowMessage("Export succeeded!");
    } catch (const std::exception&) {
        ShowMessage("Export failed!");
    }
}

void TFormA::StartFileDownload(const std::string& url, const std::string& fileName, int tag) {
    // The download goes to a file of its own made beside the target and replaces the target
    // only when complete: a failure leaves the file the user chose to replace as it was, and
    // no other file of the user's is written, taken up again or removed.
    const std::string partial = components::CreateFreshTarget(fileName, kPartialSuffix);
    try {
        Downloads().Start(
            url, partial, editor::kFileDownloadLimit, tag,
            [this, fileName](TObject* sender, const std::string& file, std::int64_t size,
                             int endTag) {
                platform::RemoveFile(components::SideFileName(file));
                if (!platform::RenameFileReplacing(file, fileName)) {
                    FileDownloadError(sender);
                    return;
                }
                FileDownloadDone(sender, fileName, size, endTag);
            },
            [this](TObject* sender) { FileDownloadError(sender); },
            browser::ShowWaitWindow(browser::WaitOperation::SaveAttachment));
    } catch (...) {
        platform::RemoveFile(partial);
        throw;
    }
}

void TFormA::FileDownloadDone(TObject*, const std::string& FileName, std::int64_t, int) {
    ShowMessage("The file " + FileName + " output successfully.");
}

void TFormA::FileDownloadError(TObject* Sender) {
    // What was fetched is not kept: the next write-out starts afresh.
    if (auto* get = dynamic_cast<THTTPGet*>(Sender)) {
        platform::RemoveFile(get->FileName);
        platform::RemoveFile(components::SideFileName(get->FileName));
    }
    ShowMessage("The file output faild.");
}

void TFormA::myImg1Click(TObject* Sender) {
    if (auto* image = dynamic_cast<TImage*>(Sender)) {
        OpenImageViewer(*this, *image);
    }
}
