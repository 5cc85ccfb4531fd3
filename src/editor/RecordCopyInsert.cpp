// Copying the shown record into another register, second half: OK inserts the copy form's
// values as a new record of the target register and copies the record's attachment files to
// it. An OK that failed part-way keeps the record it inserted: OK again redoes only what is
// left, so the record is never inserted twice.

#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "editor/BusyFlag.h"
#include "editor/CanvasFields.h"
#include "editor/RecordValues.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/CodePage.h"
#include "platform/DataFolder.h"
#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "store/AttachmentNames.h"
#include "store/Bridge.h"
#include "store/BridgeSession.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/RecordInsertSql.h"
#include "store/RecordSql.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"

#include <algorithm>
#include <optional>
#include <vector>

class RecordCopier {
public:
    RecordCopier(TFormA& form, std::string sourceId)
        : m_form(form), m_main(*mainForm), m_bridge(LoginForm->IsMySQL),
          m_session(LoginForm->PhpSqlUrl, &form), m_sourceId(std::move(sourceId)) {}

    void Run();

private:
    // The new record's ID; nothing after the message of a failed insert.
    std::optional<std::string> InsertRecord();
    // Copies attachment field `field`'s file to the new record; false after the message naming
    // the field.
    bool CopyAttachment(int field, const std::string& newId);
    void CopyStoredFile(int field, const std::string& text, const std::string& newId);
    void ShowCopyFailure(int field, const std::string& reason) const;

    TFormA& m_form;
    TmainForm& m_main;
    const bool m_bridge;
    const store::BridgeSession m_session;
    const std::string m_sourceId;
    std::optional<TSQLiteDatabase> m_db;
};

void TFormA::BitBtn2Click(TObject*) {
    if (m_copying || !m_copyFormBuilt || mainForm == nullptr) {
        return;
    }
    const int index = mainForm->ListView1->ItemIndex();
    if (index < 0) {
        return;
    }
    const TListSubItems& row = *mainForm->ListView1->Items()->Item(index)->SubItems();
    const std::string sourceId(row.Strings(mainForm->FieldCount));
    const editor::BusyFlag copying(m_copying);
    RecordCopier(*this, sourceId).Run();
}

void RecordCopier::Run() {
    if (!m_form.m_copiedId &&
        !editor::CheckStorableValues(m_form, m_form.TargetModels, m_form.TargetNames)) {
        return;
    }
    if (!m_bridge) {
        m_db.emplace(SqliteOpenDatabase(m_main.DbPath));
    }
    const auto wait = browser::ShowWaitWindow(browser::WaitOperation::CopyRecord);
    if (!m_form.m_copiedId) {
        const std::optional<std::string> id = InsertRecord();
        if (!id) {
            return;
        }
        // From here on the record exists: OK again after a failure below keeps it.
        m_form.m_copiedId = id;
        m_form.m_copiedAttachments.clear();
    }
    const std::string newId = *m_form.m_copiedId;
    if (!m_bridge) {
        platform::ForceFolder(
            platform::FileStorageFolder(m_main.DbPath, store::RecordsTableName(m_main.CurTable)));
        platform::ForceFolder(platform::FileStorageFolder(
            m_main.DbPath, store::RecordsTableName(m_form.TargetTable)));
    }
    std::vector<int>& done = m_form.m_copiedAttachments;
    for (int i = 1; i <= m_form.TargetFieldCount; ++i) {
        if (m_form.TargetModels[static_cast<std::size_t>(i - 1)] != fmAttachment ||
            std::find(done.begin(), done.end(), i) != done.end()) {
            continue;
        }
        if (!CopyAttachment(i, newId)) {
            return;
        }
        done.push_back(i);
    }
    m_main.OpenTROV(m_main.CurTable);
    m_db.reset();
    m_form.Hide();
}

std::optional<std::string> RecordCopier::InsertRecord() {
    std::vector<std::string> values;
    for (int i = 1; i <= m_form.TargetFieldCount; ++i) {
        values.push_back(
            editor::StoredFieldValue(i, m_form.TargetModels[static_cast<std::size_t>(i - 1)]));
    }
    const std::string sql =
        store::InsertCopiedRecordSql(m_form.TargetTable, m_form.TargetNames, values);
    if (!m_bridge) {
        SqliteExecStatement(*m_db, sql);
        return std::to_string(SqliteLastInsertRowId(*m_db));
    }
    const std::optional<std::string> reply =
        m_session.ExecForReply(store::RecordsTableName(m_form.TargetTable), sql);
    if (!reply) {
        return std::nullopt;
    }
    std::optional<std::string> id = store::InsertedRecordId(*reply);
    if (!id) {
        MessageBox(&m_form, platform::ProgramText("文件上传出错，请检查网络及配置后重试！"),
                   platform::ProgramText("错误"), MB_OK | MB_ICONEXCLAMATION);
    }
    return id;
}

bool RecordCopier::CopyAttachment(int field, const std::string& newId) {
    const std::string text = editor::RecordValueText(field, fmAttachment);
    if (text.empty()) {
        return true;
    }
    const std::string& itemName = m_form.TargetNames[static_cast<std::size_t>(field - 1)];
    const std::string target = store::AttachmentFileName(newId, itemName, text);
    const std::string targetRecords = store::RecordsTableName(m_form.TargetTable);
    try {
        if (editor::HasFolderPart(text)) {
            // A file chosen with Load.
            if (m_bridge) {
                BridgeUploadFile(m_session.Url(), target, targetRecords, text);
            } else {
                platform::CopyFileReplacing(
                    text, platform::JoinPath(
                              platform::FileStorageFolder(m_main.DbPath, targetRecords), target));
            }
        } else {
            CopyStoredFile(field, text, newId);
        }
    } catch (const Exception& error) {
        ShowCopyFailure(field, error.Message());
        return false;
    }
    return true;
}

void RecordCopier::CopyStoredFile(int field, const std::string& text, const std::string& newId) {
    const auto index = static_cast<std::size_t>(field - 1);
    const std::string& sourceName = m_form.m_copySourceNames[index];
    const std::string source = store::AttachmentFileName(m_sourceId, sourceName, text);
    const std::string target = store::AttachmentFileName(newId, m_form.TargetNames[index], text);
    const std::string sourceRecords = store::RecordsTableName(m_main.CurTable);
    const std::string targetRecords = store::RecordsTableName(m_form.TargetTable);
    if (m_bridge) {
        const std::string reply =
            BridgeCopyFile(m_session.Url(), actCopyFile, targetRecords,
                           sourceRecords + "/" + source, targetRecords + "/" + target);
        if (reply != "ok") {
            throw Exception(reply);
        }
        return;
    }
    platform::CopyFileReplacing(
        platform::JoinPath(platform::FileStorageFolder(m_main.DbPath, sourceRecords), source),
        platform::JoinPath(platform::FileStorageFolder(m_main.DbPath, targetRecords), target));
}

void RecordCopier::ShowCopyFailure(int field, const std::string& reason) const {
    const std::string name = HexStrToStr(m_form.TargetNames[static_cast<std::size_t>(field - 1)]);
    MessageBox(&m_form,
               platform::ProgramText("“") + name + platform::ProgramText("”字段的附件复制失败：") +
                   reason,
               platform::ProgramText("错误"), MB_OK | MB_ICONEXCLAMATION);
}
