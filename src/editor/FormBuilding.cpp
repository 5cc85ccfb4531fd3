// Showing the record window: the canvas built for the main window's editor mode from the open
// register's field definitions, and the bottom panel set for that mode.

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/RecordValues.h"
#include "editor/RegisterSubmenu.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/IntegerText.h"
#include "store/Backend.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/RecordReaders.h"
#include "store/RecordSql.h"

#include <optional>

namespace {

using editor::FocusIfPossible;

} // namespace

// The building of one showing. With the local backend the statements of the building run on
// the database file, opened once for the showing when first needed.
class FormBuilder {
public:
    explicit FormBuilder(TFormA& form)
        : m_form(form), m_main(*mainForm), m_backend(LoginForm->BackendFor(&form, m_main.DbPath)) {}

    // False when the showing stopped on a failure that was shown already.
    bool Run(int mode);

private:
    bool BuildRecordFields(bool scanEntry);
    void BuildSearchFields();
    // The stored date or time of field i, read again by the record's ID; nothing after the
    // bridge's box.
    std::optional<std::string> ReadStoredValue(int field);
    void SetPickerValue(TDateTimePicker& picker, const std::optional<std::string>& stored);

    TFormA& m_form;
    TmainForm& m_main;
    const store::Backend m_backend;
    // The record of the modify mode, as its row's last sub-item gives it.
    std::string m_recordIdText;
    // Its stored dates and times, read at the first one.
    std::optional<store::RecordFields> m_record;
};

void TFormA::FormShow(TObject*) {
    if (mainForm == nullptr || mainForm->EditorMode < 1) {
        return;
    }
    m_insertedId.reset();
    m_saving = false;
    m_copyFormBuilt = false;
    m_copiedId.reset();
    m_copiedAttachments.clear();
    try {
        if (!FormBuilder(*this).Run(mainForm->EditorMode)) {
            StopShowing();
        }
    } catch (...) {
        StopShowing();
        throw;
    }
}

void TFormA::StopShowing() {
    FreeCanvasControls();
    HideWizardInputs();
    for (TControl* command : std::initializer_list<TControl*>{
             Label1, ComboBox2, btnLoadfile, Button1, Button2, Button3, sysbtn, Button4, BitBtn2}) {
        command->Hide();
    }
    Button6->Show();
}

bool FormBuilder::Run(int mode) {
    m_form.BitBtn2->Hide();
    m_form.N6->Clear();
    if (mode == emModify || mode == emSearch) {
        if (!editor::BuildRegisterSubmenu(m_form, m_backend)) {
            return false;
        }
    }
    m_form.RegisterPresets.fill(std::string());
    m_main.SetEnabled(false);
    m_form.sysbtn->Hide();
    m_form.ComboBox2->Hide();
    m_form.btnLoadfile->Hide();
    m_form.HideWizardInputs();
    switch (mode) {
    case emInsert:
        m_form.SetCaption("Insert");
        m_form.Button1->Show();
        m_form.Label1->Show();
        m_form.Button3->Hide();
        m_form.Button2->Hide();
        m_form.Button4->Hide();
        // A register without fields has nothing to enter.
        if (m_main.FieldCount < 1) {
            return false;
        }
        m_form.FieldPos = 1;
        m_form.LoadWizardField();
        return true;
    case emModify:
    case emScanEntry:
        return BuildRecordFields(mode == emScanEntry);
    case emSearch:
        BuildSearchFields();
        return true;
    default:
        return true;
    }
}

bool FormBuilder::BuildRecordFields(bool scanEntry) {
    m_form.SetCaption(scanEntry ? platform::ProgramText("扫描枪录入") : std::string("Modify"));
    m_form.Button1->Hide();
    m_form.Label1->Hide();
    m_form.Button4->Hide();
    m_form.Button3->Show();
    m_form.Button2->Show();
    m_form.sysbtn->Show();
    FocusIfPossible(m_form.Button2);
    m_form.FieldPos = m_main.FieldCount;

    const TListItem* row = nullptr;
    if (!scanEntry) {
        const int index = m_main.ListView1->ItemIndex();
        if (index < 0) {
            return false;
        }
        row = m_main.ListView1->Items()->Item(index);
        m_recordIdText = std::string(row->SubItems()->Strings(m_main.FieldCount));
    }
    for (int i = 1; i <= m_main.FieldCount; ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        m_form.CurFieldName = HexStrToStr(m_main.FieldNames[index]);
        m_form.CurFieldModel = m_main.FieldModels[index];
        const int model = m_form.CurFieldModel;
        const int y = editor::RecordRowOffset(i, i > 1 ? m_main.FieldModels[index - 1] : fmText);
        editor::PlaceFieldLabel(i, m_form.CurFieldName, y);
        const std::string display =
            row == nullptr ? std::string() : std::string(row->SubItems()->Strings(i - 1));
        TControl* value =
            editor::PlaceRecordValue(i, model, m_main.FieldFormats[index], y, display);
        if (auto* picker = dynamic_cast<TDateTimePicker*>(value)) {
            std::optional<std::string> stored;
            if (!scanEntry) {
                stored = ReadStoredValue(i);
                if (!stored) {
                    return false;
                }
            }
            SetPickerValue(*picker, stored);
        }
        if (model == fmAttachment) {
            editor::PlaceAttachmentControls(i, y,
                                            scanEntry
                                                ? editor::AttachmentButtons::LoadOutClearScanEntry
                                                : editor::AttachmentButtons::LoadOutClear);
            if (!scanEntry) {
                m_form.ShowAttachmentPreview(i, display, m_recordIdText);
            }
        }
        editor::ScrollCanvasPast(y);
    }
    return true;
}

std::optional<std::string> FormBuilder::ReadStoredValue(int field) {
    if (!m_record) {
        m_record.emplace(m_backend, m_main.CurTable, store::ParseRecordId(m_recordIdText),
                         store::kIndexTable, "ErrCode:0403", m_form.XMLDocument1);
    }
    // A record that is gone raises the backend's error; an empty column is an empty value.
    return m_record->Value(m_main.FieldNames[static_cast<std::size_t>(field - 1)]);
}

void FormBuilder::SetPickerValue(TDateTimePicker& picker,
                                 const std::optional<std::string>& stored) {
    const int model = m_form.CurFieldModel;
    std::optional<TDateTime> value;
    if (stored) {
        value = editor::StoredPickerValue(model, *stored);
        if (!value) {
            ShowMessage(model == fmDate
                            ? "Please note: the date of this field " + m_form.CurFieldName +
                                  " is malformed and has been automatically "
                                  "changed to system date format."
                            : "Please note: the time of this field " + m_form.CurFieldName +
                                  " is malformed and has been automatically "
                                  "changed to system time format.");
        }
    }
    if (value) {
        picker.SetDateTime(*value);
    } else {
        picker.SetCurrent(model == fmDate ? Date() : Time());
    }
}

void FormBuilder::BuildSearchFields() {
    m_form.SetCaption("Please select the query conditions (multiple choice).");
    m_form.Button1->Hide();
    m_form.Button3->Hide();
    m_form.Button2->Hide();
    m_form.Label1->Hide();
    m_form.Button4->Show();
    FocusIfPossible(m_form.Button4);
    m_form.FieldPos = m_main.FieldCount;
    for (int i = 1; i <= m_main.FieldCount; ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        m_form.CurFieldName = HexStrToStr(m_main.FieldNames[index]);
        m_form.CurFieldModel = m_main.FieldModels[index];
        const int model = m_form.CurFieldModel;
        const int y = editor::SearchRowOffset(i);
        editor::PlaceFieldLabel(i, m_form.CurFieldName, y);

        auto* condition = editor::MakeFieldControl<TComboBox>(editor::kConditionPrefix, i);
        condition->SetBounds(100, y + 12, 73, condition->Height());
        condition->OnKeyPress = toolkit::Handler(&m_form, &TFormA::myKeyPress);
        const bool dateOrTime = model == fmDate || model == fmTime;
        condition->Items()->SetText(dateOrTime ? ">\n<\n=\nIgnore" : "Like\nContain\nIgnore");

        const std::string& format = m_main.FieldFormats[index];
        if (dateOrTime) {
            auto* picker = editor::MakeFieldControl<TDateTimePicker>(editor::kValuePrefix, i);
            picker->SetBounds(180, y + 12, 180, picker->Height());
            picker->SetKind(model == fmDate ? dtkDate : dtkTime);
            picker->SetCurrent(model == fmDate ? Date() : Time());
            picker->SetFormat(format);
        } else if (model == fmList) {
            auto* combo = editor::MakeFieldControl<TComboBox>(editor::kValuePrefix, i);
            combo->SetBounds(180, y + 12, 180, combo->Height());
            combo->SetAutoComplete(false);
            combo->Items()->SetText(format);
        } else {
            auto* edit = editor::MakeFieldControl<TEdit>(editor::kValuePrefix, i);
            edit->SetBounds(180, y + 12, 180, edit->Height());
        }
        editor::ScrollCanvasPast(y);
    }
}

void TFormA::myKeyPress(TObject*, char& Key) {
    Key = 0;
}

bool TFormA::HasEveryFieldControl() const {
    if (mainForm == nullptr) {
        return false;
    }
    const bool search = mainForm->EditorMode == emSearch;
    for (int i = 1; i <= mainForm->FieldCount; ++i) {
        const int model = mainForm->FieldModels[static_cast<std::size_t>(i - 1)];
        const TControl* value = search ? editor::FindFieldControl(editor::kValuePrefix, i)
                                       : editor::RecordValueControl(i, model);
        if (value == nullptr ||
            (search && editor::FindFieldControl(editor::kConditionPrefix, i) == nullptr)) {
            return false;
        }
    }
    return true;
}
