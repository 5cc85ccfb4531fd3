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
#include "platform/Errors.h"
#include "store/AttachmentNames.h"
#include "store/Backend.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/RecordInsertSql.h"
#include "store/RecordSql.h"
#include "store/Schema.h"

#include <algorithm>
#include <optional>
#include <vector>

class RecordCopier {
public:
    RecordCopier(TFormA& form, std::string sourceId)
        : m_form(form), m_main(*mainForm), m_backend(LoginForm->BackendFor(&form, m_main.DbPath)),
          m_source(LoginForm->AttachmentPlaceOf(m_main.DbPath, m_main.CurTable)),
          m_target(LoginForm->AttachmentPlaceOf(m_main.DbPath, form.TargetTable)),
          m_sourceId(std::move(sourceId)) {
        // The new record's files have no preview to forget.
        m_target.cache.clear();
    }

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
    const store::Backend m_backend;
    const store::AttachmentPlace m_source;
    store::AttachmentPlace m_target;
    const std::string m_sourceId;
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
    m_backend.OpenLocalFile();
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
    m_backend.PrepareAttachments(m_source);
    m_backend.PrepareAttachments(m_target);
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
    m_backend.CloseLocalFile();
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
    std::optional<std::string> id;
    if (!m_backend.Insert(m_target.records, sql, id)) {
        return std::nullopt;
    }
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
    try {
        if (editor::HasFolderPart(text)) {
            // A file chosen with Load.
            m_backend.PutAttachment(m_target, text, target);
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
    m_backend.CopyAttachment(
        m_source, store::AttachmentFileName(m_sourceId, m_form.m_copySourceNames[index], text),
        m_target, store::AttachmentFileName(newId, m_form.TargetNames[index], text));
}

void RecordCopier::ShowCopyFailure(int field, const std::string& reason) const {
    const std::string name = HexStrToStr(m_form.TargetNames[static_cast<std::size_t>(field - 1)]);
    MessageBox(&m_form,
               platform::ProgramText("“") + name + platform::ProgramText("”字段的附件复制失败：") +
                   reason,
               platform::ProgramText("错误"), MB_OK | MB_ICONEXCLAMATION);
}
