#include "kit/Input.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace kit {

namespace {

void Require(bool accepted, const TComponent& target, const char* action) {
    if (!accepted) {
        ADD_FAILURE() << action << " \"" << target.Name()
                      << "\": it cannot take input (hidden, disabled or out of range)";
    }
}

} // namespace

void Click(TControl& control) {
    Require(control.UserClick(), control, "click");
}

void DblClick(TControl& control) {
    Require(control.UserDblClick(), control, "double-click");
}

void RightClick(TControl& control, int x, int y) {
    Require(control.UserContextMenu(x, y), control, "right-click");
}

void MouseMove(TControl& control, int x, int y) {
    Require(control.UserMouseMove(x, y), control, "mouse move over");
}

void Type(TWinControl& control, std::string_view keys) {
    for (char key : keys) {
        PressKey(control, key);
    }
}

void PressKey(TWinControl& control, char key) {
    Require(control.UserTypeKey(key), control, "key press in");
}

void Edit(TCustomEdit& edit, const std::string& text) {
    Require(edit.UserSetText(text), edit, "edit");
}

void Edit(TComboBox& combo, const std::string& text) {
    Require(combo.UserSetText(text), combo, "edit");
}

void EditTyped(TCustomEdit& edit, std::string_view utf8) {
    std::optional<char32_t> unheld;
    const std::string text = platform::Utf8ToProgram(utf8, unheld);
    Require(edit.UserSetText(text, unheld), edit, "edit");
}

void EditTyped(TComboBox& combo, std::string_view utf8) {
    std::optional<char32_t> unheld;
    const std::string text = platform::Utf8ToProgram(utf8, unheld);
    Require(combo.UserSetText(text, unheld), combo, "edit");
}

void Pick(TComboBox& combo, const std::string& item) {
    const int index = combo.Items()->IndexOf(item);
    if (index < 0) {
        ADD_FAILURE() << "combo box \"" << combo.Name() << "\" has no item \"" << item << "\"";
        return;
    }
    Pick(combo, index);
}

void Pick(TComboBox& combo, int index) {
    Require(combo.UserSelect(index), combo, "pick in");
}

void SelectRow(TListView& list, int row) {
    Require(list.UserSelect(row), list, "select a row in");
}

void TickRow(TListView& list, int row, bool ticked) {
    Require(list.UserSetChecked(row, ticked), list, "tick a row in");
}

void TickItem(TCheckListBox& list, int index, bool ticked) {
    Require(list.UserSetChecked(index, ticked), list, "tick an item in");
}

void SetDateTime(TDateTimePicker& picker, TDateTime value) {
    Require(picker.UserSetDateTime(value), picker, "set the date of");
}

void Choose(TMenuItem& item) {
    Require(item.UserClick(), item, "choose the menu item");
}

void CloseWindow(TForm& form) {
    Require(form.UserClose(), form, "close");
}

void FailMissing(const TComponent& owner, const std::string& name, bool wrongType) {
    const std::string message =
        "\"" + owner.Name() + "\" " +
        (wrongType ? "holds a component of another type named \"" : "owns no component named \"") +
        name + "\"";
    ADD_FAILURE() << message;
    throw std::logic_error(message);
}

} // namespace kit
