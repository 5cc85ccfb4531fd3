// The previews of attachment fields on the record window's canvas.

#include "browser/mainUnit.h"
#include "components/HttpGetFiles.h"
#include "editor/AttachmentDownloads.h"
#include "editor/CachedPreview.h"
#include "editor/CanvasFields.h"
#include "editor/ImagePreview.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/DataFolder.h"
#include "platform/FileOps.h"
#include "platform/FileQueries.h"
#include "platform/Paths.h"
#include "store/AttachmentNames.h"
#include "store/Bridge.h"
#include "store/Schema.h"

void TFormA::ShowAttachmentPreview(int field, const std::string& fileName,
                                   const std::optional<std::string>& recordId) {
    if (!recordId) {
        auto* image = editor::FindFieldControl<TImage>(editor::kImagePrefix, field);
        if (image != nullptr && HasPreviewExtension(fileName)) {
            LoadPreview(*image, fileName); // the file just chosen
        }
        return;
    }
    ShowStoredPreview(field, mainForm->FieldNames[static_cast<std::size_t>(field - 1)], fileName,
                      *recordId);
}

void TFormA::ShowStoredPreview(int field, const std::string& itemName, const std::string& fileName,
                               const std::string& recordId) {
    auto* image = editor::FindFieldControl<TImage>(editor::kImagePrefix, field);
    if (image == nullptr || !HasPreviewExtension(fileName)) {
        return;
    }
    const std::string records = store::RecordsTableName(mainForm->CurTable);
    const std::string stored = store::AttachmentFileName(recordId, itemName, fileName);
    // Seen to differ: the server's picture comes from the cache, or later from a download.
    if (!LoginForm->IsMySQL) {
        LoadPreview(*image, platform::JoinPath(
                                platform::FileStorageFolder(mainForm->DbPath, records), stored));
        return;
    }
    const std::string folder =
        platform::CacheFolder(LoginForm->DataDir, LoginForm->ServerDatabase, records);
    const std::string cached = platform::JoinPath(folder, stored);
    const std::string url =
        store::ServerFileUrl(LoginForm->PhpSqlUrl, LoginForm->ServerDatabase, records, stored);
    // A side file left beside it means its download broke off: fetch the rest.
    if (platform::FileExists(cached) && !platform::FileExists(components::SideFileName(cached))) {
        if (editor::CompareWithServer(url, cached) != editor::CachedCopy::Changed) {
            LoadPreview(*image, cached);
            return;
        }
        // Another record's file under a reused ID, or an older one: never shown again.
        platform::RemoveFile(cached);
    }
    try {
        platform::ForceFolder(folder);
        StartImageDownload(url, cached, field);
    } catch (const std::exception&) {
        // No preview: the image stays 1 x 1.
    }
}

void TFormA::StartImageDownload(const std::string& url, const std::string& fileName, int tag) {
    const int generation = m_canvasGeneration;
    Downloads().Start(url, fileName, editor::kPreviewDownloadLimit, tag,
                      [this, generation](TObject* sender, const std::string& file,
                                         std::int64_t size, int endTag) {
                          // The canvas was cleared or built again since: its image is gone
                          // or belongs to another record. The cached file is whole all the same.
                          if (generation == m_canvasGeneration) {
                              ImageDownloadDone(sender, file, size, endTag);
                          } else {
                              editor::KeepServerDate(file);
                          }
                      },
                      {});
}

void TFormA::ImageDownloadDone(TObject*, const std::string& FileName, std::int64_t, int mtag) {
    editor::KeepServerDate(FileName);
    if (auto* image = editor::FindFieldControl<TImage>(editor::kImagePrefix, mtag)) {
        LoadPreview(*image, FileName);
    }
}

editor::AttachmentDownloads& TFormA::Downloads() {
    if (!m_downloads) {
        m_downloads = std::make_shared<editor::AttachmentDownloads>();
    }
    return *m_downloads;
}
