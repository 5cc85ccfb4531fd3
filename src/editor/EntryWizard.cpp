// The entry wizard of the insert mode: the register's fields one at a time in the bottom panel,
// each accepted value placed on the canvas, Save and Output after the last field.

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/NextSerialValue.h"
#include "editor/RecordValues.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "store/Backend.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "store/Schema.h"

#include <initializer_list>

namespace {

using editor::FocusIfPossible;

constexpr std::string_view kReceivedDocumentsRegister = "ZDatabase_SHOUWEN_config";

// The field names of each of the received-documents register's presets, in preset order.
const std::initializer_list<std::initializer_list<const char*>> kPresetFieldNames = {
    {"条码编号"},
    {"来文单位", "发文单位"},
    {"文种", "文件名"},
    {"来文字号", "发文字号", "文号"},
    {"主送单位"},
    {"文件标题", "公文标题", "标题"},
    {"密级", "秘密等级"},
    {"缓急", "紧急程度"},
    {"发文日期"},
    {"发布层次"},
    {"条码制作单位", "制作单位"},
    {"制作日期", "条码制作日期"},
    {"备注"},
};

void PutCaretAtEnd(TCustomEdit& edit) {
    edit.SetSelStart(static_cast<int>(edit.Text().size()));
}

} // namespace

void TFormA::LoadWizardField() {
    const auto index = static_cast<std::size_t>(FieldPos - 1);
    CurFieldName = HexStrToStr(mainForm->FieldNames[index]);
    CurFieldModel = mainForm->FieldModels[index];
    CurFieldFormat = mainForm->FieldFormats[index];
    CurFieldTip = mainForm->FieldTips[index];
    CurFieldDefault = mainForm->FieldDefaults[index];
    ApplyRegisterPreset();

    CurFieldTip =
        CurFieldTip.empty() ? CurFieldName + ":" : CurFieldName + "(" + CurFieldTip + "):";
    Label1->SetCaption(CurFieldTip + "                    ");

    switch (CurFieldModel) {
    case fmMemo:
    case fmQrText:
        Memo1->Show();
        Memo1->SetText(CurFieldDefault);
        break;
    case fmSerial:
        Edit1->Show();
        Edit1->SetText(CurFieldDefault);
        break;
    case fmDate:
    case fmTime:
        DateTimePicker1->Show();
        FocusIfPossible(DateTimePicker1);
        DateTimePicker1->SetKind(CurFieldModel == fmDate ? dtkDate : dtkTime);
        DateTimePicker1->SetCurrent(CurFieldModel == fmDate ? Date() : Time());
        DateTimePicker1->SetFormat(CurFieldFormat);
        return;
    case fmAttachment:
        ComboBox2->Show();
        ComboBox2->SetText(CurFieldDefault);
        ComboBox2->Items()->SetText(CurFieldFormat);
        btnLoadfile->Show();
        break;
    default: // fmText, fmList
        ComboBox1->Show();
        ComboBox1->SetText(CurFieldDefault);
        ComboBox1->Items()->SetText(CurFieldFormat);
        break;
    }
    FocusWizardInput();
}

void TFormA::ApplyRegisterPreset() {
    if (mainForm->CurTable != kReceivedDocumentsRegister || FieldPos < 2) {
        return;
    }
    std::size_t preset = 0;
    for (const auto& names : kPresetFieldNames) {
        for (const char* name : names) {
            if (CurFieldName == platform::ProgramText(name) && !RegisterPresets[preset].empty()) {
                CurFieldDefault = RegisterPresets[preset];
                return;
            }
        }
        ++preset;
    }
}

void TFormA::FocusWizardInput() {
    switch (CurFieldModel) {
    case fmMemo:
    case fmQrText:
        FocusIfPossible(Memo1);
        PutCaretAtEnd(*Memo1);
        break;
    case fmSerial:
        FocusIfPossible(Edit1);
        PutCaretAtEnd(*Edit1);
        break;
    case fmDate:
    case fmTime:
        FocusIfPossible(DateTimePicker1);
        break;
    case fmAttachment:
        FocusIfPossible(ComboBox2);
        break;
    default:
        FocusIfPossible(ComboBox1);
        break;
    }
}

const TControl* TFormA::WizardTextInput() const {
    switch (CurFieldModel) {
    case fmMemo:
    case fmQrText:
        return Memo1;
    case fmSerial:
        return Edit1;
    case fmDate:
    case fmTime:
        return nullptr;
    case fmAttachment:
        return ComboBox2;
    default:
        return ComboBox1;
    }
}

std::string TFormA::WizardValue() const {
    if (const TControl* input = WizardTextInput()) {
        return input->Text();
    }
    return FormatDateTime(CurFieldFormat, DateTimePicker1->DateTime());
}

void TFormA::Button1Click(TObject*) {
    if (mainForm == nullptr || FieldPos < 1 || FieldPos > mainForm->FieldCount) {
        return;
    }
    const std::string value = WizardValue();
    if (const TControl* input = WizardTextInput(); input != nullptr && input->UnheldCharacter()) {
        // Placed, the value would show and be stored with "?" for what the user typed, and a
        // serial number would advance from it: the input keeps it to be typed again.
        editor::ShowUnstorableCharacter(
            *this, mainForm->FieldNames[static_cast<std::size_t>(FieldPos - 1)],
            *input->UnheldCharacter());
        FocusWizardInput();
        return;
    }
    if ((CurFieldModel == fmSerial || CurFieldModel == fmQrText) && !AdvanceSerialDefault(value)) {
        return;
    }
    // A picker always holds a date or time, whatever text its Format makes of it.
    const bool picked = CurFieldModel == fmDate || CurFieldModel == fmTime;
    if (value.empty() && !picked &&
        MessageBox(this, "The current field is empty. Do you want to ignore it?", "Confirm ignore",
                   MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        FocusWizardInput();
        return;
    }
    PlaceWizardField(value);
    ComboBox2->Hide();
    btnLoadfile->Hide();
    HideWizardInputs();
    if (FieldPos == mainForm->FieldCount) {
        Button2->Show();
        FocusIfPossible(Button2);
        Button3->Show();
        Button1->Hide();
        Label1->Hide();
        return;
    }
    ++FieldPos;
    LoadWizardField();
}

bool TFormA::AdvanceSerialDefault(const std::string& value) {
    const std::optional<std::string> next = NextSerialValue(value);
    if (!next) {
        return true;
    }
    const std::string sql =
        store::UpdateFieldDefaultSql(mainForm->CurTable, FieldPos, StrToHexStr(*next));
    return LoginForm->BackendFor(this, mainForm->DbPath).Exec(mainForm->CurTable, sql);
}

void TFormA::PlaceWizardField(const std::string& value) {
    const auto index = static_cast<std::size_t>(FieldPos - 1);
    const int previousModel = FieldPos > 1 ? mainForm->FieldModels[index - 1] : fmText;
    const int y = editor::RecordRowOffset(FieldPos, previousModel);
    editor::PlaceFieldLabel(FieldPos, CurFieldName, y);
    TControl* control = editor::PlaceRecordValue(FieldPos, CurFieldModel, CurFieldFormat, y, value);
    if (auto* picker = dynamic_cast<TDateTimePicker*>(control)) {
        picker->SetDateTime(DateTimePicker1->DateTime());
    }
    if (CurFieldModel == fmAttachment) {
        editor::PlaceAttachmentControls(FieldPos, y, editor::AttachmentButtons::LoadClear);
        ShowAttachmentPreview(FieldPos, value, std::nullopt);
    }
    editor::ScrollCanvasPast(y);
}

void TFormA::Memo1KeyPress(TObject*, char& Key) {
    if (Key == '\r') {
        // The Enter that accepted the field goes no further: a memo would take it as a line.
        Key = 0;
        Button1Click(Button1);
    }
}

void TFormA::ComboBox2KeyPress(TObject*, char& Key) {
    const bool enter = Key == '\r';
    // The path comes from the browse button, the list or a drop; it cannot be typed.
    Key = 0;
    if (enter) {
        Button1Click(Button1);
    }
}
