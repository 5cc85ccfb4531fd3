// Save: the record on the canvas written into the open register's records table, the main
// window's list brought up to date, the record's attachment files stored, the window hidden.

#include "browser/WaitTexts.h"
#include "browser/mainUnit.h"
#include "editor/AttachmentSave.h"
#include "editor/BusyFlag.h"
#include "editor/RecordValues.h"
#include "editor/UniqueFieldCheck.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/Bridge.h"
#include "store/BridgeNotice.h"
#include "store/RecordSql.h"
#include "store/SQLiteDatabase.h"
#include "store/StoredDateTime.h"

#include <optional>
#include <vector>

class RecordSaver {
public:
    explicit RecordSaver(TFormA& form)
        : m_form(form), m_main(*mainForm), m_db(SqliteOpenDatabase(m_main.DbPath)),
          m_backend(LoginForm->BackendFor(&form, m_db)) {}

    void Run();

private:
    // The record this save rewrites: the selected row's in the modify mode, the one an earlier
    // save of this showing inserted; nothing for a new record.
    std::optional<std::string> RecordToRewrite() const;
    void ReadStoredValues();
    // Runs the statement; false after the bridge's box. Sets m_recordId.
    bool WriteRecord();
    // The network box of a statement that failed on the bridge.
    void ShowWriteFailure(const store::BridgeExecReply& reply) const;
    void RewriteListRow();
    // The ID of the record just inserted when the database did not say it: the reloaded
    // list's last row.
    std::optional<std::string> LastListRowId() const;

    TFormA& m_form;
    TmainForm& m_main;
    // The local file is opened with either backend, before anything else.
    TSQLiteDatabase m_db;
    const store::Backend m_backend;
    std::optional<std::string> m_recordId;
    std::vector<std::string> m_stored;
};

void TFormA::Button2Click(TObject*) {
    if (m_saving || mainForm == nullptr || !HasEveryFieldControl()) {
        return;
    }
    const editor::BusyFlag saving(m_saving);
    RecordSaver(*this).Run();
}

void RecordSaver::Run() {
    const bool modify = m_main.EditorMode == emModify;
    m_recordId = RecordToRewrite();
    if (modify && !m_recordId) {
        return;
    }
    if (m_main.FieldCount < 1) {
        // Nothing to write: a register without fields has no column to give a value.
        m_form.Hide();
        return;
    }
    // The values are the ones the user saved: read before any box or wait lets messages run.
    ReadStoredValues();
    if (!editor::CheckStorableValues(m_form, m_main.FieldModels, m_main.FieldNames) ||
        !editor::CheckChosenAttachments(m_form, m_backend) ||
        !editor::UniqueFieldCheck(m_form, m_backend, m_recordId)) {
        return;
    }
    const auto wait = browser::ShowWaitWindow(browser::WaitOperation::SaveRecord);
    if (!WriteRecord()) {
        return;
    }
    if (modify) {
        RewriteListRow();
    } else {
        // From here on the record exists: saving again after a failure below rewrites it.
        m_form.m_insertedId = m_recordId;
        m_main.OpenTROV(m_main.CurTable);
        if (!m_recordId) {
            m_recordId = LastListRowId();
            m_form.m_insertedId = m_recordId;
        }
    }
    if (m_recordId) {
        editor::SaveAttachments(*m_recordId, m_backend, m_main.DbPath);
    }
    m_form.Hide();
}

std::optional<std::string> RecordSaver::RecordToRewrite() const {
    if (m_main.EditorMode != emModify) {
        return m_form.m_insertedId;
    }
    const int index = m_main.ListView1->ItemIndex();
    if (index < 0) {
        return std::nullopt;
    }
    const TListSubItems& row = *m_main.ListView1->Items()->Item(index)->SubItems();
    return std::string(row.Strings(m_main.FieldCount));
}

void RecordSaver::ReadStoredValues() {
    m_stored.clear();
    for (int i = 1; i <= m_main.FieldCount; ++i) {
        m_stored.push_back(
            editor::StoredFieldValue(i, m_main.FieldModels[static_cast<std::size_t>(i - 1)]));
    }
}

bool RecordSaver::WriteRecord() {
    const std::string& table = m_main.CurTable;
    const std::string sql = m_recordId ? store::UpdateRecordSql(table, m_main.FieldNames, m_stored,
                                                                store::ParseRecordId(*m_recordId))
                                       : store::InsertRecordSql(table, m_main.FieldNames, m_stored);
    // Seen to differ: only the bridge can lose an insert's reply, and says so in its own box.
    if (m_backend.IsBridge()) {
        const store::BridgeExecReply reply =
            m_backend.Bridge().ExecTellingHow(store::RecordsTableName(table), sql);
        if (reply.text == store::kBridgeFailed) {
            ShowWriteFailure(reply);
            return false;
        }
        if (!m_recordId) {
            m_recordId = store::InsertedRecordId(reply.text);
        }
        return true;
    }
    SqliteExecStatement(m_db, sql);
    if (!m_recordId) {
        m_recordId = std::to_string(SqliteLastInsertRowId(m_db));
    }
    return true;
}

void RecordSaver::ShowWriteFailure(const store::BridgeExecReply& reply) const {
    if (m_recordId || !reply.unanswered) {
        store::ShowNetworkError(&m_form);
        return;
    }
    // The insert went out whole and no reply came: the bridge may have stored it, and the
    // user checks the list before saving it again.
    MessageBox(&m_form, std::string(store::kNetworkErrorText) + "\nThe record may have been saved.",
               std::string(store::kNetworkErrorCaption), MB_OK | MB_ICONEXCLAMATION);
}

void RecordSaver::RewriteListRow() {
    const int index = m_main.ListView1->ItemIndex();
    if (index < 0) {
        return;
    }
    TListSubItems& row = *m_main.ListView1->Items()->Item(index)->SubItems();
    for (std::size_t i = 0; i < m_stored.size(); ++i) {
        row.SetString(static_cast<int>(i), DisplayStoredValue(m_main.FieldModels[i],
                                                              m_main.FieldFormats[i], m_stored[i]));
    }
}

std::optional<std::string> RecordSaver::LastListRowId() const {
    const TListItems& items = *m_main.ListView1->Items();
    if (items.Count() == 0) {
        return std::nullopt;
    }
    const TListSubItems& row = *items.Item(items.Count() - 1)->SubItems();
    if (row.Count() <= m_main.FieldCount) {
        return std::nullopt;
    }
    return std::string(row.Strings(m_main.FieldCount));
}
