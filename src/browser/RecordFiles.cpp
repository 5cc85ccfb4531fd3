#include "browser/RecordFiles.h"

#include "login/Login.h"
#include "platform/DataFolder.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "store/AttachmentNames.h"
#include "store/Schema.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace browser {

namespace {

namespace fs = std::filesystem;

// The folder of the register's cached previews; nothing with the local backend, whose files are
// read where they are stored and never cached.
std::optional<std::string> CachedPreviews(const std::string& table) {
    if (!LoginForm->IsMySQL) {
        return std::nullopt;
    }
    return platform::CacheFolder(LoginForm->DataDir, LoginForm->ServerDatabase,
                                 store::RecordsTableName(table));
}

// Deletes the files of the cache folder whose names begin with `prefix`. A preview that stays
// is only fetched again, so a failure is not worth a word.
void RemoveCachedFiles(const std::string& folder, const std::string& prefix) {
    const std::optional<fs::path> native = platform::NativePath(folder);
    std::error_code error;
    if (!native || !fs::is_directory(*native, error)) {
        return;
    }
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(*native, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (it->path().filename().string().starts_with(prefix)) {
            doomed.push_back(it->path());
        }
    }
    for (const fs::path& file : doomed) {
        fs::remove(file, error);
    }
}

} // namespace

void ForgetRecordPreviews(const std::string& table, const std::vector<std::int64_t>& ids) {
    const std::optional<std::string> folder = CachedPreviews(table);
    if (!folder) {
        return;
    }
    for (const std::int64_t id : ids) {
        // "<ID>_x_": the record's previews and no other record's (1_x_ is no prefix of 11_x_).
        RemoveCachedFiles(*folder, store::AttachmentStem(std::to_string(id), ""));
    }
}

void ForgetRegisterPreviews(const std::string& table) {
    if (const std::optional<std::string> folder = CachedPreviews(table)) {
        DeleteFolderTree(*folder);
    }
}

} // namespace browser
