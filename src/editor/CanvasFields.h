#pragma once

// The controls the record window builds on its canvas for a register's fields, and finds again
// by name: a fixed prefix followed by the field's 1-based position. The modify mode and the
// entry wizard lay a field out the same way; the search mode has a layout of its own.

#include "editor/dy96.h"
#include "toolkit/Toolkit.h"

#include <string>
#include <string_view>

namespace editor {

inline constexpr std::string_view kLabelPrefix = "lb1_";
inline constexpr std::string_view kValuePrefix = "zdedit";
inline constexpr std::string_view kMemoPrefix = "myMemo";
inline constexpr std::string_view kConditionPrefix = "myCombobox";
inline constexpr std::string_view kImagePrefix = "myImage";
inline constexpr std::string_view kLoadButtonPrefix = "myButtona";
inline constexpr std::string_view kOutButtonPrefix = "myButtonb";
inline constexpr std::string_view kClearButtonPrefix = "myButtonc";

std::string FieldControlName(std::string_view prefix, int field);

// The canvas control of that prefix and field, or null when there is none of that class.
template <class Control = TControl> Control* FindFieldControl(std::string_view prefix, int field) {
    return dynamic_cast<Control*>(dy96Form->FindComponent(FieldControlName(prefix, field)));
}

// A new control of that prefix and field, owned and parented by the canvas.
template <class Control> Control* MakeFieldControl(std::string_view prefix, int field) {
    auto* control = new Control(dy96Form);
    control->SetName(FieldControlName(prefix, field));
    control->SetParent(dy96Form);
    return control;
}

// Memo kinds hold their value in myMemo<i> (outside the search) and take a taller row.
bool IsMemoKind(int model);

// The canvas control that holds the value of a record field: myMemo<i> for the memo kinds,
// zdedit<i> for every other; null when it is missing.
TControl* RecordValueControl(int field, int model);
// Its text as the control shows it (a date or time in the picker's display pattern); the empty
// text when it is missing.
std::string RecordValueText(int field, int model);

// The top offset of a record field's row: 25 for the first field; for a later one the top of
// the previous field's label plus 10, and 36 more after a memo.
int RecordRowOffset(int field, int previousModel);
// The same in the search mode: 25 times the position for the first two fields, then the
// previous label's top plus 10 (every value control there is one line high).
int SearchRowOffset(int field);

// The field's name label lb1_<i> at left 20, top y + 16.
TLabel* PlaceFieldLabel(int field, const std::string& fieldName, int y);

// The value control of a record field at left 120, top y + 12, width 300, by its kind: a memo
// myMemo<i> of height 57, a combo box zdedit<i> whose items are the Format's lines (the text
// is set before them), a date or time picker zdedit<i> in the Format, or an edit zdedit<i>
// carrying its position in its tag (read-only for an attachment). `text` is the value of the
// text kinds; the caller gives a picker its date or time.
TControl* PlaceRecordValue(int field, int model, const std::string& format, int y,
                           const std::string& text);

// The preview image myImage<i> (1 x 1 until a picture is loaded) and the attachment buttons of
// field i: Load and Clear, and Out between them when the record is stored already.
enum class AttachmentButtons { LoadClear, LoadOutClear, LoadOutClearScanEntry };
void PlaceAttachmentControls(int field, int y, AttachmentButtons buttons);

// Scrolls the canvas so that the view ends at the newest row.
void ScrollCanvasPast(int y);

// Gives the control the focus when it can take it (a window being built off screen cannot).
void FocusIfPossible(TWinControl* control);

} // namespace editor
