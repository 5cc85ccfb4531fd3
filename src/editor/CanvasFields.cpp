#include "editor/CanvasFields.h"

#include "editor/UnitA.h"
#include "platform/CodePage.h"
#include "store/FieldModel.h"

namespace editor {

namespace {

constexpr int kFirstRowOffset = 25;
constexpr int kRowGap = 10;
constexpr int kMemoExtra = 36;
constexpr int kLabelLeft = 20;
constexpr int kLabelDrop = 16;
constexpr int kValueLeft = 120;
constexpr int kValueDrop = 12;
constexpr int kValueWidth = 300;
constexpr int kMemoHeight = 57;
constexpr int kImageLeft = 425;
constexpr int kImageDrop = 33;
constexpr int kButtonDrop = 11;
constexpr int kButtonWidth = 30;
constexpr int kButtonHeight = 21;
// How far past a new row the canvas is asked to scroll: the scroll bar limits it to its range,
// so the view ends at the newest row.
constexpr int kScrollPast = 500;

TButton* PlaceAttachmentButton(std::string_view prefix, int field, int left, int y,
                               const std::string& caption, void (TFormA::*click)(TObject*)) {
    auto* button = MakeFieldControl<TButton>(prefix, field);
    button->OnClick = toolkit::Handler(FormA, click);
    button->SetBounds(left, y + kButtonDrop, kButtonWidth, kButtonHeight);
    button->SetTag(field);
    button->SetCaption(caption);
    return button;
}

} // namespace

std::string FieldControlName(std::string_view prefix, int field) {
    std::string name(prefix);
    name += std::to_string(field);
    return name;
}

bool IsMemoKind(int model) {
    return model == fmMemo || model == fmQrText;
}

TControl* RecordValueControl(int field, int model) {
    return FindFieldControl(IsMemoKind(model) ? kMemoPrefix : kValuePrefix, field);
}

std::string RecordValueText(int field, int model) {
    const TControl* control = RecordValueControl(field, model);
    if (control == nullptr) {
        return std::string();
    }
    if (const auto* picker = dynamic_cast<const TDateTimePicker*>(control)) {
        return picker->DisplayText();
    }
    return control->Text();
}

int RecordRowOffset(int field, int previousModel) {
    if (field <= 1) {
        return kFirstRowOffset;
    }
    const TControl* previous = FindFieldControl(kLabelPrefix, field - 1);
    const int top = previous == nullptr ? 0 : previous->Top();
    return top + kRowGap + (IsMemoKind(previousModel) ? kMemoExtra : 0);
}

int SearchRowOffset(int field) {
    if (field <= 2) {
        return kFirstRowOffset * field;
    }
    const TControl* previous = FindFieldControl(kLabelPrefix, field - 1);
    return (previous == nullptr ? 0 : previous->Top()) + kRowGap;
}

TLabel* PlaceFieldLabel(int field, const std::string& fieldName, int y) {
    auto* label = MakeFieldControl<TLabel>(kLabelPrefix, field);
    label->SetLeft(kLabelLeft);
    label->SetTop(y + kLabelDrop);
    label->SetCaption(fieldName + platform::ProgramText("：") + "    ");
    return label;
}

TControl* PlaceRecordValue(int field, int model, const std::string& format, int y,
                           const std::string& text) {
    const int top = y + kValueDrop;
    switch (model) {
    case fmMemo:
    case fmQrText: {
        auto* memo = MakeFieldControl<TMemo>(kMemoPrefix, field);
        memo->SetBounds(kValueLeft, top, kValueWidth, kMemoHeight);
        memo->SetScrollBars(ssVertical);
        memo->SetText(text);
        return memo;
    }
    case fmList: {
        auto* combo = MakeFieldControl<TComboBox>(kValuePrefix, field);
        combo->SetBounds(kValueLeft, top, kValueWidth, combo->Height());
        combo->SetAutoComplete(false);
        combo->SetText(text);
        combo->Items()->SetText(format);
        return combo;
    }
    case fmDate:
    case fmTime: {
        auto* picker = MakeFieldControl<TDateTimePicker>(kValuePrefix, field);
        picker->SetBounds(kValueLeft, top, kValueWidth, picker->Height());
        picker->SetKind(model == fmDate ? dtkDate : dtkTime);
        picker->SetFormat(format);
        return picker;
    }
    default: {
        auto* edit = MakeFieldControl<TEdit>(kValuePrefix, field);
        edit->SetBounds(kValueLeft, top, kValueWidth, edit->Height());
        edit->SetTag(field);
        edit->SetText(text);
        edit->SetReadOnly(model == fmAttachment);
        return edit;
    }
    }
}

void PlaceAttachmentControls(int field, int y, AttachmentButtons buttons) {
    auto* image = MakeFieldControl<TImage>(kImagePrefix, field);
    image->SetBounds(kImageLeft, y + kImageDrop, 1, 1);
    image->SetTag(field);
    image->OnClick = toolkit::Handler(FormA, &TFormA::myImg1Click);
    switch (buttons) {
    case AttachmentButtons::LoadClear:
        // Nothing is stored yet, so there is nothing to write out.
        PlaceAttachmentButton(kLoadButtonPrefix, field, 420, y, "Load", &TFormA::myBt1Click);
        PlaceAttachmentButton(kClearButtonPrefix, field, 460, y, "Clear", &TFormA::myBt3Click);
        break;
    case AttachmentButtons::LoadOutClear:
        PlaceAttachmentButton(kLoadButtonPrefix, field, 425, y, "Load", &TFormA::myBt1Click);
        PlaceAttachmentButton(kOutButtonPrefix, field, 460, y, "Out", &TFormA::myBt2Click);
        PlaceAttachmentButton(kClearButtonPrefix, field, 495, y, "Clear", &TFormA::myBt3Click);
        break;
    case AttachmentButtons::LoadOutClearScanEntry:
        PlaceAttachmentButton(kLoadButtonPrefix, field, 425, y, platform::ProgramText("导入"),
                              &TFormA::myBt1Click);
        PlaceAttachmentButton(kOutButtonPrefix, field, 460, y, platform::ProgramText("导出"),
                              &TFormA::myBt2Click);
        PlaceAttachmentButton(kClearButtonPrefix, field, 495, y, platform::ProgramText("清空"),
                              &TFormA::myBt3Click);
        break;
    }
}

void ScrollCanvasPast(int y) {
    dy96Form->SetVertScrollPos(dy96Form->VertScrollPos() + y + kScrollPast);
}

void FocusIfPossible(TWinControl* control) {
    if (control->CanFocus()) {
        control->SetFocus();
    }
}

} // namespace editor
