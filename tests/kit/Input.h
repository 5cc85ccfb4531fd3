#pragma once

// Input as a user gives it, through the same toolkit entry points the Qt peers use: handlers run
// inside the default error box's guard, key presses pass the form's key preview and OnKeyPress
// first, and a control that cannot take input (hidden, disabled, on a disabled form) fails the
// test instead of being clicked.

#include "toolkit/ComCtrls.h"
#include "toolkit/Form.h"
#include "toolkit/ListView.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

#include <string>
#include <string_view>

namespace kit {

void Click(TControl& control);
void DblClick(TControl& control);
// Right-click: the control's pop-up menu opens at that client point.
void RightClick(TControl& control, int x = 0, int y = 0);
void MouseMove(TControl& control, int x = 0, int y = 0);
// Each character through the key path, then typed into the control when nobody swallowed it
// ('\r' Enter, '\b' backspace).
void Type(TWinControl& control, std::string_view keys);
void PressKey(TWinControl& control, char key);
// Replaces the whole text as a user's edit does (OnChange).
void Edit(TCustomEdit& edit, const std::string& text);
void Edit(TComboBox& combo, const std::string& text);
// The same with text as the screen gives it (UTF-8 here), characters the program's code page
// lacks included, as the Qt peers hand it over.
void EditTyped(TCustomEdit& edit, std::string_view utf8);
void EditTyped(TComboBox& combo, std::string_view utf8);
// Picks an item from a combo box's list (OnSelect or OnChange).
void Pick(TComboBox& combo, const std::string& item);
void Pick(TComboBox& combo, int index);
void SelectRow(TListView& list, int row);
void TickRow(TListView& list, int row, bool ticked = true);
void TickItem(TCheckListBox& list, int index, bool ticked = true);
void SetDateTime(TDateTimePicker& picker, TDateTime value);
void Choose(TMenuItem& item);
// The close box of a form.
void CloseWindow(TForm& form);

// The component of that name owned by `owner`, of type T; fails the test (and throws) when it
// is missing or of another type.
template <class T> T& Find(const TComponent& owner, const std::string& name);

[[noreturn]] void FailMissing(const TComponent& owner, const std::string& name, bool wrongType);

template <class T> T& Find(const TComponent& owner, const std::string& name) {
    TComponent* component = owner.FindComponent(name);
    T* found = dynamic_cast<T*>(component);
    if (found == nullptr) {
        FailMissing(owner, name, component != nullptr);
    }
    return *found;
}

} // namespace kit
