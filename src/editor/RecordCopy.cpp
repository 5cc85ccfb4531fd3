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
#include "store/FieldDefinitions.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/RecordReaders.h"
#include "store/RecordSql.h"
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

// The message of a reply of the copy's bridge reads that is not XML.
std::string UnknownErrorText() {
    return platform::ProgramText("出现未知错误！(错误代码:0204)");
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
    bool ReadTargetDefinitions();
    void ReadTargetDefinition(int field);
    // The shown record's field whose stored name is the target field's; nothing without one.
    std::optional<SourceValue> MatchOf(int field);
    void BuildField(int field);
    void SetPicker(TDateTimePicker& picker, int field, const std::optional<SourceValue>& source);

    TFormA& m_form;
    TmainForm& m_main;
    const store::Backend m_backend;
    const std::string m_recordIdText;
    std::optional<store::WholeRecord> m_record;
    std::optional<store::FieldDefinitions> m_targetDefinitions;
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
    if (!ReadRecord() || !ReadTargetDefinitions()) {
        return false;
    }
    const int count = m_targetDefinitions->Count();
    const auto size = static_cast<std::size_t>(count);
    m_form.TargetModels.assign(size, 0);
    m_form.TargetNames.assign(size, std::string());
    m_form.TargetFormats.assign(size, std::string());
    m_form.m_copySourceNames.assign(size, std::string());
    m_form.TargetFieldCount = count;
    for (int i = 1; i <= count; ++i) {
        ReadTargetDefinition(i);
        BuildField(i);
    }
    return true;
}

bool CopyFormBuilder::ReadRecord() {
    m_record = store::WholeRecord::Read(m_backend, m_main.CurTable, m_main.FieldNames,
                                        store::ParseRecordId(m_recordIdText), UnknownErrorText(),
                                        m_form.XMLDocument2);
    return m_record.has_value();
}

bool CopyFormBuilder::ReadTargetDefinitions() {
    const std::string& target = m_form.TargetTable;
    m_targetDefinitions = store::FieldDefinitions::Read(
        m_backend, target, store::SelectCopyTargetFieldDefsSql(m_backend.Dialect(), target),
        {"ItemName", "ShowTips", "DefaultValue", "Model", "Format"}, UnknownErrorText(),
        m_form.XMLDocument1);
    return m_targetDefinitions.has_value();
}

void CopyFormBuilder::ReadTargetDefinition(int field) {
    const auto index = static_cast<std::size_t>(field - 1);
    m_targetDefinitions->ForField(field, [&](const store::QueryRow& row) {
        // The bridge's row without a kind is a text field; the local file's empty kind raises.
        const std::optional<std::string> model = row.ValueIfAny(3);
        const std::string name = row.ValueOrEmpty(0);
        const std::string format = row.ValueOrEmpty(4);
        m_form.TargetModels[index] = model ? StrToInt(*model) : 0;
        m_form.TargetNames[index] = name;
        m_form.TargetFormats[index] = HexStrToStr(format);
    });
}

std::optional<SourceValue> CopyFormBuilder::MatchOf(int field) {
    const std::string& name = m_form.TargetNames[static_cast<std::size_t>(field - 1)];
    for (int j = 1; j <= m_main.FieldCount; ++j) {
        const auto index = static_cast<std::size_t>(j - 1);
        if (m_main.FieldNames[index] != name) {
            continue;
        }
        // A record that is gone raises here, at the first field matched.
        return SourceValue{m_main.FieldModels[index], m_main.FieldFormats[index],
                           m_record->Value(index)};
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
