#include "browser/RecordFiles.h"

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "platform/DataFolder.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "store/AttachmentNames.h"
#include "store/Bridge.h"
#include "store/Schema.h"
#include "toolkit/Questions.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace browser {

namespace {

namespace fs = std::filesystem;

// Deletes the files of the local folder whose names begin with `prefix` (every file for an
// empty prefix); the reason of the first that stays.
std::optional<std::string> RemoveLocalFiles(const std::string& folder, const std::string& prefix) {
    const std::optional<fs::path> native = platform::NativePath(folder);
    std::error_code error;
    if (!native || !fs::is_directory(*native, error)) {
        return std::nullopt; // nothing was ever stored
    }
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(*native, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (it->path().filename().string().starts_with(prefix)) {
            doomed.push_back(it->path());
        }
    }
    if (error) {
        return folder + ": " + error.message();
    }
    for (const fs::path& file : doomed) {
        if (fs::remove_all(file, error) == static_cast<std::uintmax_t>(-1) || error) {
            return file.string() + ": " + error.message();
        }
    }
    return std::nullopt;
}

// One delete request of the bridge; its failure's message.
std::optional<std::string> RemoveServerFiles(const std::string& records,
                                             const std::string& delfile) {
    try {
        BridgeDeleteFile(LoginForm->PhpSqlUrl, actDeleteFile, records, delfile);
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

std::string CachedPreviews(const std::string& records) {
    return platform::CacheFolder(LoginForm->DataDir, LoginForm->ServerDatabase, records);
}

} // namespace

std::optional<std::string> RemoveRecordFiles(const TmainForm& form, const std::string& table,
                                             const std::vector<std::int64_t>& ids) {
    const std::string records = store::RecordsTableName(table);
    for (const std::int64_t id : ids) {
        // "<ID>_x_": the record's files and no other record's (1_x_ is no prefix of 11_x_).
        const std::string prefix = store::AttachmentStem(std::to_string(id), "");
        std::optional<std::string> failure;
        if (LoginForm->IsMySQL) {
            failure = RemoveServerFiles(records, std::to_string(id));
            (void)RemoveLocalFiles(CachedPreviews(records), prefix);
        } else {
            failure = RemoveLocalFiles(platform::FileStorageFolder(form.DbPath, records), prefix);
        }
        if (failure) {
            return failure;
        }
    }
    return std::nullopt;
}

std::optional<std::string> RemoveRegisterFiles(const TmainForm& form, const std::string& table) {
    const std::string records = store::RecordsTableName(table);
    if (LoginForm->IsMySQL) {
        DeleteFolderTree(CachedPreviews(records));
        return RemoveServerFiles(records, std::string(store::kEveryStoredFile));
    }
    return RemoveLocalFiles(platform::FileStorageFolder(form.DbPath, records), "");
}

void ReportFilesLeft(const TmainForm& form, const std::string& reason) {
    toolkit::ShowErrorBox(&form, "The records were deleted, but their attached files could not be "
                                 "deleted: " +
                                     reason);
}

} // namespace browser
