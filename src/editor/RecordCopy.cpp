// Copying the shown record into another register, first half: the copy form. The canvas is
// rebuilt with the target register's fields, each filled from the shown record's field of the
// same stored name, read again from the database in its stored form.

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/RecordValues.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "store/Backend.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/RecordSql.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"
#include "store/StoredDateTime.h"

#include <optional>

namespace {

// The shown record's field a target field is filled from: its kind, decoded Format and stored
// value.
struct SourceValue {
    int model = fmText;
    std::string format;
    std::string stored;
};

// A target picker's value from the source: the stored form when both are of the same kind, a
// text read in the target's Format; nothing when it makes no date or time.
std::optional<TDateTime> PickerValueOf(int model, const std::string& format,
                                       const SourceValue& source) {
    if (source.model == model) {
        return editor::StoredPickerValue(model, source.stored);
    }
    if (IsDateOrTime(source.model) || source.model == fmAttachment) {
        return std::nullopt;
    }
    try {
        const std::string text = HexStrToStr(source.stored);
        return editor::StoredPickerValue(model, model == fmDate ? ParseDateText(format, text)
                                                                : ParseTimeText(format, text));
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// A target text's value from the source: a date or time as it is displayed, any other kind
// decoded.
std::string TextValueOf(const SourceValue& source) {
    if (IsDateOrTime(source.model)) {
        return DisplayStoredValue(source.model, source.format, source.stored);
    }
    return HexStrToStr(source.stored);
}

} // namespace

class CopyFormBuilder {
public:
    CopyFormBuilder(TFormA& form, std::string recordId)
        : m_form(form), m_main(*mainForm), m_backend(LoginForm->BackendFor(&form, m_main.DbPath)),
          m_recordIdText(std::move(recordId)) {}

    // False when the building stopped after its message.
    bool Run();

private:
    bool ReadRecord();
    // The target's field count, its definitions read on the bridge; nothing after the box.
    std::optional<int> ReadTargetCount();
    void ReadTargetDefinition(int field);
    // The shown record's field whose stored name is the target field's; nothing without one.
    std::optional<SourceValue> MatchOf(int field);
    void BuildField(int field);
    void SetPicker(TDateTimePicker& picker, int field, const std::optional<SourceValue>& source);

    TFormA& m_form;
    TmainForm& m_main;
    const store::Backend m_backend;
    const std::string m_recordIdText;
    std::optional<TSQLiteTable> m_localRecord;
    std::optional<TSQLiteTable> m_localTargetDefs;
};

void TFormA::SubmitItemClick(TObject* Sender) {
    const auto* item = dynamic_cast<const TMenuItem*>(Sender);
    if (item == nullptr || mainForm == nullptr || m_copying) {
        return;
    }
    // The record copied is the main window's selected row; without one there is none.
    const int index = mainForm->ListView1->ItemIndex();
    if (index < 0) {
        return;
    }
    const TListSubItems& row = *mainForm->ListView1->Items()->Item(index)->SubItems();
    const std::string recordId(row.Strings(mainForm->FieldCount));

    // Whatever an earlier building or OK left is gone: OK shows only once this building ends.
    m_copyFormBuilt = false;
    m_copiedId.reset();
    m_copiedAttachments.clear();
    m_copySourceNames.clear();
    TargetFieldCount = 0;
    TargetModels.clear();
    TargetNames.clear();
    TargetFormats.clear();
    BitBtn2->Hide();
    Button2->Hide();
    sysbtn->Hide();
    Button3->Hide();
    SetCaption(platform::ProgramText("提交到其他数据库"));
    FreeCanvasControls();
    TargetTable = item->Name();

    if (CopyFormBuilder(*this, recordId).Run()) {
        m_copyFormBuilt = true;
        BitBtn2->Show();
    }
}

bool CopyFormBuilder::Run() {
    if (!ReadRecord()) {
        return false;
    }
    const std::optional<int> count = ReadTargetCount();
    if (!count) {
        return false;
    }
    const auto size = static_cast<std::size_t>(std::max(*count, 0));
    m_form.TargetModels.assign(size, 0);
    m_form.TargetNames.assign(size, std::string());
    m_form.TargetFormats.assign(size, std::string());
    m_form.m_copySourceNames.assign(size, std::string());
    m_form.TargetFieldCount = *count;
    for (int i = 1; i <= *count; ++i) {
        ReadTargetDefinition(i);
        BuildField(i);
    }
    return true;
}

bool CopyFormBuilder::ReadRecord() {
    const std::int64_t id = store::ParseRecordId(m_recordIdText);
    // The bridge's reply is read by position, the local row by column name (see MatchOf).
    if (m_backend.IsBridge()) {
        return m_backend.Bridge().QueryWithNotice(
            store::RecordsTableName(m_main.CurTable),
            store::SelectWholeRecordSql(store::Dialect::Bridge, m_main.CurTable, m_main.FieldNames,
                                        id),
            m_form.XMLDocument2, platform::ProgramText("出现未知错误！(错误代码:0204)"));
    }
    m_localRecord.emplace(
        m_backend.Local(),
        store::SelectWholeRecordSql(store::Dialect::Local, m_main.CurTable, m_main.FieldNames, id));
    return true;
}

std::optional<int> CopyFormBuilder::ReadTargetCount() {
    const std::string& target = m_form.TargetTable;
    // The bridge reads the target's definitions at once; the local file counts them here and
    // reads each field's row by its position (ReadTargetDefinition).
    if (m_backend.IsBridge()) {
        if (!m_backend.Bridge().QueryWithNotice(
                target, store::SelectCopyTargetFieldDefsSql(target), m_form.XMLDocument1,
                platform::ProgramText("出现未知错误！(错误代码:0204)"))) {
            return std::nullopt;
        }
        return static_cast<int>(m_form.XMLDocument1.RowCount());
    }
    m_localTargetDefs.emplace(m_backend.Local(),
                              store::SelectFieldDefsSql(store::Dialect::Local, target));
    return SqliteTableRowCount(*m_localTargetDefs);
}

void CopyFormBuilder::ReadTargetDefinition(int field) {
    const auto index = static_cast<std::size_t>(field - 1);
    std::string model;
    std::string format;
    if (m_backend.IsBridge()) {
        // The definitions' columns by position: ItemName, ShowTips, DefaultValue, Model, Format.
        const BridgeQueryReply& reply = m_form.XMLDocument1;
        m_form.TargetNames[index] = reply.ValueOrEmpty(index, 0);
        model = reply.ValueOrEmpty(index, 3);
        format = reply.ValueOrEmpty(index, 4);
        m_form.TargetModels[index] = model.empty() ? 0 : StrToInt(model);
    } else {
        // Locally the fields are taken by their NoId, 1, 2, 3 and so on.
        const TSQLiteTable row(m_backend.Local(),
                               store::SelectFieldDefSql(m_form.TargetTable, field));
        m_form.TargetModels[index] =
            StrToInt(SqliteFieldAsString(row, SqliteFieldIndex(row, "Model")));
        m_form.TargetNames[index] = SqliteFieldAsString(row, SqliteFieldIndex(row, "ItemName"));
        format = SqliteFieldAsString(row, SqliteFieldIndex(row, "Format"));
    }
    m_form.TargetFormats[index] = HexStrToStr(format);
}

std::optional<SourceValue> CopyFormBuilder::MatchOf(int field) {
    const std::string& name = m_form.TargetNames[static_cast<std::size_t>(field - 1)];
    for (int j = 1; j <= m_main.FieldCount; ++j) {
        const auto index = static_cast<std::size_t>(j - 1);
        if (m_main.FieldNames[index] != name) {
            continue;
        }
        SourceValue source{m_main.FieldModels[index], m_main.FieldFormats[index], {}};
        if (m_backend.IsBridge()) {
            // Column 0 is the ID; a reply without the record raises.
            const BridgeQueryReply& reply = m_form.XMLDocument2;
            const auto column = static_cast<std::size_t>(j);
            source.stored =
                reply.RowCount() == 0 ? reply.Value(0, column) : reply.ValueOrEmpty(0, column);
        } else {
            source.stored = SqliteFieldAsString(
                *m_localRecord, SqliteFieldIndex(*m_localRecord, store::FieldColumnName(name)));
        }
        return source;
    }
    return std::nullopt;
}

void CopyFormBuilder::BuildField(int field) {
    const auto index = static_cast<std::size_t>(field - 1);
    const int model = m_form.TargetModels[index];
    const std::string& format = m_form.TargetFormats[index];
    m_form.CurFieldModel = model;
    m_form.CurFieldFormat = format;
    m_form.CurFieldName = HexStrToStr(m_form.TargetNames[index]);
    const int y =
        editor::RecordRowOffset(field, field > 1 ? m_form.TargetModels[index - 1] : fmText);
    editor::PlaceFieldLabel(field, m_form.CurFieldName, y);

    const std::optional<SourceValue> source = MatchOf(field);
    std::string text;
    if (source && model == fmAttachment) {
        // Only a stored attachment has a file to copy; another kind leaves the field empty.
        if (source->model == fmAttachment) {
            text = HexStrToStr(source->stored);
            m_form.m_copySourceNames[index] = m_form.TargetNames[index];
        }
    } else if (source && !IsDateOrTime(model)) {
        text = TextValueOf(*source);
    }
    TControl* value = editor::PlaceRecordValue(field, model, format, y, text);
    if (auto* picker = dynamic_cast<TDateTimePicker*>(value)) {
        SetPicker(*picker, field, source);
    }
    if (model == fmAttachment) {
        editor::PlaceAttachmentControls(field, y, editor::AttachmentButtons::LoadOutClearScanEntry);
        // The shown record's stored file, through the modify form's preview: on the bridge from
        // the preview cache, which that form has most likely just filled with this very file.
        const std::string& sourceName = m_form.m_copySourceNames[index];
        if (!sourceName.empty()) {
            m_form.ShowStoredPreview(field, sourceName, text, m_recordIdText);
        }
    }
    editor::ScrollCanvasPast(y);
}

void CopyFormBuilder::SetPicker(TDateTimePicker& picker, int field,
                                const std::optional<SourceValue>& source) {
    const auto index = static_cast<std::size_t>(field - 1);
    const int model = m_form.TargetModels[index];
    std::optional<TDateTime> value;
    if (source && !source->stored.empty()) {
        value = PickerValueOf(model, m_form.TargetFormats[index], *source);
        if (!value) {
            using platform::ProgramText;
            ShowMessage(ProgramText("请注意：“") + m_form.CurFieldName +
                        (model == fmDate
                             ? ProgramText("”字段日期格式错误，现已改为系统当前日期！")
                             : ProgramText("”字段时间格式错误，现已改为系统当前时间！")));
        }
    }
    if (value) {
        picker.SetDateTime(*value);
    } else {
        picker.SetCurrent(model == fmDate ? Date() : Time());
    }
    // The picker shows its value in the target's Format, set after the value.
    picker.SetFormat(m_form.TargetFormats[index]);
}
